// The real program in a terminal of the test's own (a pseudo-terminal), its output stream
// read as a terminal would read it.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "app/program.h"
#include "hosts/terminal/cell_grid.h"
#include "hosts/virtual/virtual_host.h"
#include "tests/terminal/pty_session.h"
#include "tests/terminal/sixel_decode.h"

namespace glk::testing {
namespace {

constexpr char kEnter[] = "\x1b[?1049h";
constexpr char kLeave[] = "\x1b[?1049l";
constexpr char kTitle[] = " Glimmerletterkite v2001.10";

PtyOptions options(std::vector<std::string> env = {}) {
  PtyOptions o;
  o.program = GLK_PROGRAM;
  o.args = {"--terminal"};
  o.directory = GLK_RUN_DIR;
  o.env = {"TERM=xterm-256color", "COLORTERM=truecolor"};
  o.env.insert(o.env.end(), env.begin(), env.end());
  return o;
}

// Whether the terminal was given back at the end: the normal screen after the last use
// of the alternate one, line wrap and the cursor on again.
bool restored(const std::string& out) {
  const std::size_t leave = out.rfind(kLeave);
  return out.find(kEnter) != std::string::npos && leave != std::string::npos &&
         leave > out.rfind(kEnter) && out.find("\x1b[?7h") != std::string::npos &&
         out.rfind("\x1b[?25h") != std::string::npos;
}

// Whether the terminal's settings were given back too, not only its screen: a new
// terminal's line editing, echo, signals from keys, Enter as a new line and output
// processing, as before the program started.
bool settings_restored(const PtySession& pty) {
  const auto now = pty.settings();
  constexpr tcflag_t kLocal = ICANON | ECHO | ISIG | IEXTEN;
  return now.has_value() && (now->c_lflag & kLocal) == kLocal &&
         (now->c_iflag & (ICRNL | IXON)) == (ICRNL | IXON) && (now->c_oflag & OPOST) == OPOST;
}

// The picture the virtual host shows at `at_ms` after the keys `keys` at 0.
Framebuffer virtual_picture(const std::string& keys, std::uint64_t at_ms) {
  VirtualHost host;
  host.add_keys(0, keys);
  Framebuffer picture;
  host.watch_at(at_ms, [&picture](const VirtualHost& h) { picture = h.picture(); });
  host.set_end(at_ms + 1);
  try {
    run_program(host, RunOptions{});
  } catch (const ScriptEnded&) {
  }
  return picture;
}

TEST(TerminalPty, SixelFrameIsThePictureAndCtrlCAtTheMenuEndsWith255) {
  // A terminal of 80x30 cells of 8x16 pixels that says it shows sixel images: the picture
  // fills it at 640x480, pixel for pixel.
  PtyOptions o = options();
  o.columns = 80;
  o.rows = 30;
  o.pixel_width = 640;
  o.pixel_height = 480;
  o.device_attributes = "\x1b[?62;4;22c";
  PtySession pty(o);
  ASSERT_TRUE(pty.started());
  ASSERT_TRUE(pty.pump_until(kTitle, 5000));
  pty.type("6");
  // Frames 1 and 2 draw the word in black; frame 3 shows it in light magenta.
  // Sixel colours are in per cent, so each comes back within a step of its own.
  const auto magenta = [](std::uint32_t rgb) {
    return rgb != 0xFFFFFFFFu && nearest_vga_colour(rgb) == 13;
  };
  std::optional<SixelImage> frame;
  for (int tries = 0; tries < 100 && !frame; ++tries) {
    pty.pump(100);
    for (const SixelImage& image : decode_sixels(pty.output())) {
      if (std::any_of(image.pixels.begin(), image.pixels.end(), magenta)) {
        frame = image;
        break;
      }
    }
  }
  ASSERT_TRUE(frame.has_value()) << "no sixel image with the word came";
  ASSERT_EQ(frame->width, 640);
  ASSERT_EQ(frame->height, 480);
  const Framebuffer expected = virtual_picture("6", 4800);
  int wrong = 0, word = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t rgb = frame->pixels[static_cast<std::size_t>(y) * 640 + x];
      word += expected.get(x, y) == 13;
      if (rgb == 0xFFFFFFFFu || nearest_vga_colour(rgb) != expected.get(x, y)) ++wrong;
    }
  }
  EXPECT_GT(word, 1000);
  EXPECT_EQ(wrong, 0);

  // A key: the menu again, in text. Ctrl-C there ends the program with 255.
  const std::size_t before_key = pty.output().size();
  pty.type("x");
  ASSERT_TRUE(pty.pump_until(kTitle, 5000, before_key));
  pty.type("\x03");
  EXPECT_EQ(pty.wait_exit(5000), 255);
  EXPECT_TRUE(restored(pty.output()));
  EXPECT_TRUE(settings_restored(pty));
  // The last screen stays on the normal screen, the break's "^C" under the menu.
  EXPECT_NE(pty.output().find("^C", pty.output().rfind(kLeave)), std::string::npos);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // freed memory is held back in quarantine
#else
constexpr bool kSanitized = false;
#endif

TEST(TerminalPty, MemoryGoesBackAfterAStormOfResizes) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer keeps freed memory";
  // Sixel images at the saucer, through storms of resizes between small and huge
  // terminals and back to 80x25: what each size took is given back afterwards.
  PtyOptions o = options();
  o.columns = 80;
  o.rows = 30;
  o.pixel_width = 640;
  o.pixel_height = 480;
  o.device_attributes = "\x1b[?62;4;22c";
  PtySession pty(o);
  ASSERT_TRUE(pty.pump_until(kTitle, 5000));
  pty.type("8");
  pty.pump(2000);
  const long at_start = pty.resident_kb();
  ASSERT_GT(at_start, 0);
  for (int storm = 1; storm <= 2; ++storm) {
    for (int i = 0; i < 200; ++i) {
      const int columns = 60 + (i * 37) % 120, rows = 20 + (i * 17) % 50;
      pty.resize(columns, rows, columns * 8, rows * 16);
      pty.pump(5);
    }
    pty.resize(80, 25, 640, 400);
    pty.pump(1500);
    // Before, each storm left 10 to 15 MB behind for good.
    EXPECT_LT(pty.resident_kb(), at_start + 4096) << "after storm " << storm;
  }
}

TEST(TerminalPty, AtTheMenuOnlyTheClockIsWritten) {
  PtySession pty(options());
  ASSERT_TRUE(pty.pump_until(kTitle, 5000));
  ASSERT_TRUE(pty.pump_until("\x1b[24;67H", 3000));  // the first clock update
  const std::size_t after_first = pty.output().size();
  pty.pump(2500);
  const std::string later = pty.output().substr(after_first);
  // Two or three updates of the clock and nothing else: for each, a cursor move to the
  // digits that changed, their colour, the digits, the cursor back where it was.
  int updates = 0;
  for (std::size_t at = later.find("\x1b[24;"); at != std::string::npos;
       at = later.find("\x1b[24;", at + 1)) {
    ++updates;
  }
  EXPECT_GE(updates, 2) << later;
  EXPECT_LE(later.size(), 3u * 60u) << later;
  EXPECT_EQ(later.find("\x1b[2J"), std::string::npos);
}

TEST(TerminalPty, TerminalGivenBackOnEveryWayOut) {
  struct Case {
    int sig;  // 0: the terminal is closed
    int code;
  };
  const Case cases[] = {
      {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP},   {SIGQUIT, 128 + SIGQUIT},
      {SIGSEGV, 128 + SIGSEGV}, {SIGABRT, 128 + SIGABRT},
  };
  for (const Case& c : cases) {
    PtySession pty(options());
    ASSERT_TRUE(pty.pump_until(kTitle, 5000)) << c.sig;
    ASSERT_EQ(pty.settings()->c_lflag & ICANON, 0u) << "the program's own modes first";
    kill(pty.pid(), c.sig);
    EXPECT_EQ(pty.wait_exit(3000), c.code) << c.sig;
    EXPECT_TRUE(restored(pty.output())) << c.sig;
    EXPECT_TRUE(settings_restored(pty)) << c.sig;
  }
}

TEST(TerminalPty, TerminalGivenBackFromARealCrash) {
  // Faults of the program's own, not signals sent to it: the handler runs on a stack of
  // its own (so a stack overflow too), and in a sanitizer build the sanitizer's end of the
  // program (an exit, not a signal) puts the terminal back as well.
  struct Case {
    const char* how;
    int code;  // 0: any but 0 (a sanitizer ends the program with 1 where it sees the fault)
  };
  std::vector<Case> cases = {{"segv", kSanitized ? 0 : 128 + SIGSEGV},
                             {"stack", 128 + SIGSEGV},
                             {"abort", 128 + SIGABRT},
                             {"fpe", kSanitized ? 0 : 128 + SIGFPE}};
  if (kSanitized) cases.push_back({"ub", 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    PtyOptions o = options();
    o.program = GLK_CRASH_HELPER;
    o.args = {c.how};
    PtySession pty(o);
    ASSERT_TRUE(pty.pump_until("ready", 5000));
    ASSERT_EQ(pty.settings()->c_lflag & ICANON, 0u);
    pty.type("k");
    const auto code = pty.wait_exit(10000);
    ASSERT_TRUE(code.has_value());
    if (c.code != 0) {
      EXPECT_EQ(*code, c.code);
    } else {
      EXPECT_NE(*code, 0);
    }
    EXPECT_TRUE(restored(pty.output()));
    EXPECT_TRUE(settings_restored(pty));
  }
}

TEST(TerminalPty, ClosedTerminalEndsTheProgram) {
  PtySession pty(options());
  ASSERT_TRUE(pty.pump_until(kTitle, 5000));
  pty.hang_up();
  const auto code = pty.wait_exit(3000);
  ASSERT_TRUE(code.has_value());
  EXPECT_TRUE(*code == 0 || *code == 128 + SIGHUP) << *code;
}

}  // namespace
}  // namespace glk::testing
