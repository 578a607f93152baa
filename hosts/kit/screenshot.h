// A screenshot of what a host shows: the graphics picture as it is (640x480), the text
// screen as a VGA shows it on a 4:3 monitor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/kit/canvas.h"

namespace glk {

// Writes `shown` (0xAARRGGBB, `width` x `height`: 720x400 text or the picture) as a PNG,
// as `screenshot_of` has it; false when it could not be written, and errno tells why.
bool write_screenshot(const std::string& path, const std::vector<std::uint32_t>& shown, int width,
                      int height);

}  // namespace glk
