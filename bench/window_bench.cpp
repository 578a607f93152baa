// How precisely the window host ends a pause, and what a graphics frame costs it: run by
// hand with a display (build/bench/window_bench under Xvfb or a desktop). Reports the
// lateness of each pause past its deadline, median and 99th percentile, in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "hosts/kit/data_directory.h"
#include "hosts/window/window_host.h"
#include "hosts/window/window_main.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace {

std::unique_ptr<glk::WindowHost> open_window() {
  glk::HostOptions options;
  options.sound = false;
  options.window_width = 1280;
  options.window_height = 960;
  std::string error;
  return glk::display_available() ? glk::WindowHost::open(options, error) : nullptr;
}

void report_lateness(benchmark::State& state, std::vector<double>& late_us) {
  std::sort(late_us.begin(), late_us.end());
  if (late_us.empty()) return;
  state.counters["late_p50_us"] = late_us[late_us.size() / 2];
  state.counters["late_p99_us"] = late_us[std::min(late_us.size() - 1, late_us.size() * 99 / 100)];
  state.counters["late_max_us"] = late_us.back();
}

std::uint64_t steady_us() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

// Pauses of `ms` as the console makes them: wait until the deadline, again if woken early.
void BM_PauseLateness(benchmark::State& state) {
  auto host = open_window();
  if (!host) {
    state.SkipWithError("no display");
    return;
  }
  glk::Keyboard keyboard(*host);
  glk::Framebuffer picture;
  std::vector<double> late_us;
  int frame = 0;
  for (auto _ : state) {
    // A new picture before every pause, as in the word animation.
    picture.put(frame % 640, 100, 15);
    ++frame;
    host->show_graphics(picture, glk::kVgaPalette);
    const std::uint64_t deadline = host->now_ms() + static_cast<std::uint64_t>(state.range(0));
    do {
      host->wait(deadline, false, keyboard);
    } while (host->now_ms() < deadline);
    // The first pause also maps and first paints the window.
    if (frame > 1) {
      late_us.push_back(static_cast<double>(steady_us()) - static_cast<double>(deadline) * 1000.0);
    }
  }
  report_lateness(state, late_us);
}
BENCHMARK(BM_PauseLateness)->Arg(50)->Arg(700)->Iterations(101)->Unit(benchmark::kMillisecond);

// One frame of the word animation as the program runs it in a window: 700 ms blank, the
// word drawn, 700 ms with the word, the screen cleared, a look for a key. Reports how much
// longer than 1400 ms a frame takes, median and 99th percentile, in microseconds.
void BM_WordAnimationFrame(benchmark::State& state) {
  auto host = open_window();
  if (!host) {
    state.SkipWithError("no display");
    return;
  }
  glk::Machine machine(*host);
  glk::Machine::Scope scope(machine);
  machine.graphics.set_data_directory(glk::program_data_directory());
  int driver = glk::kDetect, mode = 0;
  glk::initgraph(driver, mode, "");
  std::vector<double> over_us;
  std::uint64_t start = steady_us();
  int n = 0;
  for (auto _ : state) {
    ++n;
    glk::setcolor(13);
    glk::delay_ms(700);
    glk::settextstyle(4, 0, 8);
    glk::outtextxy(2 * n, 2 * n, "Welcome");
    glk::delay_ms(700);
    glk::cleardevice();
    glk::key_waiting();
    const std::uint64_t end = steady_us();
    if (n > 1) over_us.push_back(static_cast<double>(end - start) - 1'400'000.0);
    start = end;
  }
  report_lateness(state, over_us);
}
BENCHMARK(BM_WordAnimationFrame)->Iterations(51)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
