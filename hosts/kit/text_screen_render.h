// The text screen as a VGA shows it: 80x25 cells of 9x16 dots (720x400), glyphs of code
// page 866, blinking text and an underline cursor.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hosts/kit/vga_blink.h"
#include "platform/screen.h"

namespace glk {

inline constexpr int kTextPixelWidth = 720;
inline constexpr int kTextPixelHeight = 400;
inline constexpr int kCellPixelWidth = 9;
inline constexpr int kCellPixelHeight = 16;

// Renders the screen into `out` as 0xAARRGGBB pixels, kTextPixelWidth x kTextPixelHeight.
void render_text_screen(const TextScreen& screen, BlinkPhase phase,
                        std::vector<std::uint32_t>& out);
// Renders one cell into `out`, which holds the whole screen as `render_text_screen` makes it.
void render_text_cell(const TextScreen& screen, int column, int row, BlinkPhase phase,
                      std::vector<std::uint32_t>& out);

// The rendered screen at 640x480, 4:3 as a monitor shows it and the size of the graphics,
// for recordings: each cell's ninth column, which repeats the eighth or is blank, is left
// out, and rows are repeated by nearest neighbour.
void text_at_four_thirds(std::span<const std::uint32_t> text, std::vector<std::uint32_t>& out);

}  // namespace glk
