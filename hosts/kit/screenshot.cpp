#include "hosts/kit/screenshot.h"

#include "hosts/kit/png_write.h"
#include "hosts/kit/sharp_scaler.h"
#include "hosts/kit/text_screen_render.h"

namespace glk {

bool write_screenshot(const std::string& path, const std::vector<std::uint32_t>& shown, int width,
                      int height) {
  if (width != kTextPixelWidth || height != kTextPixelHeight) {
    return write_png(path, width, height, shown);
  }
  SharpScaler scaler;
  scaler.resize(width, height, kTextShotWidth, kTextShotHeight);
  std::vector<std::uint32_t> shot(static_cast<std::size_t>(kTextShotWidth) * kTextShotHeight);
  scaler.scale(shown.data(), {0, 0, kTextShotWidth, kTextShotHeight}, shot.data(), kTextShotWidth);
  return write_png(path, kTextShotWidth, kTextShotHeight, shot);
}

}  // namespace glk
