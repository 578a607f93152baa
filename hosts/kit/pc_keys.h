// What a DOS keyboard service gives for a key: printable characters as their code page 866
// bytes, control keys as their ASCII codes, cursor and function keys as the byte 0
// followed by the PC scan code. Every host maps its own key events onto these.
#pragma once

#include <string>
#include <string_view>

namespace glk {

// The keys that give no character of their own.
enum class PcKey {
  enter,
  escape,
  backspace,
  tab,
  up,
  down,
  left,
  right,
  home,
  end,
  page_up,
  page_down,
  insert,
  del,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The bytes of one press of `key`: Enter 13 (with Ctrl 10), Esc 27, Backspace 8 (with
// Ctrl 127), Tab 9 (with Shift 0 and 15), the others 0 and their scan code.
std::string pc_key_bytes(PcKey key, KeyModifiers mods = {});

// Ctrl with a letter: the byte 1 for a or A up to 26 for z or Z; empty for other characters.
std::string ctrl_letter_bytes(char letter);

// The bytes of typed text (UTF-8), one key per character; characters the code page lacks
// and control characters are left out.
std::string text_bytes(std::string_view utf8);

}  // namespace glk
