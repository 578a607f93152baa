// The graphics picture as pixels: 640x480, each colour number through the palette.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/screen.h"

namespace glk {

inline std::uint32_t argb(const Rgb& c) {
  return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// Renders the picture into `out` as 0xAARRGGBB pixels, 640x480.
void render_picture(const Framebuffer& picture, const Palette& palette,
                    std::vector<std::uint32_t>& out);

}  // namespace glk
