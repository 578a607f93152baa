/*
 * Turns code page 866 bytes into UTF-8 and whole screens into golden text. The letter list is
 * computed once and searched for each byte outside printable ASCII, and a byte found in neither is
 * spelled out, so it still shows in the text. Screen rows pass through that conversion; colours
 * and blinking are appended as the screen dump functions return them.
 */
#include "tests/support/cp866_reference.h"

#include <cstdio>

#include "hosts/kit/screen_dump.h"

namespace glk::testing {
namespace {

void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else {  // the Cyrillic block lies below U+0800: two bytes
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace

std::vector<Cp866Letter> cp866_cyrillic_letters() {
  std::vector<Cp866Letter> letters;
  for (char32_t ch = U'\u0410'; ch <= U'\u044F'; ++ch) {  // А ... я
    const unsigned index = static_cast<unsigned>(ch - U'\u0410');
    // The small letters are split: п (index 47) gets 0xAF, р (index 48) jumps to 0xE0.
    letters.push_back(
        {ch, static_cast<std::uint8_t>(index < 48 ? 0x80 + index : 0xE0 + index - 48)});
  }
  letters.push_back({U'\u0401', 0xF0});  // Ё
  letters.push_back({U'\u0451', 0xF1});  // ё
  return letters;
}

std::string cp866_reference_text(const std::string& bytes) {
  static const std::vector<Cp866Letter> letters = cp866_cyrillic_letters();
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
      continue;
    }
    bool letter = false;
    for (const Cp866Letter& l : letters) {
      if (l.byte == b) {
        append_utf8(out, l.ch);
        letter = true;
      }
    }
    if (!letter) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += hex;
    }
  }
  return out;
}

std::string screen_golden_text(const TextScreen& screen) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    // Only spaces are cut from the end: a row ending in byte 0x00 keeps it, shown as \x00.
    std::string bytes;
    for (int column = 1; column <= kColumns; ++column)
      bytes += static_cast<char>(screen.at(column, row).ch);
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    out += cp866_reference_text(bytes) + "\n";
  }
  out += "colours:\n" + screen_colours(screen);
  const std::string blink = screen_blink(screen);
  if (!blink.empty()) out += "blink:\n" + blink;
  return out;
}

}  // namespace glk::testing
