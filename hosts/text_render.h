// Turning the text screen into pixels as a VGA shows it: 80x25 cells of 9x16 dots
// (720x400), glyphs of code page 866, blinking text and an underline cursor.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/screen.h"

namespace glk {

inline constexpr int kTextPixelWidth = 720;
inline constexpr int kTextPixelHeight = 400;

// The VGA's blink phases at `ms` on a running clock: the cursor blinks every 16 frames of
// the 70 Hz display, blinking characters every 32.
struct BlinkPhase {
  bool cursor_on = true;
  bool text_on = true;
  bool operator==(const BlinkPhase&) const = default;
};
BlinkPhase blink_phase(std::uint64_t ms);
// The first moment after `ms` at which the blink phase changes.
std::uint64_t next_blink_change(std::uint64_t ms);

// Renders into `out` as 0xAARRGGBB pixels, kTextPixelWidth x kTextPixelHeight.
void render_text(const TextScreen& screen, BlinkPhase phase, bool show_cursor,
                 std::vector<std::uint32_t>& out);
// Renders one cell into `out`, which holds the whole screen as `render_text` makes it.
void render_cell(const TextScreen& screen, int column, int row, BlinkPhase phase, bool show_cursor,
                 std::vector<std::uint32_t>& out);
// Renders the graphics screen into `out` as 0xAARRGGBB pixels, 640x480.
void render_picture(const Framebuffer& picture, const Palette& palette,
                    std::vector<std::uint32_t>& out);

}  // namespace glk
