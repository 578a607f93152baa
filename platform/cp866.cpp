/*
 * Translates between code page 866 bytes, Unicode characters and UTF-8 through two lookup tables,
 * one for bytes below 32 and one for bytes from 128; ASCII between them maps to itself, except
 * 127. The string converters go one character at a time, pairing a table lookup with the UTF-8
 * encoder or decoder.
 */
#include "platform/cp866.h"

#include <array>

namespace glk::cp866 {
namespace {

constexpr std::u32string_view kLow = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u32string_view kHigh =
    U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■\u00a0";
// The tables are indexed by byte, so one character lost or added would shift all after it or allow
// a read past the end.
static_assert(kLow.size() == 32 && kHigh.size() == 128);

}  // namespace

// Ж (U+0416) takes the two-byte form: 0xC0 | 0x10, then 0x80 | 0x16, giving D0 96.
void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

char32_t to_unicode(std::uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return U'⌂';
  if (byte < 0x80) return byte;
  return kHigh[byte - 0x80];
}

std::optional<std::uint8_t> from_unicode(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  if (ch == U'⌂') return 0x7F;
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
  }
  // Starts at 1 because entry 0 is a blank, and a space has already returned as 0x20. Control
  // characters are not in the table: a line feed has no byte here, though ◙ gives 10.
  for (std::size_t i = 1; i < kLow.size(); ++i) {
    if (kLow[i] == ch) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) append_utf8(out, to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

// `pos` must be inside `s` on entry. At least one byte is consumed, so a caller's loop ends; a
// byte that fails as a continuation is left for the next call, so D0 41 gives U+FFFD and then 'A'.
char32_t next_utf8(std::string_view s, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t lead = byte(pos++);
  int extra = 0;
  char32_t ch = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    ch = lead & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= s.size() || (byte(pos) & 0xC0) != 0x80) return 0xFFFD;
    ch = (ch << 6) | (byte(pos++) & 0x3F);
  }
  return ch;
}

std::string from_utf8(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto byte = from_unicode(next_utf8(utf8, pos));
    out += static_cast<char>(byte.value_or('?'));
  }
  return out;
}

}  // namespace glk::cp866
