// Sixel images read back from a terminal's output stream, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glk::testing {

// A sixel image decoded: its colour registers applied, `width` x `height` pixels of RGB
// (pixels never set are 0xFFFFFFFF).
struct SixelImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};
// Every sixel image in `stream`, in order.
std::vector<SixelImage> decode_sixels(const std::string& stream);

}  // namespace glk::testing
