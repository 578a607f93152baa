// The replay tool's --gif output, decoded frame by frame and set against what the virtual
// host shows at the same virtual moments in a run of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "hosts/kit/picture_render.h"
#include "hosts/kit/text_screen_render.h"
#include "hosts/kit/vga_blink.h"
#include "tests/support/gif_decode.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

struct Keys {
  std::uint64_t at_ms;
  std::string keys;
};

struct GifCase {
  const char* name;
  std::vector<Keys> keys;
  std::uint64_t from_ms, to_ms;
  int width, height;           // the canvas
  std::vector<int> delays_cs;  // delays that must come one after another in the GIF
};

// What the host shows at the moment `host` is at, on a canvas of `width` x `height`.
std::vector<std::uint32_t> shown_on_canvas(const VirtualHost& host, int width, int height) {
  std::vector<std::uint32_t> pixels;
  int w = Framebuffer::width, h = Framebuffer::height;
  if (host.showing_graphics()) {
    render_picture(host.picture(), host.palette(), pixels);
  } else {
    // The text screen at 640x480, 4:3: the 9-dot cells without their ninth column, the
    // rows of each 16 stretched to 19.2.
    std::vector<std::uint32_t> text;
    render_text_screen(host.text(), blink_phase(host.clock_ms()), text);
    pixels.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int sx = x / 8 * 9 + x % 8;
        const int sy = (2 * y + 1) * kTextPixelHeight / (2 * h);
        pixels[static_cast<std::size_t>(y) * w + x] =
            text[static_cast<std::size_t>(sy) * kTextPixelWidth + sx];
      }
    }
  }
  if (w == width && h == height) return pixels;
  // Nearest neighbour: the source pixel under each canvas pixel's centre.
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int sx = (2 * x + 1) * w / (2 * width);
      const int sy = (2 * y + 1) * h / (2 * height);
      scaled[static_cast<std::size_t>(y) * width + x] =
          pixels[static_cast<std::size_t>(sy) * w + sx];
    }
  }
  return scaled;
}

bool contains_run(const std::vector<int>& all, const std::vector<int>& run) {
  return std::search(all.begin(), all.end(), run.begin(), run.end()) != all.end();
}

TEST(ReplayGif, EveryFrameIsWhatTheScreenShowedForAsLongAsItShowedIt) {
  const std::vector<GifCase> cases = {
      // Frames 1 to 8 of "Welcome": 1400 ms each, 700 ms blank and 700 ms with the word;
      // the first two frames draw in black, so 3500 ms stay blank.
      {"word animation", {{500, "6"}}, 1000, 13000, 640, 480, {350, 70, 70, 70, 70, 70, 70}},
      {"zoom demo", {{500, "9"}}, 1000, 24000, 640, 480, {200, 200, 200, 200}},
      {"hidden zoom demo", {{500, "h"}, {1500, " "}}, 2000, 30000, 640, 480, {450, 450, 450}},
      // The error screen's message blinks at the VGA's rate, 16 of its 70.086 Hz frames on
      // and 16 off, and the cursor twice as fast: a change every 114.1 ms.
      {"blinking error screen", {{500, "x"}}, 2000, 4000, 640, 480, {11, 11, 12, 11, 12}},
      // From the menu into the word animation: one 4:3 canvas for text and graphics alike.
      {"menu, then graphics", {{1500, "6"}}, 0, 6000, 640, 480, {350, 50}},
  };
  const std::string replay = testing::run_directory() + "/glimmerletterkite-replay";
  for (const GifCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string gif_path = (std::filesystem::temp_directory_path() /
                                  ("glk-replay-" + std::to_string(::getpid()) + ".gif"))
                                     .string();
    std::string command = replay;
    for (const Keys& k : c.keys)
      command += " --keys '" + std::to_string(k.at_ms) + ":" + k.keys + "'";
    command += " --gif " + std::to_string(c.from_ms) + "-" + std::to_string(c.to_ms) + ":" +
               gif_path + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const testing::DecodedGif gif = testing::decode_gif(gif_path);
    std::filesystem::remove(gif_path);
    ASSERT_EQ(gif.error, "");
    ASSERT_EQ(gif.width, c.width);
    ASSERT_EQ(gif.height, c.height);
    ASSERT_FALSE(gif.frames.empty());
    // The delays add up to the length asked for, to the centisecond.
    EXPECT_EQ(gif.total_cs() * 10, static_cast<long>(c.to_ms - c.from_ms));
    std::vector<int> delays;
    for (const testing::GifFrame& f : gif.frames) delays.push_back(f.delay_cs);
    EXPECT_TRUE(contains_run(delays, c.delays_cs)) << ::testing::PrintToString(delays);

    // The same run on a virtual host, looked at inside every frame: 5 ms after its start
    // (a GIF's frame starts within 5 ms of the picture's own start), in its middle, and 6 ms
    // before its end.
    VirtualHost host;
    host.set_time_of_day({12, 0, 0, 0});
    for (const Keys& k : c.keys) host.add_keys(k.at_ms, k.keys);
    host.set_end(c.to_ms);
    int mismatches = 0;
    std::uint64_t start = c.from_ms;
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
      const std::uint64_t end = start + 10 * static_cast<std::uint64_t>(gif.frames[i].delay_cs);
      for (std::uint64_t at : {start + 5, (start + end) / 2, end - 6}) {
        if (at < start || at >= end) continue;
        host.watch_at(at, [&, i, at](const VirtualHost& h) {
          if (mismatches >= 3) return;
          if (shown_on_canvas(h, gif.width, gif.height) != gif.frames[i].canvas) {
            ++mismatches;
            ADD_FAILURE() << "frame " << i << " differs from the screen at " << at << " ms";
          }
        });
      }
      start = end;
    }
    testing::run(host);
  }
}

}  // namespace
}  // namespace glk
