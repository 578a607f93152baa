/*
 * Decodes sixel images by running their data as a small drawing program. Each device control
 * string is walked once from its 'q' to its terminator, moving a column and a band of six rows and
 * switching colour registers. The size comes from the raster attributes; until they are read the
 * image is 0x0 and nothing is drawn.
 */
#include "tests/terminal/sixel_decode.h"

#include <cmath>

namespace glk::testing {

std::vector<SixelImage> decode_sixels(const std::string& s) {
  std::vector<SixelImage> images;
  std::size_t pos = 0;
  while ((pos = s.find("\x1bP", pos)) != std::string::npos) {
    const std::size_t q = s.find('q', pos);
    const std::size_t end = s.find("\x1b\\", pos);
    // A string cut short, or without a 'q' before its end, stops the search; the images decoded so
    // far are returned.
    if (q == std::string::npos || end == std::string::npos || q > end) break;
    SixelImage image;
    std::vector<std::uint32_t> registers(256, 0);
    int colour = 0, x = 0, band = 0;
    const auto put = [&](int px, int bits) {
      for (int b = 0; b < 6; ++b) {
        if ((bits & (1 << b)) == 0) continue;
        const int py = band * 6 + b;
        // With a height of 400, band 66 starts at row 396, so its bits 4 and 5 fall outside and
        // are dropped.
        if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
        image.pixels[static_cast<std::size_t>(py) * image.width + px] =
            registers[static_cast<std::size_t>(colour) & 255];
      }
    };
    // Moves the caller's index past the digits; with no digits it gives 0.
    const auto number = [&](std::size_t& i) {
      long v = 0;
      while (i < end && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
      return v;
    };
    for (std::size_t i = q + 1; i < end;) {
      const char c = s[i];
      if (c == '"') {  // raster attributes: aspect, aspect, width, height
        ++i;
        long v[4] = {};
        for (int k = 0; k < 4; ++k) {
          v[k] = number(i);
          if (i < end && s[i] == ';') ++i;
        }
        image.width = static_cast<int>(v[2]);
        image.height = static_cast<int>(v[3]);
        image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0xFFFFFFFFu);
      } else if (c == '#') {  // a colour register: chosen, or defined in RGB percent
        ++i;
        colour = static_cast<int>(number(i));
        if (i < end && s[i] == ';') {
          long v[4] = {};
          for (int k = 0; k < 4 && i < end && s[i] == ';'; ++k) {
            ++i;
            v[k] = number(i);
          }
          if (v[0] == 2) {
            const auto level = [](long p) {
              // Rounds to the nearest level: 33 percent is 84.15, so 84.
              return static_cast<std::uint32_t>(std::lround(p * 255.0 / 100.0));
            };
            registers[static_cast<std::size_t>(colour) & 255] =
                (level(v[1]) << 16) | (level(v[2]) << 8) | level(v[3]);
          }
        }
      } else if (c == '!') {  // a repeated sixel
        ++i;
        const long count = number(i);
        if (i < end) {
          // "!5~" draws five columns of six pixels, as '~' - '?' is 63.
          for (long k = 0; k < count; ++k) put(x++, s[i] - '?');
          ++i;
        }
      } else if (c == '$') {
        // Back to the left in the same band, so another colour can be laid over it; put leaves the
        // pixels of clear bits alone.
        x = 0;
        ++i;
      } else if (c == '-') {
        x = 0;
        ++band;
        ++i;
      } else if (c >= '?' && c <= '~') {
        put(x++, c - '?');
        ++i;
      } else {
        ++i;
      }
    }
    images.push_back(std::move(image));
    pos = end + 2;
  }
  return images;
}

}  // namespace glk::testing
