/*
 * Turns the text screen or the graphics picture into opaque 32-bit pixels in a buffer the caller
 * owns. A clock time becomes a blink phase, which the caller passes on to the text drawing.
 * `render_text` sizes the buffer and draws cell by cell through `render_cell`, which does no
 * sizing itself, so redrawing a single cell needs a buffer that is already full size.
 */
#include "hosts/text_render.h"

#include "platform/vga_font_data.h"

namespace glk {
namespace {

// Frames of the VGA's 70.086 Hz display since the clock's start.
std::uint64_t frames(std::uint64_t ms) { return ms * 70086 / 1000000; }

std::uint32_t argb(const Rgb& c) {
  return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

}  // namespace

// At 200 ms 14 frames have passed: 14 / 8 is odd, so the cursor is off, while 14 / 16 is 0, so the
// text is on.
BlinkPhase blink_phase(std::uint64_t ms) {
  const std::uint64_t f = frames(ms);
  return {(f / 8) % 2 == 0, (f / 16) % 2 == 0};
}

std::uint64_t next_blink_change(std::uint64_t ms) {
  // The phases change every 8 frames: find the first millisecond of the next 8-frame run.
  const std::uint64_t next = (frames(ms) / 8 + 1) * 8;
  // Rounded up, since `frames` rounds down: from 0 ms the next change is frame 8, at 115 ms; 114
  // ms would still be frame 7.
  return (next * 1000000 + 70085) / 70086;
}

void render_cell(const TextScreen& screen, int column, int row, BlinkPhase phase, bool show_cursor,
                 std::vector<std::uint32_t>& out) {
  const Cell cell = screen.at(column, row);
  // Bit 7 of the attribute means blinking, which leaves three bits for the background: 0x9E is
  // colour 14 on 1, blinking.
  const std::uint32_t bg = argb(kVgaPalette[(cell.attr >> 4) & 7]);
  std::uint32_t fg = argb(kVgaPalette[cell.attr & 15]);
  if ((cell.attr & 0x80) != 0 && !phase.text_on) fg = bg;
  const std::uint8_t* glyph = &fonts::vga_font_8x16[cell.ch * 16];
  // Line-drawing characters carry their last dot into the ninth column.
  const bool line_graphics = cell.ch >= 0xC0 && cell.ch <= 0xDF;
  const bool cursor =
      show_cursor && phase.cursor_on && row == screen.cursor_row && column == screen.cursor_column;
  for (int y = 0; y < 16; ++y) {
    // Rows and columns count from 1: the cell at column 2, row 2 starts at pixel 16 * 720 + 9 =
    // 11529.
    std::uint32_t* px = &out[static_cast<std::size_t>((row - 1) * 16 + y) * kTextPixelWidth +
                             static_cast<std::size_t>((column - 1) * 9)];
    if (cursor && (y == 13 || y == 14)) {
      // The underline cursor, in the cell's own colour.
      for (int x = 0; x < 9; ++x) px[x] = argb(kVgaPalette[cell.attr & 15]);
      continue;
    }
    const int bits = glyph[y];
    for (int x = 0; x < 8; ++x) px[x] = (bits & (0x80 >> x)) != 0 ? fg : bg;
    px[8] = line_graphics && (bits & 1) != 0 ? fg : bg;
  }
}

void render_text(const TextScreen& screen, BlinkPhase phase, bool show_cursor,
                 std::vector<std::uint32_t>& out) {
  out.assign(static_cast<std::size_t>(kTextPixelWidth) * kTextPixelHeight, 0xFF000000u);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      render_cell(screen, column, row, phase, show_cursor, out);
    }
  }
}

void render_picture(const Framebuffer& picture, const Palette& palette,
                    std::vector<std::uint32_t>& out) {
  out.resize(static_cast<std::size_t>(Framebuffer::width) * Framebuffer::height);
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = argb(palette[static_cast<std::size_t>(i)]);
  const std::uint8_t* src = picture.data();
  // The mask keeps the index inside the 16 colours whatever the byte holds.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = colours[src[i] & 15];
}

}  // namespace glk
