// Writing pictures as PNG files (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glk {

// Writes `pixels` (0xAARRGGBB, row by row) as an RGB PNG; false when the file could not be
// written.
bool write_png(const std::string& path, int width, int height,
               const std::vector<std::uint32_t>& pixels);

}  // namespace glk
