// resize_storm: the terminal host's memory through storms of resizes in sixel mode, at the
// saucer: its resident memory after each storm of 200 resizes, once it has settled.
//
//   resize_storm PROGRAM [STORMS [NAME=VALUE...]]    (run from the program's directory;
//   NAME=VALUE: added to its environment)
#include <cstdio>
#include <cstdlib>

#include "tests/terminal/pty_session.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: resize_storm PROGRAM [STORMS]\n");
    return 2;
  }
  const int storms = argc > 2 ? std::atoi(argv[2]) : 4;
  glk::testing::PtyOptions options;
  options.program = argv[1];
  options.args = {"--terminal"};
  options.env = {"TERM=xterm-256color", "COLORTERM=truecolor"};
  for (int i = 3; i < argc; ++i) options.env.push_back(argv[i]);
  options.columns = 80;
  options.rows = 30;
  options.pixel_width = 640;
  options.pixel_height = 480;
  options.device_attributes = "\x1b[?62;4;22c";
  glk::testing::PtySession pty(options);
  if (!pty.pump_until(" Glimmerletterkite", 5000)) return 1;
  pty.type("8");
  pty.pump(3000);
  std::printf("at the saucer: %ld kB\n", pty.resident_kb());
  for (int storm = 1; storm <= storms; ++storm) {
    for (int i = 0; i < 200; ++i) {
      const int columns = 60 + (i * 37) % 120, rows = 20 + (i * 17) % 50;
      pty.resize(columns, rows, columns * 8, rows * 16);
      pty.pump(5);
    }
    pty.resize(80, 25, 640, 400);
    pty.pump(2000);
    std::printf("after storm %d: %ld kB\n", storm, pty.resident_kb());
  }
  return 0;
}
