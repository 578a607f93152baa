#include <gtest/gtest.h>

#include "hosts/kit/pc_keys.h"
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

TEST(TerminalKeys, SequencesAreTheirPcKeys) {
  // Which PC key each sequence is; the PC key's bytes are the kit's (pc_keys_tests.cpp).
  struct Case {
    std::string typed;
    std::string bytes;
  };
  const KeyModifiers shift{true, false, false};
  const Case cases[] = {
      {"\x1b[A", pc_key_bytes(PcKey::up)},
      {"\x1bOB", pc_key_bytes(PcKey::down)},
      {"\x1b[D", pc_key_bytes(PcKey::left)},
      {"\x1b[C", pc_key_bytes(PcKey::right)},
      {"\x1b[H", pc_key_bytes(PcKey::home)},
      {"\x1b[F", pc_key_bytes(PcKey::end)},
      {"\x1b[1~", pc_key_bytes(PcKey::home)},
      {"\x1b[4~", pc_key_bytes(PcKey::end)},
      {"\x1b[2~", pc_key_bytes(PcKey::insert)},
      {"\x1b[3~", pc_key_bytes(PcKey::del)},
      {"\x1b[5~", pc_key_bytes(PcKey::page_up)},
      {"\x1b[6~", pc_key_bytes(PcKey::page_down)},
      {"\x1bOP", pc_key_bytes(PcKey::f1)},
      {"\x1bOS", pc_key_bytes(PcKey::f4)},
      {"\x1b[15~", pc_key_bytes(PcKey::f5)},
      {"\x1b[21~", pc_key_bytes(PcKey::f10)},
      {"\x1b[23~", pc_key_bytes(PcKey::f11)},
      {"\x1b[24~", pc_key_bytes(PcKey::f12)},
      {"\r", pc_key_bytes(PcKey::enter)},
      {"\x7f", pc_key_bytes(PcKey::backspace)},
      {"\t", pc_key_bytes(PcKey::tab)},
      {"\x1b[Z", pc_key_bytes(PcKey::tab, shift)},
      {"a", text_bytes("a")},
      {"Q", text_bytes("Q")},
      {" ", text_bytes(" ")},
      {"П", text_bytes("П")},
      {"ё", text_bytes("ё")},
      {"\x01", ctrl_letter_bytes('a')},
      {"\x1a", ctrl_letter_bytes('z')},
      {"\x1bOM", pc_key_bytes(PcKey::enter)},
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

TEST(TerminalKeys, AltF12IsFastForwardAndF12AKey) {
  const TerminalEvent fast{Kind::fast_forward, {}, {}};
  KeyDecoder decoder("xterm");
  EXPECT_EQ(decode(decoder, "\x1b[24;3~"), std::vector{fast});
  EXPECT_EQ(decode(decoder, "\x1b[24~"), std::vector{key(pc_key_bytes(PcKey::f12))});
  // An unknown terminal's Alt+F12 in xterm's form with modifiers.
  KeyDecoder unknown("glk-unknown-terminal");
  EXPECT_EQ(decode(unknown, "\x1b[24;3~"), std::vector{fast});
}

TEST(TerminalKeys, CtrlSIsPauseAndTheKeyAfterItAKey) {
  KeyDecoder decoder("xterm");
  EXPECT_EQ(decode(decoder, "\x13q"), (std::vector{TerminalEvent{Kind::pause, {}, {}}, key("q")}));
}

TEST(TerminalKeys, LoneEscWaitsForTheRestOfASequenceUntilForced) {
  KeyDecoder decoder("xterm");
  EXPECT_EQ(decode(decoder, "\x1b"), std::vector<TerminalEvent>{});
  EXPECT_TRUE(decoder.holding());
  // The rest arrives: the sequence, not Esc and a letter.
  EXPECT_EQ(decode(decoder, "[A"), std::vector{key(pc_key_bytes(PcKey::up))});
  EXPECT_FALSE(decoder.holding());
  // Nothing more comes: Esc on its own.
  EXPECT_EQ(decode(decoder, "\x1b"), std::vector<TerminalEvent>{});
  EXPECT_EQ(decoder.next(true), key("\x1b"));
  EXPECT_FALSE(decoder.holding());
  EXPECT_GT(decoder.sequence_timeout_ms(), 0);
  EXPECT_LE(decoder.sequence_timeout_ms(), 200);
}

TEST(TerminalKeys, ARunOfEscsIsCutShortAndEscPressedAgainIsAKeyEachTime) {
  // A long run of Escs before an unfinished "Esc O" holds no more than two of them.
  KeyDecoder decoder("xterm-256color");
  for (const int run : {130, 255, 1000}) {
    decode(decoder, std::string(static_cast<std::size_t>(run), '\x1b') + "O");
    while (decoder.next(true)) {
    }
    EXPECT_FALSE(decoder.holding()) << run;
    EXPECT_EQ(decode(decoder, "q"), std::vector{key("q")}) << run;
  }
  // Esc pressed three times, each taken before the next comes: three keys.
  for (int press = 0; press < 3; ++press) {
    EXPECT_EQ(decode(decoder, "\x1b"), std::vector<TerminalEvent>{});
    EXPECT_EQ(decoder.next(true), key("\x1b")) << press;
  }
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
  // Control sequences with intermediate bytes are no keys; nor are bytes that start no
  // UTF-8 character (8-bit controls among them). Each case once made a decoder misread.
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
      // A private marker before a key's final: no key.
      {"\x1b[>Aq", {key("q")}},
      {"\x1b[<Zq", {key("q")}},
      {"\x1b[=Aq", {key("q")}},
      {"\x1b[>1;2Hq", {key("q")}},
      {"\x1b[?5Rq", {key("q")}},
      {"D\x1b[>A", {key("D")}},
      // An Esc passed on before a dropped sequence must not make one with what follows.
      {"\x1b\x1b[>,;2H[>,-;2Hq", {key("q")}},
      {"\x1b\x1b[>A[>Aq", {key("q")}},
      // A number longer than any terminal sends (it would overflow a long).
      {"\x1b[17225152056605205660uq", {key("q")}},
      {"\x1b[1;17225152056605205660Aq", {key("q")}},
      // Control strings, which nobody asked for, are dropped whole. A key after a string
      // cut short still comes.
      {"\x1bP1$r0m\x1b\\q", {key("q")}},
      {"\x1b]11;rgb:0000/0000/0000\x07q", {key("q")}},
      {"\x1b_Gi=1;OK\x1b\\q", {key("q")}},
      {"\x1bP\xf0\x9c\x9b$A\x1b[Aq", {key(pc_key_bytes(PcKey::up)), key("q")}},
      // ...and after an Esc passed on before a dropped sequence, "P" starts one too.
      {"\x1b\x1b[>PP\xf0\x9c\x9b$A\x1b\\q", {key("q")}},
      // Numbers in parts ("1:2") only in "ESC [ ... u", whose first part is a character.
      {"\x1b[160525652:56616052:5606uq", {key("q")}},
      {"\x1b[1;2:3:4:5:6:7:8:9:10Aq", {key("q")}},
      // A mouse report in its old form is followed by three raw bytes: here the second of
      // Л, 0x9B, is left alone and dropped as the 8-bit CSI it would be.
      {"\x1b[M?!\xd0\x9b*Hq", {key("*"), key("H"), key("q")}},
      {"\x1b[1;2M\x1b[1\x9b[Aq", {key("["), key("A"), key("q")}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder("xterm-256color");
    EXPECT_EQ(decode(decoder, c.typed), c.events) << c.typed;
    EXPECT_FALSE(decoder.holding());
  }
}

TEST(TerminalKeys, ModifiedKeysAndCharactersInTheXtermAndCsiUForms) {
  const KeyModifiers ctrl{false, true, false};
  const KeyModifiers shift{true, false, false};
  struct Case {
    std::string typed;
    std::vector<TerminalEvent> events;
  };
  const Case cases[] = {
      {"\x1b[1;5A", {key(pc_key_bytes(PcKey::up))}},
      {"\x1b[3;5~", {key(pc_key_bytes(PcKey::del))}},
      {"\x1b[;5H", {key(pc_key_bytes(PcKey::home))}},
      {"\x1bO5B", {key(pc_key_bytes(PcKey::down))}},
      {"\x1bO2P", {key(pc_key_bytes(PcKey::f1))}},
      {"\x1bOj\x1bOp\x1bOX", {key("*"), key("0"), key("=")}},  // the keypad
      // A character with modifiers: "ESC [ character ; modifiers u" and xterm's "ESC [ 27 ;
      // modifiers ; character ~".
      {"\x1b[13;5u", {key(pc_key_bytes(PcKey::enter, ctrl))}},
      {"\x1b[27;5;13~", {key(pc_key_bytes(PcKey::enter, ctrl))}},
      {"\x1b[9;2u", {key(pc_key_bytes(PcKey::tab, shift))}},
      {"\x1b[127;5u", {key(pc_key_bytes(PcKey::backspace, ctrl))}},
      {"\x1b[97;5u", {key(ctrl_letter_bytes('a'))}},
      {"\x1b[99;5u", {TerminalEvent{Kind::ctrl_break, {}, {}}}},
      {"\x1b[115;5u", {TerminalEvent{Kind::pause, {}, {}}}},
      {"\x1b[1080u\x1b[1080:1048;2u", {key(text_bytes("и")), key(text_bytes("и"))}},
      {"\x1b[27u", {key("\x1b")}},
      // One without a character, or with none the code page has, is no key.
      {"\x1b[uq\x1b\x1b[uq\x1b[;5uq\x1b[55296uq\x1b[1114112uq",
       {key("q"), key("q"), key("q"), key("q"), key("q")}},
      // Alt with a key gives the key; a pasted text's brackets are dropped.
      {"\x1b"
       "a\x1b\r",
       {key("a"), key(pc_key_bytes(PcKey::enter))}},
      {"\x1b[200~Hi\x1b[201~", {key("H"), key("i")}},
      // xterm's Shift-F1 and Ctrl-F1, which its entry names F13 and F25: keys the PC has not.
      {"\x1b[1;2P\x1b[1;5Pq", {key("q")}},
      // A character written longer than it needs is none.
      {"\xc1\x81\xe0\x81\x81q", {key("q")}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder("xterm-256color");
    EXPECT_EQ(decode(decoder, c.typed), c.events) << c.typed;
    EXPECT_FALSE(decoder.holding()) << c.typed;
  }
}

TEST(TerminalKeys, TheTerminfoEntryNamesTheTerminalsOwnKeys) {
  struct Case {
    std::string term;
    std::string typed;
    std::vector<TerminalEvent> events;
  };
  const Case cases[] = {
      // The Linux console's F1 to F5.
      {"linux", "\x1b[[A\x1b[[E", {key(pc_key_bytes(PcKey::f1)), key(pc_key_bytes(PcKey::f5))}},
      {"linux", "\x1b[[Zq", {key("q")}},
      // rxvt's shifted keys, which follow no xterm form.
      {"rxvt-unicode",
       "\x1b[2$\x1b[d\x1b[11~",
       {key(pc_key_bytes(PcKey::insert)), key(pc_key_bytes(PcKey::left)),
        key(pc_key_bytes(PcKey::f1))}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder(c.term);
    EXPECT_EQ(decode(decoder, c.typed), c.events) << c.term << " " << c.typed;
    EXPECT_FALSE(decoder.holding());
  }
}

TEST(TerminalKeys, WhatIsHeldIsTakenAsItStandsWhenForced) {
  struct Case {
    std::string typed;
    std::vector<TerminalEvent> events;
  };
  const Case cases[] = {
      {"\x1b[", {key("[")}},  // Alt-[ typed, or a sequence's start and no more
      {"\x1b[1;5", {}},
      {"\x1b\x1b", {key("\x1b")}},
      {"\x1b]0;title", {}},  // a string cut short: what comes after the wait is keys
      {"\x1b[M!", {}},       // so is what comes after a mouse report cut short
      {"\x1b\x1b[1", {key("\x1b")}},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder("xterm-256color");
    EXPECT_EQ(decode(decoder, c.typed), std::vector<TerminalEvent>{}) << c.typed;
    EXPECT_TRUE(decoder.holding()) << c.typed;
    std::vector<TerminalEvent> forced;
    while (auto event = decoder.next(true)) forced.push_back(*event);
    EXPECT_EQ(forced, c.events) << c.typed;
    EXPECT_FALSE(decoder.holding()) << c.typed;
    EXPECT_EQ(decode(decoder, "q"), std::vector{key("q")}) << c.typed;
  }
}

TEST(TerminalKeys, ACharacterCutShortAndForcedLeavesNoStrayByte) {
  KeyDecoder decoder("xterm-256color");
  decoder.push("\xd0");  // the first byte of Л
  while (decoder.next(true)) {
  }
  // Its second byte comes late, alone: no key (it is the 8-bit CSI), and what follows is
  // text.
  EXPECT_EQ(decode(decoder, "\x9b(C"), (std::vector{key("("), key("C")}));
}

TEST(TerminalKeys, LongInputIsTakenWhole) {
  // More than a terminal sends at once.
  KeyDecoder decoder("xterm");
  const std::string typed(1000, 'k');
  EXPECT_EQ(decode(decoder, typed).size(), typed.size());
}

TEST(TerminalKeys, AnUnknownTerminalStillKnowsTheCommonSequences) {
  KeyDecoder decoder("no-such-terminal-anywhere");
  EXPECT_EQ(decode(decoder, "\x1b[A"), std::vector{key(pc_key_bytes(PcKey::up))});
}

}  // namespace
}  // namespace glk
