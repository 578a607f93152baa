// Code page 866 for checking the program's own table: worked out from the code page's layout,
// not looked up in any table of the program. The Cyrillic capitals А-Я take the bytes
// 0x80-0x9F and the small letters а-п 0xA0-0xAF, р-я 0xE0-0xEF, in the alphabet's order,
// which is also Unicode's (U+0410-U+044F); Ё and ё stand apart at 0xF0 and 0xF1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace glk::testing {

struct Cp866Letter {
  char32_t ch;
  std::uint8_t byte;
};

// The 66 Cyrillic letters of the code page and their bytes.
std::vector<Cp866Letter> cp866_cyrillic_letters();

// `bytes` as UTF-8 by the reference: ASCII and the Cyrillic letters as themselves, every other
// byte as `\xNN`.
std::string cp866_reference_text(const std::string& bytes);

// The 25 rows of `screen` by the reference, trailing blanks cut; then "colours:" and each
// cell's foreground colour as a hex digit; then, where something blinks, "blink:" and '*'
// for each blinking cell. A text picture of the screen for golden files.
std::string screen_golden_text(const TextScreen& screen);

}  // namespace glk::testing
