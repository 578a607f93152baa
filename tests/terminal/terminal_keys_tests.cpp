#include <gtest/gtest.h>

#include "hosts/terminal/terminal_keys.h"

namespace glk {

void PrintTo(const TerminalEvent& event, std::ostream* out) {
  *out << "{kind " << static_cast<int>(event.kind) << ", bytes";
  for (unsigned char c : event.bytes) *out << " " << static_cast<int>(c);
  *out << ", numbers";
  for (long n : event.numbers) *out << " " << n;
  *out << "}";
}

namespace {

using Kind = TerminalEvent::Kind;

TerminalEvent key(std::string bytes) { return {Kind::key, std::move(bytes), {}}; }

std::vector<TerminalEvent> decode(KeyDecoder& decoder, std::string_view bytes) {
  decoder.push(bytes);
  std::vector<TerminalEvent> out;
  while (auto event = decoder.next()) out.push_back(*event);
  return out;
}

TEST(TerminalKeys, SequencesBecomePcKeyBytes) {
  struct Case {
    std::string typed;
    std::string bytes;
  };
  const std::string x{'\0'};
  const Case cases[] = {
      {"\x1b[A", x + "\x48"},
      {"\x1bOB", x + "\x50"},
      {"\x1b[D", x + "\x4b"},
      {"\x1b[C", x + "\x4d"},
      {"\x1b[H", x + "\x47"},
      {"\x1b[F", x + "\x4f"},
      {"\x1b[1~", x + "\x47"},
      {"\x1b[4~", x + "\x4f"},
      {"\x1b[2~", x + "\x52"},
      {"\x1b[3~", x + "\x53"},
      {"\x1b[5~", x + "\x49"},
      {"\x1b[6~", x + "\x51"},
      {"\x1bOP", x + "\x3b"},
      {"\x1bOS", x + "\x3e"},
      {"\x1b[15~", x + "\x3f"},
      {"\x1b[21~", x + "\x44"},
      {"\x1b[23~", x + "\x85"},
      {"\x1b[24~", x + "\x86"},
      {"\r", "\r"},
      {"\x7f", "\b"},
      {"\t", "\t"},
      {"\x1b[Z", x + "\x0f"},
      {"a", "a"},
      {"Q", "Q"},
      {" ", " "},
      {"П", "\x8f"},
      {"ё", "\xf1"},
      {"\x01", "\x01"},
      {"\x1a", "\x1a"},
      {"\x1bOM", "\r"},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder("xterm");
    EXPECT_EQ(decode(decoder, c.typed), std::vector{key(c.bytes)}) << c.typed;
  }
}

TEST(TerminalKeys, TypedTextIsOneKeyPerCharacter) {
  KeyDecoder decoder("xterm");
  EXPECT_EQ(decode(decoder, "Привет"), (std::vector{key("\x8f"), key("\xe0"), key("\xa8"),
                                                    key("\xa2"), key("\xa5"), key("\xe2")}));
  // A character the code page lacks gives no key.
  EXPECT_EQ(decode(decoder, "€"), std::vector<TerminalEvent>{});
}

TEST(TerminalKeys, CtrlCIsCtrlBreak) {
  KeyDecoder decoder("xterm");
  EXPECT_EQ(decode(decoder, "\x03"), (std::vector{TerminalEvent{Kind::ctrl_break, {}, {}}}));
}

TEST(TerminalKeys, LoneEscWaitsForTheRestOfASequenceUntilForced) {
  KeyDecoder decoder("xterm");
  EXPECT_EQ(decode(decoder, "\x1b"), std::vector<TerminalEvent>{});
  EXPECT_TRUE(decoder.holding());
  // The rest arrives: the sequence, not Esc and a letter.
  EXPECT_EQ(decode(decoder, "[A"), std::vector{key(std::string("\0\x48", 2))});
  EXPECT_FALSE(decoder.holding());
  // Nothing more comes: Esc on its own.
  EXPECT_EQ(decode(decoder, "\x1b"), std::vector<TerminalEvent>{});
  EXPECT_EQ(decoder.next(true), key("\x1b"));
  EXPECT_FALSE(decoder.holding());
  EXPECT_GT(decoder.sequence_timeout_ms(), 0);
  EXPECT_LE(decoder.sequence_timeout_ms(), 200);
}

TEST(TerminalKeys, AnswersToQueriesAreToldFromKeys) {
  KeyDecoder decoder("xterm");
  EXPECT_EQ(decode(decoder, "\x1b[?62;4;22cq\x1b[6;16;8t"),
            (std::vector{TerminalEvent{Kind::device_attributes, {}, {62, 4, 22}}, key("q"),
                         TerminalEvent{Kind::cell_size, {}, {16, 8}}}));
  // An answer with more numbers than any has: the first 16 are kept.
  std::string many = "\x1b[?62";
  for (int i = 0; i < 24; ++i) many += ";4";
  const auto events = decode(decoder, many + "c");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].numbers.size(), 16u);
  // Mouse reports and other answers nobody asked for are dropped.
  EXPECT_EQ(decode(decoder, "\x1b[M #!\x1b[?1;2$y"), std::vector<TerminalEvent>{});
}

TEST(TerminalKeys, WhatNoKeySendsIsDroppedAndTheKeysAfterItCome) {
  // Control sequences with intermediate bytes made libtermkey read outside its tables;
  // bytes that start no UTF-8 character (8-bit controls among them) are no keys either.
  struct Case {
    std::string typed;
    std::vector<TerminalEvent> events;
  };
  const Case cases[] = {
      {"\x1b[%Cq", {key("q")}},
      {"\x1b[ C\x1b[1%Cq", {key("q")}},
      // Without its 8-bit CSI the rest is plain text.
      {"\x9b%C;\xffq", {key("%"), key("C"), key(";"), key("q")}},
      {"\x9b"
       "Aq",
       {key("A"), key("q")}},
      {"\x80\xc0\xf8q", {key("q")}},
      // A byte dropped between Esc and '[' joins them into no sequence.
      {"\x1b\x83[#A", {}},
      {"\xd0\x9b", {key("\x8b")}},  // Л, whose second byte is 0x9B
      {"\x1b[" + std::string(100, '1') + "Aq", {key("q")}},
      // A private marker before a key's final made libtermkey read outside its tables.
      {"\x1b[>Aq", {key("q")}},
      {"\x1b[<Zq", {key("q")}},
      {"\x1b[=Aq", {key("q")}},
      {"\x1b[>1;2Hq", {key("q")}},
      {"\x1b[?5Rq", {key("q")}},
      {"D\x1b[>A", {key("D")}},
      // An Esc passed on before a dropped sequence must not make one with what follows.
      {"\x1b\x1b[>,;2H[>,-;2Hq", {key("q")}},
      {"\x1b\x1b[>A[>Aq", {key("q")}},
      // A number that overflows libtermkey's sum became a negative character.
      {"\x1b[17225152056605205660uq", {key("q")}},
      {"\x1b[1;17225152056605205660Aq", {key("q")}},
      // After a mouse report libtermkey took three bytes raw: here the second of Л, 0x9B,
      // was left alone as the 8-bit CSI of a sequence nobody checked.
      {"\x1b[M?!\xd0\x9b*Hq", {key("*"), key("H"), key("q")}},
      {"\x1b[1;2M\x1b[1\x9b[Aq", {key("["), key("A"), key("q")}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder("xterm-256color");
    EXPECT_EQ(decode(decoder, c.typed), c.events) << c.typed;
    EXPECT_FALSE(decoder.holding());
  }
}

TEST(TerminalKeys, ACharacterCutShortAndForcedLeavesNoStrayByte) {
  KeyDecoder decoder("xterm-256color");
  decoder.push("\xd0");  // the first byte of Л
  while (decoder.next(true)) {
  }
  // Its second byte comes late, alone: no key (as an 8-bit CSI it made libtermkey read
  // outside its tables with what follows).
  EXPECT_EQ(decode(decoder, "\x9b(C"), (std::vector{key("("), key("C")}));
}

TEST(TerminalKeys, LongInputIsTakenWhole) {
  // More than libtermkey's own buffer holds at once.
  KeyDecoder decoder("xterm");
  const std::string typed(1000, 'k');
  EXPECT_EQ(decode(decoder, typed).size(), typed.size());
}

TEST(TerminalKeys, AnUnknownTerminalStillKnowsTheCommonSequences) {
  KeyDecoder decoder("no-such-terminal-anywhere");
  EXPECT_EQ(decode(decoder, "\x1b[A"), std::vector{key(std::string("\0\x48", 2))});
}

}  // namespace
}  // namespace glk
