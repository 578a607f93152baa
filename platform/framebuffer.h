// The 640x480 graphics screen: one colour number (0-15) per pixel.
#pragma once

#include <array>
#include <cstdint>

namespace glk {

class Framebuffer {
 public:
  static constexpr int width = 640;
  static constexpr int height = 480;

  static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; }

  // Outside the screen a read gives 0 and a write does nothing.
  std::uint8_t get(int x, int y) const { return inside(x, y) ? pixels_[index(x, y)] : 0; }
  void put(int x, int y, int colour) {
    if (inside(x, y)) pixels_[index(x, y)] = static_cast<std::uint8_t>(colour & 15);
  }
  void clear() { pixels_.fill(0); }

  const std::uint8_t* data() const { return pixels_.data(); }
  // Row by row, `width` bytes a row: for drawing code that has clipped what it writes.
  std::uint8_t* pixels() { return pixels_.data(); }

 private:
  static std::size_t index(int x, int y) {
    return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
  }
  std::array<std::uint8_t, width * height> pixels_{};
};

}  // namespace glk
