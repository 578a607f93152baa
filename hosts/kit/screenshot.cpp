/*
 * Passes the shown pixels through screenshot_of and writes the result at its own width and height,
 * not the caller's.
 */
#include "hosts/kit/screenshot.h"

#include "hosts/kit/png_write.h"

namespace glk {

bool write_screenshot(const std::string& path, const std::vector<std::uint32_t>& shown, int width,
                      int height) {
  const Still shot = screenshot_of(shown, width, height);
  return write_png(path, shot.width, shot.height, shot.pixels);
}

}  // namespace glk
