// How long the heavy drawing paths take: stroked text at the largest size, a full-screen
// flood fill, and turning a text screen into window pixels.
#include <benchmark/benchmark.h>

#include <vector>

#include "hosts/kit/picture_render.h"
#include "hosts/kit/sharp_scaler.h"
#include "hosts/kit/text_screen_render.h"
#include "hosts/virtual/virtual_host.h"
#include "platform/draw.h"
#include "platform/machine.h"

namespace {

void BM_StrokedTextSize10(benchmark::State& state) {
  glk::VirtualHost host;
  glk::Machine machine(host);
  glk::Machine::Scope scope(machine);
  int driver = glk::kDetect, mode = 0;
  machine.graphics.initgraph(driver, mode, "");
  machine.graphics.settextstyle(static_cast<int>(state.range(0)), 0, 10);
  for (auto _ : state) {
    machine.graphics.outtextxy(88, 106, "Windows");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StrokedTextSize10)->Arg(4)->Arg(5);

void BM_FloodFillWholeScreen(benchmark::State& state) {
  glk::Framebuffer fb;
  int colour = 1;
  for (auto _ : state) {
    glk::draw::flood_fill(fb, 320, 240, colour, 15);
    colour = colour % 14 + 1;
  }
}
BENCHMARK(BM_FloodFillWholeScreen);

void BM_RenderTextScreen(benchmark::State& state) {
  glk::TextScreen screen;
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    screen.cells[i] = glk::Cell{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
  }
  std::vector<std::uint32_t> pixels;
  for (auto _ : state) {
    glk::render_text_screen(screen, {}, pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_RenderTextScreen);

// A window repaint: the picture scaled into the window's pixels (what the window host does
// for every new graphics frame, and for the whole text screen after a change of mode).
void BM_RepaintPicture(benchmark::State& state) {
  const int src_w = static_cast<int>(state.range(0)), src_h = static_cast<int>(state.range(1));
  const int dst_w = static_cast<int>(state.range(2)), dst_h = dst_w * 3 / 4;
  std::vector<std::uint32_t> src(static_cast<std::size_t>(src_w) * src_h);
  for (std::size_t i = 0; i < src.size(); ++i)
    src[i] = (i * 2654435761u) % 7 == 0 ? ~0u : 0xFF000000u;
  std::vector<std::uint32_t> window(static_cast<std::size_t>(dst_w) * dst_h);
  glk::SharpScaler scaler;
  scaler.resize(src_w, src_h, dst_w, dst_h);
  for (auto _ : state) {
    scaler.scale(src.data(), {0, 0, dst_w, dst_h}, window.data(), dst_w);
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_RepaintPicture)
    ->Args({640, 480, 1280})
    ->Args({640, 480, 960})
    ->Args({720, 400, 1280})
    ->Args({720, 400, 960})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
