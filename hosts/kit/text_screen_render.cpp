/*
 * Draws text cells as pixels from the VGA font and palette, and converts a finished picture to the
 * size of the graphics. `render_text_screen` sizes the buffer and then fills it cell by cell;
 * `render_text_cell` can later redraw single cells in that same buffer, which must already have
 * its full size.
 */
#include "hosts/kit/text_screen_render.h"

#include "hosts/kit/picture_render.h"
#include "platform/vga_font_data.h"

namespace glk {

void render_text_cell(const TextScreen& screen, int column, int row, BlinkPhase phase,
                      std::vector<std::uint32_t>& out) {
  const Cell cell = screen.at(column, row);
  // Attribute 0x1E gives background 1 and foreground 14; the top bit is masked out of the colour.
  const std::uint32_t bg = argb(kVgaPalette[(cell.attr >> 4) & 7]);
  std::uint32_t fg = argb(kVgaPalette[cell.attr & 15]);
  if (cell.blinks() && !phase.text_on) fg = bg;
  const std::uint8_t* glyph = &fonts::vga_font_8x16[cell.ch * 16];
  // Line-drawing characters carry their last dot into the ninth column.
  const bool line_graphics = cell.ch >= 0xC0 && cell.ch <= 0xDF;
  const bool cursor = phase.cursor_on && row == screen.cursor_row && column == screen.cursor_column;
  for (int y = 0; y < kCellPixelHeight; ++y) {
    // Cells count from 1: column 2 of row 2 starts at 16 * 720 + 9 = 11529.
    std::uint32_t* px =
        &out[static_cast<std::size_t>((row - 1) * kCellPixelHeight + y) * kTextPixelWidth +
             static_cast<std::size_t>((column - 1) * kCellPixelWidth)];
    // Takes the attribute's colour, not `fg`, which equals the background while blinking text is
    // off and would hide the cursor.
    if (cursor && (y == 13 || y == 14)) {
      // The underline cursor, in the cell's own colour.
      for (int x = 0; x < kCellPixelWidth; ++x) px[x] = argb(kVgaPalette[cell.attr & 15]);
      continue;
    }
    const int bits = glyph[y];
    for (int x = 0; x < 8; ++x) px[x] = (bits & (0x80 >> x)) != 0 ? fg : bg;
    px[8] = line_graphics && (bits & 1) != 0 ? fg : bg;
  }
}

void render_text_screen(const TextScreen& screen, BlinkPhase phase,
                        std::vector<std::uint32_t>& out) {
  out.assign(static_cast<std::size_t>(kTextPixelWidth) * kTextPixelHeight, 0xFF000000u);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      render_text_cell(screen, column, row, phase, out);
    }
  }
}

void text_at_four_thirds(std::span<const std::uint32_t> text, std::vector<std::uint32_t>& out) {
  constexpr int kWidth = Framebuffer::width, kHeight = Framebuffer::height;
  constexpr int kDots = kCellPixelWidth - 1;  // the dots of a cell that are kept
  static_assert(kTextPixelWidth / kCellPixelWidth * kDots == kWidth);
  out.resize(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // Samples at the middle of each destination row: rows 2 and 3 both come from source row 2, and
    // row 479 from 399.
    const std::uint32_t* src =
        text.data() +
        static_cast<std::size_t>((2 * y + 1) * kTextPixelHeight / (2 * kHeight)) * kTextPixelWidth;
    std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * kWidth;
    // Skips every ninth dot: x = 8 reads dot 9, and x = 639 reads 79 * 9 + 7 = 718.
    for (int x = 0; x < kWidth; ++x) dst[x] = src[x / kDots * kCellPixelWidth + x % kDots];
  }
}

}  // namespace glk
