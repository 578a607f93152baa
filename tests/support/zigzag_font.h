// A hostile stroked font file, valid by its offsets: all 256 glyphs share one stroke list
// that zig-zags 512 points between the corners (-127, -127) and (127, 127), at a scale of
// 255/1 in both directions. At size 8 every stroke reaches some 80,000 pixels beyond the
// screen's edge, and a 255-character text draws 130,305 of them: 1,812 bytes that once
// took seconds of drawing per text.
#pragma once

#include <string>

namespace glk::testing {

inline std::string zigzag_font_file() {
  constexpr int kGlyphs = 256, kPoints = 512;
  std::string strokes;
  for (int i = 0; i < kPoints; ++i) {
    const char v = static_cast<char>(i % 2 == 0 ? -127 : 127);
    strokes += {v, v};
  }
  strokes += {static_cast<char>(0x80), 1};  // end of the glyph
  std::string file = "GLKCHR\x1a\x01";
  file += {0, static_cast<char>(kGlyphs & 0xFF), static_cast<char>(kGlyphs >> 8)};  // 0..255
  file += {40, static_cast<char>(255), 1, static_cast<char>(255), 1};  // height, scales
  file += {static_cast<char>(strokes.size() & 0xFF), static_cast<char>(strokes.size() >> 8)};
  for (int g = 0; g < kGlyphs; ++g) file += {0, 0, 0};  // offset 0, advance 0
  return file + strokes;
}

}  // namespace glk::testing
