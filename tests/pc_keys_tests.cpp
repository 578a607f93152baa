/*
 * Checks how keys of a PC keyboard become the bytes a program reads: typed text through code page
 * 866, special keys with their modifiers, and Ctrl with a letter. Input with no byte of its own
 * gives an empty string, which stands for nothing typed.
 */
#include <gtest/gtest.h>

#include "hosts/kit/pc_keys.h"

namespace glk {
namespace {

TEST(KeyMap, TextBecomesCodePage866Bytes) {
  EXPECT_EQ(text_bytes("a"), "a");
  EXPECT_EQ(text_bytes("Q"), "Q");
  EXPECT_EQ(text_bytes(" "), " ");
  EXPECT_EQ(text_bytes("й"), "\xa9");
  EXPECT_EQ(text_bytes("Ё"), "\xf0");
  EXPECT_EQ(text_bytes("€"), "");  // no byte for it: nothing typed
  // Control characters are dropped from typed text. Byte 1 can still be typed, but as Ctrl-A
  // through ctrl_letter_bytes.
  EXPECT_EQ(text_bytes("\x01"), "");
}

TEST(PcKeys, SpecialKeysAndCtrlLetters) {
  struct Case {
    PcKey key;
    KeyModifiers mods;
    std::string bytes;
  };
  // Keys without a character give byte 0 and a scan code. These strings need an explicit length of
  // 2, because a plain literal would end at the 0. F1 to F10 run from 0x3B to 0x44, but F11 and
  // F12 continue at 0x85.
  const Case cases[] = {
      {PcKey::enter, {}, "\r"},
      {PcKey::enter, {.ctrl = true}, "\n"},
      {PcKey::escape, {}, "\x1b"},
      {PcKey::backspace, {}, "\b"},
      {PcKey::backspace, {.ctrl = true}, "\x7f"},
      {PcKey::tab, {}, "\t"},
      {PcKey::tab, {.shift = true}, std::string("\0\x0f", 2)},
      {PcKey::up, {}, std::string("\0\x48", 2)},
      {PcKey::down, {}, std::string("\0\x50", 2)},
      {PcKey::left, {}, std::string("\0\x4b", 2)},
      {PcKey::right, {}, std::string("\0\x4d", 2)},
      {PcKey::home, {}, std::string("\0\x47", 2)},
      {PcKey::end, {}, std::string("\0\x4f", 2)},
      {PcKey::page_up, {}, std::string("\0\x49", 2)},
      {PcKey::page_down, {}, std::string("\0\x51", 2)},
      {PcKey::insert, {}, std::string("\0\x52", 2)},
      {PcKey::f1, {}, std::string("\0\x3b", 2)},
      {PcKey::f4, {}, std::string("\0\x3e", 2)},
      {PcKey::f5, {}, std::string("\0\x3f", 2)},
      {PcKey::f10, {}, std::string("\0\x44", 2)},
      {PcKey::f11, {}, std::string("\0\x85", 2)},
      {PcKey::f12, {}, std::string("\0\x86", 2)},
      {PcKey::del, {}, std::string("\0\x53", 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc_key_bytes(c.key, c.mods), c.bytes) << static_cast<int>(c.key);
  }
  // The byte is the letter's place in the alphabet, whatever its case: c is 3 and Z is 26, or
  // 0x1A.
  EXPECT_EQ(ctrl_letter_bytes('c'), "\x03");
  EXPECT_EQ(ctrl_letter_bytes('Z'), "\x1a");
  EXPECT_EQ(ctrl_letter_bytes('1'), "");
}

}  // namespace
}  // namespace glk
