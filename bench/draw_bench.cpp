// How long the heavy drawing paths take: lines on and far off the screen, huge curves of
// which a little shows, stroked text at the largest size and in a hostile font, a
// full-screen flood fill, and turning a text screen into window pixels.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/kit/picture_render.h"
#include "hosts/kit/sharp_scaler.h"
#include "hosts/kit/text_screen_render.h"
#include "hosts/virtual/virtual_host.h"
#include "platform/draw.h"
#include "platform/driver_file.h"
#include "platform/machine.h"
#include "tests/support/zigzag_font.h"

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

// A line across the screen, from corner to corner; and the 16-bit line whose middle is
// that same diagonal, reaching 32,000 pixels beyond the screen at both ends.
void BM_Line(benchmark::State& state) {
  glk::Framebuffer fb;
  const int far = static_cast<int>(state.range(0));
  for (auto _ : state) {
    glk::draw::line(fb, -far, -far, 639 + far, 479 + far, 7);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Line)->Arg(0)->Arg(32000);

// Circles and ellipses centred far below the screen whose top arcs cross it.
void BM_HugeCurve(benchmark::State& state) {
  glk::Framebuffer fb;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      glk::draw::circle(fb, 320, 32000, 31800, 7);
    } else {
      glk::draw::ellipse(fb, 320, 32000, 0, 360, 30000, 31800, 7);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_HugeCurve)->Arg(0)->Arg(1);

// One frame's text of a 255-character word at size 8 in the hostile font, whose 130,305
// strokes each reach 80,000 pixels beyond the screen and cross it corner to corner.
void BM_HostileFontText(benchmark::State& state) {
  std::string dir = "/tmp/glk-bench-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const auto driver = glk::encode_driver_file(glk::DriverInfo{});
  std::ofstream(dir + "/EGAVGA.BGI", std::ios::binary)
      .write(reinterpret_cast<const char*>(driver.data()),
             static_cast<std::streamsize>(driver.size()));
  const std::string font = glk::testing::zigzag_font_file();
  std::ofstream(dir + "/GOTH.CHR", std::ios::binary)
      .write(font.data(), static_cast<std::streamsize>(font.size()));
  glk::VirtualHost host;
  glk::Machine machine(host);
  glk::Machine::Scope scope(machine);
  int driver_number = glk::kDetect, mode = 0;
  machine.graphics.initgraph(driver_number, mode, dir);
  machine.graphics.settextstyle(4, 0, 8);
  const std::string word(255, 'W');
  for (auto _ : state) {
    machine.graphics.outtextxy(2, 2, word);
    benchmark::ClobberMemory();
  }
  machine.graphics.closegraph();
  std::remove((dir + "/EGAVGA.BGI").c_str());
  std::remove((dir + "/GOTH.CHR").c_str());
  rmdir(dir.c_str());
}
BENCHMARK(BM_HostileFontText)->Unit(benchmark::kMillisecond);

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
