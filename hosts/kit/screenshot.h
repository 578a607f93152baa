// A screenshot of what a host shows: the graphics picture as it is (640x480), the text
// screen as a VGA shows it on a 4:3 monitor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glk {

// The text screen's 720x400 dots stretched to 1440x1080, 4:3, each dot drawn the same size.
inline constexpr int kTextShotWidth = 1440;
inline constexpr int kTextShotHeight = 1080;

// Writes `shown` (0xAARRGGBB, `width` x `height`: 720x400 text or the picture) as a PNG;
// false when it could not be written, and errno tells why.
bool write_screenshot(const std::string& path, const std::vector<std::uint32_t>& shown, int width,
                      int height);

}  // namespace glk
