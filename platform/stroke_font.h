// Stroked fonts (the ".CHR" files): this project's own format, made from the Hershey
// fonts by tools/hershey_to_chr.
//
//   0   8 bytes   "GLKCHR", 0x1A, format version 1
//   8   u8        code of the first glyph
//   9   u16 LE    number of glyphs (first + number <= 256)
//   11  u8        cell height in design units: the text's top is y = 0, y grows down
//   12  4 x u8    x scale numerator and denominator, y scale numerator and denominator,
//                 by which design units become pixels at size 4
//   16  u16 LE    length of the stroke data in bytes
//   18  3 bytes a glyph: u16 LE offset into the stroke data, u8 advance width
//   ... stroke data: (x, y) pairs of signed bytes; the pair (-128, 0) lifts the pen (the
//       next point is moved to, not drawn to) and (-128, 1) ends the glyph.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/framebuffer.h"

namespace glk {

struct StrokePoint {
  std::int8_t x = 0;
  std::int8_t y = 0;
  bool pen_down = false;  // drawn to from the point before, or else moved to
};

struct StrokeGlyph {
  std::uint8_t advance = 0;
  std::vector<StrokePoint> points;
};

struct StrokeFont {
  std::uint8_t first = 32;
  std::uint8_t height = 1;
  std::uint8_t x_num = 1, x_den = 1, y_num = 1, y_den = 1;
  std::vector<StrokeGlyph> glyphs;
};

// Anything larger could not be loaded into the memory a font gets.
inline constexpr std::size_t kMaxFontFileSize = 64 * 1024;
// No glyph has more points than this (the largest Hershey glyph has about 150), so a text
// of 255 characters is always quick to draw, whatever the file holds.
inline constexpr std::size_t kMaxGlyphPoints = 512;

std::optional<StrokeFont> parse_stroke_font(std::span<const unsigned char> bytes);
// The file for `font`, or nothing when it does not fit the format.
std::optional<std::vector<unsigned char>> encode_stroke_font(const StrokeFont& font);

// Draws `text` with its top-left corner at (x, y), scaled by `num`/`den` on top of the
// font's own scale.
void draw_stroke_text(Framebuffer& fb, const StrokeFont& font, int x, int y, std::string_view text,
                      int num, int den, int colour);

}  // namespace glk
