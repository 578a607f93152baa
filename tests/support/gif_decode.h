// Reading an animated GIF back in tests: every frame as the canvas shows it after that
// frame, with its delay and the rectangle it stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glk::testing {

struct GifFrame {
  int delay_cs = 0;
  int left = 0, top = 0, width = 0, height = 0;  // the stored rectangle
  bool own_colours = false;                      // with a colour table of its own
  std::vector<std::uint32_t> canvas;             // 0xAARRGGBB, the whole canvas
};

struct DecodedGif {
  std::string error;  // empty when the file was read in full
  int width = 0, height = 0;
  bool loops = false;  // the application block that makes viewers loop it
  std::vector<GifFrame> frames;
  // The frames' delays, added up.
  long total_cs() const;
};

// Decodes `path` with giflib. Frames must keep what they leave on the canvas (the only
// disposal a recording uses); any other disposal is reported as an error.
DecodedGif decode_gif(const std::string& path);

}  // namespace glk::testing
