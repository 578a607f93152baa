/*
 * Checks the conversion between schedule text, moments in milliseconds each followed by typed
 * keys, and a flat list of timed keys. Parsing is compared with expected lists first, then refused
 * texts must give no keys and a reason, and last a list goes through the writer and back through
 * the parser. The helpers build expected entries, so a whole list is compared at once.
 */
#include <gtest/gtest.h>

#include "hosts/web/key_schedule.h"

namespace glk {
namespace {

ScheduledKey key(std::uint64_t at, std::uint8_t byte) { return {at, false, byte}; }
// The flag tells Ctrl-Break from a typed byte 0: "{0}" parses to an entry with the flag false.
ScheduledKey ctrl_break(std::uint64_t at) { return {at, true, 0}; }

TEST(KeySchedule, ReadsTheReplayToolsSyntax) {
  struct Case {
    const char* text;
    std::vector<ScheduledKey> want;
  };
  const Case cases[] = {
      {"500:8", {key(500, '8')}},
      {"0:1,1500:Мир", {key(0, '1'), key(1500, 0x8C), key(1500, 0xA8), key(1500, 0xE0)}},
      {"100:{0}{72}x", {key(100, 0), key(100, 72), key(100, 'x')}},
      {"9:{break}", {ctrl_break(9)}},
      {"7:", {}},
      {"300:a:b", {key(300, 'a'), key(300, ':'), key(300, 'b')}},
      {"20:5,10:6", {key(20, '5'), key(10, '6')}},
  };
  for (const Case& c : cases) {
    const KeySchedule got = parse_key_schedule(c.text);
    EXPECT_EQ(got.error, "") << c.text;
    EXPECT_EQ(got.keys, c.want) << c.text;
  }
}

TEST(KeySchedule, RefusesWhatIsNoScheduleAndSaysWhy) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "expected MS:KEYS"},
      {"8", "expected MS:KEYS"},
      {"500:8,", "expected MS:KEYS"},
      {"-5:8", "not a time"},
      {"x:8", "not a time"},
      {"86400001:8", "not a time"},
      {"99999999999999999999999:8", "not a time"},
      {"5:{256}", "not a key byte"},
      {"5:{close}", "not a key byte"},
      {"5:{12", "unclosed {"},
  };
  for (const auto& c : cases) {
    const KeySchedule got = parse_key_schedule(c.text);
    // A refusal drops the good moments too: "500:8," keeps nothing of its 500:8.
    EXPECT_TRUE(got.keys.empty()) << c.text;
    EXPECT_NE(got.error.find(c.why), std::string::npos) << c.text << ": " << got.error;
  }
  EXPECT_NE(parse_key_schedule(std::string(kMaxScheduledKeys + 1, 'k').insert(0, "1:")).error, "");
}

TEST(KeySchedule, WritesWhatItReadsBack) {
  std::vector<ScheduledKey> keys;
  // Sixteen bytes share each moment, 1000 to 1015, so the writer has to group keys as well as
  // escape them.
  for (int byte = 0; byte < 256; ++byte)
    keys.push_back(key(1000 + byte / 16, static_cast<std::uint8_t>(byte)));
  keys.push_back(ctrl_break(5000));
  keys.push_back(key(20, '1'));  // an earlier moment after a later one stays where it is
  const std::string text = format_key_schedule(keys);
  const KeySchedule back = parse_key_schedule(text);
  EXPECT_EQ(back.error, "") << text;
  EXPECT_EQ(back.keys, keys) << text;
  // The comma has to be written as {44}, since a bare one would begin the next moment. Byte 0xE0
  // comes out as its Cyrillic letter.
  EXPECT_EQ(format_key_schedule({key(500, '8'), key(900, ','), key(900, 0xE0)}), "500:8,900:{44}р");
}

}  // namespace
}  // namespace glk
