/*
 * Converts the 16 palette entries once, then fills each pixel by a table lookup.
 */
#include "hosts/kit/picture_render.h"

namespace glk {

void render_picture(const Framebuffer& picture, const Palette& palette,
                    std::vector<std::uint32_t>& out) {
  out.resize(static_cast<std::size_t>(Framebuffer::width) * Framebuffer::height);
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = argb(palette[static_cast<std::size_t>(i)]);
  const std::uint8_t* src = picture.data();
  // The mask keeps the index inside the table: 0x1F reads entry 15.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = colours[src[i] & 15];
}

}  // namespace glk
