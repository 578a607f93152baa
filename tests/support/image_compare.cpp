/*
 * Renders framebuffers for someone reading test results: as a PNG through the VGA palette, or as
 * lines of text, one character a pixel.
 */
#include "tests/support/image_compare.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "hosts/kit/picture_render.h"
#include "hosts/kit/png_write.h"
#include "hosts/kit/text_screen_render.h"
#include "platform/screen.h"

namespace glk::testing {

std::string save_actual(const Framebuffer& fb, const std::string& name) {
  const char* dir = std::getenv("GLK_TEST_OUTPUT");
  const std::filesystem::path base =
      dir != nullptr ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
  const std::string path = (base / (name + "-ACTUAL.png")).string();
  std::vector<std::uint32_t> pixels;
  render_picture(fb, kVgaPalette, pixels);
  write_png(path, Framebuffer::width, Framebuffer::height, pixels);
  return path;
}

std::string ascii_picture(const Framebuffer& fb, int left, int top, int right, int bottom) {
  // Indexed by the colour, which must be 0 to 15: 0 gives '.', 10 gives 'a'.
  static constexpr char kDigits[] = ".123456789abcdef";
  std::string out;
  // Both edges belong to the picture: left 0, right 7 gives lines of 8 characters.
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) out += kDigits[fb.get(x, y)];
    out += '\n';
  }
  return out;
}

}  // namespace glk::testing
