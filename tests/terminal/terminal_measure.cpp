// terminal_measure: the terminal host's costs, measured on a pseudo-terminal: CPU and
// bytes written while the menu waits, the time from a key to the screen's change, and
// the bytes a second at the flying saucer as kitty, iTerm2 and sixel images.
//
//   terminal_measure PROGRAM [SECONDS [TERM]]    (run from the program's directory)
//
// TERM is xterm-256color in 24-bit colour unless named: then it is that terminal's
// colours as its entry says.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/terminal/pty_session.h"

namespace {

double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The bytes a second written at the saucer over `seconds`, after its first picture, in a
// terminal of 100x37 cells of 10x20 pixels described by `env` and by `attributes`, its
// answer to the device-attributes query.
double saucer_rate(const char* program, std::vector<std::string> env, const std::string& attributes,
                   int seconds) {
  glk::testing::PtyOptions options;
  options.program = program;
  options.args = {"--terminal"};
  options.env = std::move(env);
  options.columns = 100;
  options.rows = 37;
  options.pixel_width = 1000;
  options.pixel_height = 740;
  options.device_attributes = attributes;
  glk::testing::PtySession pty(options);
  if (!pty.pump_until("Glimmerletterkite v2001.10", 5000)) return -1;
  pty.pump(1500);
  pty.type("8");
  pty.pump(3000);
  const std::size_t before = pty.output().size();
  pty.pump(seconds * 1000);
  const double rate = static_cast<double>(pty.output().size() - before) / seconds;
  pty.type("\x03");
  pty.wait_exit(3000);
  return rate;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: terminal_measure PROGRAM [SECONDS]\n");
    return 2;
  }
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
  glk::testing::PtyOptions options;
  options.program = argv[1];
  options.args = {"--terminal"};
  options.env = {"TERM=xterm-256color", "COLORTERM=truecolor"};
  if (argc > 3) options.env = {std::string("TERM=") + argv[3]};
  glk::testing::PtySession pty(options);
  if (!pty.pump_until("Glimmerletterkite v2001.10", 5000)) {
    std::fprintf(stderr, "the menu did not come\n");
    return 1;
  }
  pty.pump(1500);

  const std::size_t bytes_before = pty.output().size();
  const double cpu_before = cpu_seconds(pty.pid());
  pty.pump(seconds * 1000);
  const double cpu = cpu_seconds(pty.pid()) - cpu_before;
  const std::size_t bytes = pty.output().size() - bytes_before;
  std::printf(
      "%s at the menu for %d s: CPU %.2f s (%.3f%% of a core), %zu bytes written (%.1f a second)\n",
      options.env.front().c_str(), seconds, cpu, cpu * 100.0 / seconds, bytes,
      static_cast<double>(bytes) / seconds);

  // The word entry redraws the screen at every key it reads.
  pty.type("1");
  // Only what changed is written: the prompt's end, which no menu cell has.
  if (!pty.pump_until("для вывода:", 3000)) {
    std::fprintf(stderr, "the word entry did not come\n");
    return 1;
  }
  pty.pump(300);
  std::vector<double> latencies;
  for (int i = 0; i < 30; ++i) {
    const std::size_t from = pty.output().size();
    const char key = static_cast<char>('a' + i % 26);
    const auto start = std::chrono::steady_clock::now();
    pty.type(std::string(1, key));
    if (!pty.pump_until(std::string(1, key), 2000, from)) break;
    latencies.push_back(
        std::chrono::duration<double, std::milli>(pty.last_output() - start).count());
    pty.pump(50);
  }
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    std::printf(
        "key to screen at the word entry, %zu keys: min %.2f ms, median %.2f ms, max %.2f ms\n",
        latencies.size(), latencies.front(), latencies[latencies.size() / 2], latencies.back());
  }
  pty.type("\x1b");
  pty.pump(500);
  pty.type("\x03");
  pty.wait_exit(3000);

  const double kitty =
      saucer_rate(argv[1], {"TERM=xterm-kitty", "KITTY_WINDOW_ID=1"}, "\x1b[?62;22c", seconds);
  const double iterm2 = saucer_rate(argv[1], {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"},
                                    "\x1b[?62;22c", seconds);
  const double sixel = saucer_rate(argv[1], {"TERM=xterm-256color"}, "\x1b[?62;4;22c", seconds);
  std::printf(
      "at the saucer for %d s in 100x37 cells of 10x20 pixels, bytes a second: %.0f as kitty "
      "images, %.0f as iTerm2 images, %.0f as sixel images\n",
      seconds, kitty, iterm2, sixel);
  return 0;
}
