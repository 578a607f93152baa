// Writing pictures as PNG files (libpng), for screenshots and the replay tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glk {

// Writes `pixels` (0xAARRGGBB, row by row) as an RGB PNG. False when the picture is not
// `width` x `height` or the file could not be written in full (a missing directory, a
// place that refuses writing, a full disk), and then no file is left; nothing is left
// allocated either way; errno then tells why. The file takes its name only once complete
// (see capture_file.h).
bool write_png(const std::string& path, int width, int height,
               const std::vector<std::uint32_t>& pixels);

}  // namespace glk
