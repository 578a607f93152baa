/*
 * Keeps one pixel buffer that holds either the text screen or the graphics picture. A picture is
 * rendered as soon as it is shown, whereas text is handed to the mirror and drawn by the next
 * paint(). Both routes meet in `whole_`, which makes that paint report everything as changed and
 * is then cleared.
 */
#include "hosts/kit/canvas.h"

#include <algorithm>

#include "hosts/kit/picture_render.h"
#include "hosts/kit/text_screen_render.h"

namespace glk {

Still screenshot_of(const std::vector<std::uint32_t>& pixels, int width, int height) {
  // The size alone tells text from a picture. Text dots are stretched 2 times across and 2.7 times
  // down.
  if (width != kTextPixelWidth || height != kTextPixelHeight) return {pixels, width, height};
  SharpScaler scaler;
  scaler.resize(width, height, kTextShotWidth, kTextShotHeight);
  Still shot{std::vector<std::uint32_t>(static_cast<std::size_t>(kTextShotWidth) * kTextShotHeight),
             kTextShotWidth, kTextShotHeight};
  scaler.scale(pixels.data(), {0, 0, kTextShotWidth, kTextShotHeight}, shot.pixels.data(),
               kTextShotWidth);
  return shot;
}

void Canvas::show_text(const TextScreen& screen) {
  // Tested before `graphics_` is cleared, so the change of mode is noticed. Until the next paint
  // the buffer and its size are still the picture's.
  if (graphics_) whole_ = true;
  graphics_ = false;
  text_.show(screen);
}

void Canvas::show_graphics(const Framebuffer& picture, const Palette& palette) {
  graphics_ = true;
  text_.hide();
  render_picture(picture, palette, pixels_);
  width_ = Framebuffer::width;
  height_ = Framebuffer::height;
  whole_ = true;
}

// Spans in different rows are joined into one rectangle, which may cover unchanged cells between
// them; with no change it is empty.
PixelRect Canvas::Painted::bounds(int width, int height) const {
  if (whole) return {0, 0, width, height};
  if (rows.empty()) return {};
  int left = rows[0].x, top = rows[0].y, right = left + rows[0].w, bottom = top + rows[0].h;
  for (const PixelRect& r : rows) {
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.w);
    bottom = std::max(bottom, r.y + r.h);
  }
  return {left, top, right - left, bottom - top};
}

Canvas::Painted Canvas::paint(std::uint64_t now) {
  Painted painted;
  if (graphics_) {
    painted.whole = whole_;
    whole_ = false;
    return painted;
  }
  // One phase serves the whole paint, so all blinking cells agree.
  const BlinkPhase phase = text_.phase(now);
  if (whole_) {
    render_text_screen(text_.screen(), phase, pixels_);
    width_ = kTextPixelWidth;
    height_ = kTextPixelHeight;
    painted.whole = true;
  } else {
    for (int row = 1; row <= kRows; ++row) {
      if (!text_.row_changed(row, phase)) continue;
      // Columns count from 1, so 0 can mean that no changed cell was found yet.
      int first = 0, last = 0;
      for (int column = 1; column <= kColumns; ++column) {
        if (!text_.cell_changed(column, row, phase)) continue;
        render_text_cell(text_.screen(), column, row, phase, pixels_);
        if (first == 0) first = column;
        last = column;
      }
      if (first == 0) continue;
      // Changes in columns 3 and 5 give one span starting two cell widths in and three wide, with
      // the unchanged column 4 inside it.
      painted.rows.push_back({(first - 1) * kCellPixelWidth, (row - 1) * kCellPixelHeight,
                              (last - first + 1) * kCellPixelWidth, kCellPixelHeight});
    }
  }
  // Told after the cells were compared and drawn, so the mirror knows which phase the pixels now
  // show.
  text_.painted(phase);
  whole_ = false;
  return painted;
}

}  // namespace glk
