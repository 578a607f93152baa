/*
 * Checks the parser and writer of key scripts, whose entries are typed bytes or named events such
 * as a pause or a close. A parsed text gives a flat list in the order written, or an empty list
 * and a message from the catalogue passed in. The reader of a single moment is also called
 * directly with a small limit of its own. The round trip joins both directions: what the writer
 * puts out must parse to an equal list.
 */
#include <gtest/gtest.h>

#include "hosts/kit/key_script.h"

namespace glk {
namespace {

using Kind = ScriptedKey::Kind;
const Messages& english = messages(Language::english);

ScriptedKey key(std::uint64_t at, std::uint8_t byte) {
  return {at, Kind::typed, std::string(1, static_cast<char>(byte))};
}
// A named event carries no bytes. The lists are compared by whole entries, so the parser has to
// leave the bytes empty as well.
ScriptedKey named(std::uint64_t at, Kind kind) { return {at, kind, {}}; }

TEST(KeySchedule, ReadsTheKeysOfEachMoment) {
  struct Case {
    const char* text;
    std::vector<ScriptedKey> want;
  };
  const Case cases[] = {
      {"500:8", {key(500, '8')}},
      {"0:1,1500:Мир", {key(0, '1'), key(1500, 0x8C), key(1500, 0xA8), key(1500, 0xE0)}},
      {"100:{0}{72}x", {key(100, 0), key(100, 72), key(100, 'x')}},
      {"9:{break}", {named(9, Kind::ctrl_break)}},
      {"9:{pause}x{close}", {named(9, Kind::pause), key(9, 'x'), named(9, Kind::close)}},
      {"7:", {}},
      {"300:a:b", {key(300, 'a'), key(300, ':'), key(300, 'b')}},
      {"20:5,10:6", {key(20, '5'), key(10, '6')}},
      {"1:€", {key(1, '?')}},  // a character the code page lacks
  };
  for (const Case& c : cases) {
    const KeySchedule got = parse_key_schedule(c.text, english);
    EXPECT_EQ(got.error, "") << c.text;
    EXPECT_EQ(got.keys, c.want) << c.text;
  }
}

TEST(KeySchedule, RefusesWhatIsNoScheduleAndSaysWhy) {
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"", "expected MS:VALUE, got "},
      {"8", "expected MS:VALUE, got 8"},
      {"500:8,", "expected MS:VALUE, got "},
      {"-5:8", "not a time in milliseconds: -5"},
      {"x:8", "not a time in milliseconds: x"},
      {"86400001:8", "time out of range: 86400001 (at most 86400000 ms)"},
      {"99999999999999999999999:8", "time out of range: 99999999999999999999999"},
      {"5:{256}", "not a key byte: {256} (a number from 0 to 255, break, pause or close)"},
      {"5:{Break}", "not a key byte: {Break}"},
      {"5:ab{12", "unclosed { in keys: ab{12"},
      {"1:a,2:" + std::string(kMaxScheduledKeys, 'k'), "more than 4096 keys"},
  };
  // The last case spreads its keys over two moments, one and then a full kMaxScheduledKeys, so it
  // passes only if the limit counts the whole script and not each moment.
  for (const auto& c : cases) {
    const KeySchedule got = parse_key_schedule(c.text, english);
    EXPECT_TRUE(got.keys.empty()) << c.text;
    // Searching back from position 0 can match only at the start, so `why` must open the message,
    // while what follows it, such as the limit, may be left out of the case.
    EXPECT_EQ(got.error.rfind(c.why, 0), 0u) << c.text << ": " << got.error;
  }
}

TEST(KeySchedule, WritesWhatItReadsBack) {
  std::vector<ScriptedKey> keys;
  for (int byte = 0; byte < 256; ++byte)
    keys.push_back(key(1000 + byte / 16, static_cast<std::uint8_t>(byte)));
  keys.push_back(named(5000, Kind::ctrl_break));
  keys.push_back(named(5000, Kind::pause));
  keys.push_back(named(6000, Kind::close));
  keys.push_back(key(20, '1'));  // an earlier moment after a later one stays where it is
  const std::string text = format_key_schedule(keys);
  const KeySchedule back = parse_key_schedule(text, english);
  EXPECT_EQ(back.error, "") << text;
  EXPECT_EQ(back.keys, keys) << text;
  // The pause falls at 900 like the two keys before it, so it joins their group with no new time
  // or comma.
  EXPECT_EQ(
      format_key_schedule({key(500, '8'), key(900, ','), key(900, 0xE0), named(900, Kind::pause)}),
      "500:8,900:{44}р{pause}");
}

TEST(KeyScript, MomentsUpToTheirLimit) {
  std::string error;
  // The limit itself is still accepted.
  EXPECT_EQ(read_script_ms("1000", 1000, english, error), 1000u);
  // This is the largest unsigned 64-bit value: it can be read as a number, and the limit is what
  // refuses it.
  EXPECT_EQ(read_script_ms("18446744073709551615", 1000, english, error), std::nullopt);
  EXPECT_EQ(error, "time out of range: 18446744073709551615 (at most 1000 ms)");
  // Leading blanks are not skipped. The message quotes the text as given, hence the two spaces in
  // it.
  EXPECT_EQ(read_script_ms(" 5", 1000, english, error), std::nullopt);
  EXPECT_EQ(error, "not a time in milliseconds:  5");
  // The words are the catalogue's, in either language.
  EXPECT_EQ(parse_key_schedule("x:8", messages(Language::russian)).error,
            "это не время в миллисекундах: x");
}

}  // namespace
}  // namespace glk
