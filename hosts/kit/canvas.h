// What a host shows, as pixels at their own size (0xAARRGGBB): the text screen as a VGA
// draws it (720x400) or the graphics picture (640x480). The window and the web page keep
// one each and copy from it what changed: everything after a change of mode or when asked
// (`repaint_all`), otherwise only the text cells whose look changed (new content, blinking
// cells whose phase turned, the cursor's cells when it is drawn into them).
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/kit/sharp_scaler.h"
#include "hosts/kit/text_mirror.h"
#include "platform/framebuffer.h"
#include "platform/screen.h"

namespace glk {

// Pixels and their size.
struct Still {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
};

// The text screen's 720x400 dots stretched to 1440x1080, 4:3, each dot drawn the same size.
inline constexpr int kTextShotWidth = 1440;
inline constexpr int kTextShotHeight = 1080;

// What a screenshot shows of `pixels` (`width` x `height`): the picture as it is, the text
// screen at kTextShotWidth x kTextShotHeight.
Still screenshot_of(const std::vector<std::uint32_t>& pixels, int width, int height);

class Canvas {
 public:
  // Whether the cursor is drawn into the cells (see `TextMirror::Cursor`).
  explicit Canvas(TextMirror::Cursor cursor) : text_(cursor) {}

  void show_text(const TextScreen& screen);
  void show_graphics(const Framebuffer& picture, const Palette& palette);
  // Everything is copied again after the next `paint` (the window was uncovered or resized).
  void repaint_all() { whole_ = true; }

  bool graphics() const { return graphics_; }
  const TextMirror& text() const { return text_; }
  // Whether `paint` at `now` would change anything.
  bool needs_paint(std::uint64_t now) const { return whole_ || text_.needs_paint(now); }

  // What one `paint` changed: all of it, or the text cells in `rows`, a span of cells a
  // row, as rectangles of pixels.
  struct Painted {
    bool whole = false;
    std::vector<PixelRect> rows;
    bool empty() const { return !whole && rows.empty(); }
    // The smallest rectangle around all that changed.
    PixelRect bounds(int width, int height) const;
  };
  // Brings the pixels up to date with what is shown at `now`.
  Painted paint(std::uint64_t now);

  const std::vector<std::uint32_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  TextMirror text_;
  bool graphics_ = false;
  bool whole_ = true;
  std::vector<std::uint32_t> pixels_;
  int width_ = 0, height_ = 0;
};

}  // namespace glk
