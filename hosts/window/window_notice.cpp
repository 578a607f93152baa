/*
 * Turns UTF-8 text into a small picture of 32-bit pixels. A status string can first be split into
 * lines; each line is then converted to single-byte characters and cut to the width, and its glyph
 * bits are painted as scaled squares. Nothing is kept between calls.
 */
#include "hosts/window/window_notice.h"

#include <algorithm>

#include "platform/cp866.h"
#include "platform/vga_font_data.h"

namespace glk {
namespace {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
constexpr int kMarginX = 8;  // dots around the text
constexpr int kMarginY = 4;

}  // namespace

std::string notice_line(std::string_view utf8, int columns) {
  // The VGA font has no guillemets, dashes, ellipsis or multiplication sign: their plain
  // forms stand in.
  std::string plain;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const char32_t ch = cp866::next_utf8(utf8, pos);
    if (ch == U'«' || ch == U'»') {
      plain += '"';
    } else if (ch == U'…') {
      plain += "...";
    } else if (ch == U'—' || ch == U'–') {
      plain += '-';
    } else if (ch == U'×') {
      plain += 'x';
    } else {
      plain += utf8.substr(start, pos - start);
    }
  }
  std::string line = cp866::from_utf8(plain);
  // One byte is now one character, so sizes count columns; a negative width counts as zero and
  // gives an empty line.
  const auto room = static_cast<std::size_t>(std::max(columns, 0));
  if (line.size() <= room) return line;
  if (room <= 3) return line.substr(line.size() - room);
  // With 10 columns, a 15-character line becomes the dots and its last 7 characters.
  return "..." + line.substr(line.size() - (room - 3));
}

std::vector<std::string> status_notice_lines(std::string_view status_words) {
  std::vector<std::string> lines;
  for (;;) {
    const std::size_t at = status_words.find("; ");
    // Empty parts are dropped, so "a; ; b" gives two lines and an empty status none; for the last
    // part `at` is npos and substr takes all that remains.
    if (!status_words.substr(0, at).empty()) lines.emplace_back(status_words.substr(0, at));
    if (at == std::string_view::npos) return lines;
    status_words.remove_prefix(at + 2);
  }
}

NoticeImage render_notice(const std::vector<std::string>& utf8_lines, int columns, int scale) {
  NoticeImage image;
  if (utf8_lines.empty() || columns <= 0 || scale <= 0) return image;
  std::vector<std::string> lines;
  std::size_t longest = 0;
  for (const std::string& line : utf8_lines) {
    lines.push_back(notice_line(line, columns));
    longest = std::max(longest, lines.back().size());
  }
  // Ten characters on one line at scale 2 give (80 + 16) * 2 = 192 by (16 + 8) * 2 = 48 pixels.
  const int dots_w = static_cast<int>(longest) * kGlyphWidth + 2 * kMarginX;
  const int dots_h = static_cast<int>(lines.size()) * kGlyphHeight + 2 * kMarginY;
  image.width = dots_w * scale;
  image.height = dots_h * scale;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, kNoticeBackground);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    for (std::size_t i = 0; i < lines[n].size(); ++i) {
      // Where char is signed, bytes from 0x80 up would otherwise index before the font table.
      const auto ch = static_cast<std::uint8_t>(lines[n][i]);
      const std::uint8_t* glyph = &fonts::vga_font_8x16[ch * kGlyphHeight];
      for (int gy = 0; gy < kGlyphHeight; ++gy) {
        for (int gx = 0; gx < kGlyphWidth; ++gx) {
          if ((glyph[gy] & (0x80 >> gx)) == 0) continue;
          const int x = (kMarginX + static_cast<int>(i) * kGlyphWidth + gx) * scale;
          const int y = (kMarginY + static_cast<int>(n) * kGlyphHeight + gy) * scale;
          for (int sy = 0; sy < scale; ++sy) {
            std::fill_n(
                image.pixels.begin() + static_cast<std::ptrdiff_t>(y + sy) * image.width + x, scale,
                kNoticeInk);
          }
        }
      }
    }
  }
  return image;
}

}  // namespace glk
