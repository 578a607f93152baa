// What capturing costs a host: a GIF frame when nothing changed, when the cursor blinked,
// when the whole picture changed, and a PNG screenshot.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "hosts/kit/gif_recorder.h"
#include "hosts/kit/picture_render.h"
#include "hosts/kit/png_write.h"
#include "hosts/kit/text_screen_render.h"

namespace {

// Fills the odd rows with letters in colour 13 and leaves the even rows as a new screen has them.
// The letters repeat every 26 columns: column 1 gives B, column 26 gives A. Two results with
// different cursor_on differ in nothing else passed to the renderer.
std::vector<std::uint32_t> menu_like_text(bool cursor_on) {
  glk::TextScreen screen;
  for (int row = 1; row <= glk::kRows; row += 2) {
    for (int column = 1; column <= glk::kColumns; ++column) {
      screen.at(column, row) = glk::Cell{static_cast<std::uint8_t>('A' + column % 26), 13};
    }
  }
  std::vector<std::uint32_t> pixels;
  glk::render_text_screen(screen, {cursor_on, true}, pixels);
  return pixels;
}

// The seed fixes the picture, so runs are comparable. Points may coincide, so 300 is the upper
// limit of lit pixels.
std::vector<std::uint32_t> stars(unsigned seed) {
  glk::Framebuffer fb;
  std::mt19937 random(seed);
  for (int i = 0; i < 300; ++i)
    fb.put(static_cast<int>(random() % 640), static_cast<int>(random() % 480), 14);
  std::vector<std::uint32_t> pixels;
  glk::render_picture(fb, glk::kVgaPalette, pixels);
  return pixels;
}

// Frames alternating between `a` and `b` (or `a` only), 114 ms apart.
void record(benchmark::State& state, const std::vector<std::uint32_t>& a,
            const std::vector<std::uint32_t>& b, int width, int height) {
  // Writing to /dev/null keeps disk speed out of the measurement.
  glk::GifRecorder rec("/dev/null");
  std::uint64_t t = 0;
  bool flip = false;
  // Frames go a, b, a and so on at 0, 114, 228 ms. The final finish call lies outside the timed
  // loop.
  for (auto _ : state) {
    rec.frame(t, flip ? b : a, width, height);
    t += 114;
    flip = !flip;
  }
  rec.finish(t);
}

void BM_GifFrameUnchanged(benchmark::State& state) {
  const auto text = menu_like_text(true);
  record(state, text, text, glk::kTextPixelWidth, glk::kTextPixelHeight);
}
BENCHMARK(BM_GifFrameUnchanged);

void BM_GifFrameCursorBlink(benchmark::State& state) {
  // Both temporaries live until record returns, so its references stay valid.
  record(state, menu_like_text(true), menu_like_text(false), glk::kTextPixelWidth,
         glk::kTextPixelHeight);
}
BENCHMARK(BM_GifFrameCursorBlink);

void BM_GifFrameWholePicture(benchmark::State& state) {
  record(state, stars(1), stars(2), glk::Framebuffer::width, glk::Framebuffer::height);
}
BENCHMARK(BM_GifFrameWholePicture);

void BM_PngScreenshot(benchmark::State& state) {
  // Rendered before the loop, so only writing the PNG is timed.
  const auto text = menu_like_text(true);
  for (auto _ : state) {
    glk::write_png("/dev/null", glk::kTextPixelWidth, glk::kTextPixelHeight, text);
  }
}
BENCHMARK(BM_PngScreenshot);

}  // namespace

BENCHMARK_MAIN();
