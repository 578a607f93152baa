// Drawing on the framebuffer: the shapes behind the graphics operations. Every routine
// clips at the screen's edge, so no argument can write outside the framebuffer, and clips
// before it steps: a line, circle, ellipse or image costs work in proportion to the part of
// it that lies on the screen, however far beyond the edge the rest of it reaches.
// Coordinates are the 16-bit numbers of the original library; wider values are first
// clamped to that range.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/framebuffer.h"

namespace glk::draw {

// What the lines, circles, ellipses and put images have done since `reset_work`: the points
// they stepped through, and how many of those lay on the screen. Clipping keeps the two
// equal, but for a curve's few points at the ends of its runs. (A flood fill never leaves
// the screen, so it is not counted.)
struct Work {
  std::uint64_t stepped = 0;
  std::uint64_t on_screen = 0;
};
// The running totals of this thread.
Work& work();
inline void reset_work() { work() = {}; }

void line(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);
void circle(Framebuffer& fb, int cx, int cy, int radius, int colour);
// The arc from `start` to `end` degrees, counter-clockwise from the rightward direction
// with y growing down the screen; an end below the start goes once round.
void ellipse(Framebuffer& fb, int cx, int cy, int start, int end, int rx, int ry, int colour);
// Fills the 4-connected area around (x, y) bounded by pixels of `border` (or the screen's
// edge) in `colour`. Does nothing when the seed is off the screen or on the border.
void flood_fill(Framebuffer& fb, int x, int y, int colour, int border);

// Stored images: a 4-byte header (width and height, 16 bits each, little-endian) and
// then one byte a pixel, row by row.
std::uint32_t image_size(int x1, int y1, int x2, int y2);
// Copies the rectangle (corners in any order; parts off the screen read as 0) into
// `buffer`; does nothing when the buffer is too small.
void get_image(const Framebuffer& fb, int x1, int y1, int x2, int y2,
               std::span<std::uint8_t> buffer);
enum class PutOp { copy = 0, exclusive_or = 1, inclusive_or = 2, conjunction = 3, invert = 4 };
// Puts a stored image with its top-left corner at (x, y); a buffer whose header does not
// fit its size is ignored.
void put_image(Framebuffer& fb, int x, int y, std::span<const std::uint8_t> buffer, PutOp op);

}  // namespace glk::draw
