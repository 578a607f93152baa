// The real program in a terminal of the test's own (a pseudo-terminal), its output stream
// read as a terminal would read it.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

extern "C" {  // the header declares no C linkage of its own
#include <unibilium.h>
}

#include "hosts/terminal/cell_grid.h"
#include "tests/support/run_helpers.h"
#include "tests/terminal/kitty_decode.h"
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

// A terminal of 80x30 cells of 8x16 pixels that says it shows sixel images.
void make_sixel_terminal(PtyOptions& o) {
  o.columns = 80;
  o.rows = 30;
  o.pixel_width = 640;
  o.pixel_height = 480;
  o.device_attributes = "\x1b[?62;4;22c";
}

// Step `i` of a storm of resizes between small and huge terminals of cells of 8x16 pixels.
void storm_resize(PtySession& pty, int i) {
  const int columns = 60 + (i * 37) % 120, rows = 20 + (i * 17) % 50;
  pty.resize(columns, rows, columns * 8, rows * 16);
}

// Whether the terminal was given back at the end: the normal screen after the last use
// of the alternate one, line wrap and the cursor on again.
bool restored(const std::string& out) {
  const std::size_t leave = out.rfind(kLeave);
  return out.find(kEnter) != std::string::npos && leave != std::string::npos &&
         leave > out.rfind(kEnter) && out.find("\x1b[?7h") != std::string::npos &&
         out.rfind("\x1b[?25h") != std::string::npos;
}

// Whether the terminal's settings are those it had before the program: line editing, echo,
// Ctrl-C as a signal, Enter as a line end, output processing, one key a read.
::testing::AssertionResult settings_restored(const PtySession& pty) {
  const std::optional<termios> now = pty.settings();
  if (!now) return ::testing::AssertionFailure() << "the terminal's settings cannot be read";
  const termios& start = pty.settings_at_start();
  const auto flags = [](const termios& t) {
    return std::array<tcflag_t, 4>{t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag};
  };
  if (flags(*now) != flags(start) || std::memcmp(now->c_cc, start.c_cc, sizeof start.c_cc) != 0) {
    return ::testing::AssertionFailure()
           << std::hex << "lflag " << now->c_lflag << " (was " << start.c_lflag << "), iflag "
           << now->c_iflag << " (was " << start.c_iflag << "), oflag " << now->c_oflag << " (was "
           << start.c_oflag << ")";
  }
  return ::testing::AssertionSuccess();
}

// The picture the virtual host shows at `at_ms` after the keys `keys` at 0.
Framebuffer virtual_picture(const std::string& keys, std::uint64_t at_ms) {
  return snapshot_at(at_ms, {{0, keys}}).picture;
}

TEST(TerminalPty, SixelFrameIsThePictureAndCtrlCAtTheMenuEndsWith255) {
  // A terminal of 80x30 cells of 8x16 pixels that says it shows sixel images: the picture
  // fills it at 640x480, pixel for pixel.
  PtyOptions o = options();
  make_sixel_terminal(o);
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
  make_sixel_terminal(o);
  PtySession pty(o);
  ASSERT_TRUE(pty.pump_until(kTitle, 5000));
  pty.type("8");
  pty.pump(2000);
  const long at_start = pty.resident_kb();
  ASSERT_GT(at_start, 0);
  for (int storm = 1; storm <= 2; ++storm) {
    for (int i = 0; i < 200; ++i) {
      storm_resize(pty, i);
      pty.pump(5);
    }
    pty.resize(80, 25, 640, 400);
    pty.pump(1500);
    // Before, each storm left 10 to 15 MB behind for good; now a few MB of the allocator's
    // stay at most, the same after every storm.
    EXPECT_LT(pty.resident_kb(), at_start + 6144) << "after storm " << storm;
  }
}

TEST(TerminalPty, KittyFramesAreSmallAndEachReplacesTheOneBeforeWithoutAGap) {
  PtyOptions o = options({"KITTY_WINDOW_ID=1"});
  o.env[0] = "TERM=xterm-kitty";
  o.columns = 100;
  o.rows = 30;
  o.pixel_width = 1000;
  o.pixel_height = 600;
  PtySession pty(o);
  ASSERT_TRUE(pty.pump_until(kTitle, 5000));
  const std::size_t at_saucer = pty.output().size();
  pty.type("8");
  // Three frames of the saucer, one each 1.4 s.
  std::vector<KittyCommand> commands;
  const auto frames = [&] {
    commands = decode_kitty(pty.output().substr(at_saucer));
    return std::count_if(commands.begin(), commands.end(),
                         [](const KittyCommand& c) { return c.keys.count("f") != 0; });
  };
  for (int tries = 0; tries < 100 && frames() < 3; ++tries) pty.pump(100);
  ASSERT_GE(frames(), 3);
  // The screen cleared of images once, then: a frame, the one before it deleted, a frame ...
  std::string shown, before;
  int with_saucer = 0;
  for (const KittyCommand& c : commands) {
    if (c.keys.count("f") != 0) {
      EXPECT_EQ(c.width, 640);
      EXPECT_EQ(c.height, 480);
      EXPECT_EQ(c.keys.at("c"), "80");  // 4:3 of 30 rows of cells of 10x20 pixels
      EXPECT_EQ(c.keys.at("r"), "30");
      EXPECT_LT(c.data_bytes, 16000u) << "a frame of the saucer should be a few KB";
      with_saucer += std::count(c.pixels.begin(), c.pixels.end(), 0x55FF55u) > 50;
      before = shown;
      shown = c.keys.at("i");
    } else {
      ASSERT_EQ(c.keys.at("a"), "d");
      if (shown.empty()) {
        EXPECT_EQ(c.keys.at("d"), "A");
      } else {
        EXPECT_EQ(c.keys.at("i"), before) << "the image shown was deleted";
      }
    }
  }
  // The first picture may come before the saucer is drawn.
  EXPECT_GE(with_saucer, frames() - 1);
  pty.type("\x03");
  EXPECT_EQ(pty.wait_exit(5000), 255);
}

TEST(TerminalPty, MemorySettlesThroughALongStormOfResizesAndNothingIsLost) {
  // 2,800 resizes at the saucer in sixel images, between small and huge terminals: the
  // memory after the last 200 is what it was after the first 200. Then the program ends
  // by itself, where a sanitizer build's leak checker finds anything it lost.
  PtyOptions o = options();
  if (kSanitized) {
    // Freed memory goes straight back to the sanitizer's allocator, which returns it to
    // the system, so that what stays is what the program holds.
    o.env.push_back("ASAN_OPTIONS=quarantine_size_mb=0:allocator_release_to_os_interval_ms=0");
  }
  make_sixel_terminal(o);
  PtySession pty(o);
  ASSERT_TRUE(pty.pump_until(kTitle, 5000));
  pty.type("8");
  pty.pump(1500);
  long after_first = 0;
  for (int storm = 1; storm <= 14; ++storm) {
    for (int i = 0; i < 200; ++i) {
      storm_resize(pty, i);
      pty.pump(2);
    }
    pty.resize(80, 25, 640, 400);
    pty.pump(storm == 1 || storm == 14 ? 1500 : 100);
    if (storm == 1) after_first = pty.resident_kb();
  }
  const long after_all = pty.resident_kb();
  std::printf("resident: %ld kB after 200 resizes, %ld kB after 2,800\n", after_first, after_all);
  ASSERT_GT(after_first, 0);
  EXPECT_LT(after_all, after_first + 2048)
      << after_first << " kB after 200, " << after_all << " kB after 2,800";
  pty.type("x");
  ASSERT_TRUE(pty.pump_until(kTitle, 5000, pty.output().size()));
  pty.type("q");
  ASSERT_TRUE(pty.pump_until("Выходите", 5000));
  pty.type("y");
  EXPECT_EQ(pty.wait_exit(10000), 0);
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
  // No more than that: the colour stays set from the first update, and each update is a
  // move to the digits, the digits and a short move back (a carriage return and a line
  // feed to the cursor below).
  EXPECT_EQ(later.find('m'), std::string::npos) << later;
  EXPECT_EQ(later.find("\x1b]"), std::string::npos) << "the title again: " << later;
  EXPECT_LE(later.size(), static_cast<std::size_t>(updates) * 15u) << later;
}

// The escape sequences in `out`, each with its numbers as "#" where it is one that takes
// numbers (private modes, "ESC [ ? 25 l", keep theirs: they say which mode).
std::vector<std::string> sequences(const std::string& out) {
  std::vector<std::string> found;
  for (std::size_t i = out.find('\x1b'); i != std::string::npos; i = out.find('\x1b', i + 1)) {
    if (i + 1 >= out.size()) break;
    if (out[i + 1] != '[') {
      found.push_back(out.substr(i, 2));
      continue;
    }
    std::size_t end = i + 2;
    while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E)) ++end;
    std::string sequence = out.substr(i, end + 1 - i);
    if (sequence.size() > 2 && sequence[2] != '?') {
      std::string numbered;
      for (char c : sequence) {
        if (c >= '0' && c <= '9') {
          if (numbered.back() != '#') numbered += '#';
        } else {
          numbered += c;
        }
      }
      sequence = numbered;
    }
    found.push_back(sequence);
    i = end;
  }
  return found;
}

TEST(TerminalPty, LinuxConsoleGetsOnlyItsFontsBlocksAndItsEntrysSequences) {
  // Every sequence the console's terminfo entry has, with numbers filled in.
  std::set<std::string> offered;
  unibi_term* linux_entry = unibi_from_term("linux");
  ASSERT_NE(linux_entry, nullptr);
  for (int cap = unibi_string_begin_ + 1; cap < unibi_string_end_; ++cap) {
    const char* format = unibi_get_str(linux_entry, static_cast<unibi_string>(cap));
    if (format == nullptr) continue;
    unibi_var_t params[9] = {};
    for (int k = 0; k < 9; ++k) params[k] = unibi_var_from_num(k + 1);
    char buffer[512];
    const std::size_t n = unibi_run(format, params, buffer, sizeof buffer);
    for (const std::string& s : sequences(std::string(buffer, std::min(n, sizeof buffer)))) {
      offered.insert(s);
    }
  }
  unibi_destroy(linux_entry);

  PtyOptions o = options();
  o.env = {"TERM=linux"};
  PtySession pty(o);
  ASSERT_TRUE(pty.pump_until(kTitle, 5000));
  pty.type("6");  // the word in large letters, in symbols
  pty.pump(5000);
  const std::size_t at_picture = pty.output().size();
  pty.type("x");
  ASSERT_TRUE(pty.pump_until(kTitle, 5000, at_picture));
  pty.type("\x03");
  EXPECT_EQ(pty.wait_exit(5000), 255);
  const std::string& out = pty.output();

  for (const std::string& s : sequences(out)) {
    EXPECT_TRUE(offered.contains(s)) << "not in linux's entry: " << ::testing::PrintToString(s);
  }
  // The picture in the blocks the console's font has, and nothing else of the block
  // elements, sextants or the like.
  const std::u32string allowed = U"▀▄█▌▐░▒▓";
  int blocks = 0;
  for (std::size_t i = 0; i < out.size();) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? c : c & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < out.size(); ++k) ch = (ch << 6) | (out[i + k] & 0x3F);
    i += static_cast<std::size_t>(length);
    if (allowed.find(ch) != std::u32string::npos) {
      ++blocks;
    } else {
      EXPECT_FALSE((ch >= 0x2580 && ch <= 0x259F) || (ch >= 0x25A0 && ch <= 0x25FF) ||
                   ch >= 0x1FB00)
          << "U+" << std::hex << static_cast<unsigned>(ch);
    }
  }
  EXPECT_GT(blocks, 20) << "the picture was not drawn in blocks";
}

// The background of each cell of a terminal of `columns` x `rows` after `out`, as a
// terminal that clears in the colour set shows it: -1 where it is the terminal's own,
// else 0xRRGGBB (the 16 colours as the VGA's).
std::vector<long> backgrounds(const std::string& out, int columns, int rows) {
  std::vector<long> cells(static_cast<std::size_t>(columns) * rows, -1);
  long bg = -1;
  int x = 0, y = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (c == '\r') {
      x = 0;
    } else if (c == '\n') {
      y = std::min(y + 1, rows - 1);
    } else if (c == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E)) ++end;
      if (end >= out.size()) break;
      std::vector<long> n;
      const std::string params = out.substr(i + 2, end - i - 2);
      for (std::size_t p = 0; p <= params.size();) {
        const std::size_t semi = std::min(params.find(';', p), params.size());
        n.push_back(std::atol(params.substr(p, semi - p).c_str()));
        p = semi + 1;
      }
      switch (out[end]) {
        case 'H':
          y = std::clamp(static_cast<int>(n[0]) - 1, 0, rows - 1);
          x = std::clamp(n.size() > 1 ? static_cast<int>(n[1]) - 1 : 0, 0, columns - 1);
          break;
        case 'G': x = std::clamp(static_cast<int>(n[0]) - 1, 0, columns - 1); break;
        case 'J': std::fill(cells.begin(), cells.end(), bg); break;
        case 'm':
          for (std::size_t k = 0; k < n.size(); ++k) {
            if (n[k] == 0) bg = -1;
            if (n[k] >= 40 && n[k] <= 47) bg = packed_rgb(kVgaPalette[ansi_colour(n[k] - 40)]);
            if (n[k] == 48 && k + 4 < n.size()) {
              bg = (n[k + 2] << 16) | (n[k + 3] << 8) | n[k + 4];
              k += 4;
            }
          }
          break;
        default: break;
      }
      i = end;
    } else if (static_cast<unsigned char>(c) >= 0x20 &&
               (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      cells[static_cast<std::size_t>(y) * columns + x] = bg;
      x = std::min(x + 1, columns - 1);
    }
  }
  return cells;
}

TEST(TerminalPty, AroundAPictureTheTerminalIsBlackWhateverItsOwnColours) {
  for (const char* colorterm : {"COLORTERM=truecolor", "COLORTERM="}) {
    PtyOptions o = options();
    o.env = {"TERM=xterm-256color", colorterm};
    o.columns = 100;  // the picture in symbols takes 67 of them
    PtySession pty(o);
    ASSERT_TRUE(pty.pump_until(kTitle, 5000)) << colorterm;
    pty.type("8");
    pty.pump(1500);
    const std::vector<long> cells = backgrounds(pty.output(), 100, 25);
    int own = 0;
    for (long bg : cells) own += bg != 0;
    EXPECT_EQ(own, 0) << colorterm << ": cells not black";
    pty.type("\x03");
    pty.wait_exit(5000);
  }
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
    kill(pty.pid(), c.sig);
    EXPECT_EQ(pty.wait_exit(3000), c.code) << c.sig;
    EXPECT_TRUE(restored(pty.output())) << c.sig;
    EXPECT_TRUE(settings_restored(pty)) << c.sig;
  }
}

TEST(TerminalPty, CpuTimeLimitEndsTheProgramWithTheTerminalGivenBack) {
  // `ulimit -t 2`, the soft and the hard limit at 2 s, would end the program by SIGKILL.
  // It burns CPU time drawing sixel images through resizes until SIGXCPU, a second
  // earlier, ends it, with the terminal given back.
  PtyOptions o = options();
  o.cpu_seconds = 2;
  make_sixel_terminal(o);
  PtySession pty(o);
  ASSERT_TRUE(pty.pump_until(kTitle, 5000));
  pty.type("8");
  std::optional<int> code;
  for (int i = 0; i < 4000 && !code; ++i) {
    storm_resize(pty, i);
    pty.pump(2);
    code = pty.wait_exit(0);
  }
  EXPECT_EQ(code, 128 + SIGXCPU);
  EXPECT_TRUE(restored(pty.output()));
  EXPECT_TRUE(settings_restored(pty));
}

TEST(TerminalPty, SettingsGivenBackOnEveryWayOutByKeys) {
  // The program's own ends: the exit question's yes and Esc, Ctrl-C in a graphics screen,
  // a graphics failure in the word animation (ended by a key, with 0).
  struct Step {
    std::string key;
    std::string then;  // what the program writes after it, before the next key
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {
      {"exit question, y", {{"q", "Выходите"}, {"y", ""}}, {}, 0},
      {"exit question, Esc", {{"q", "Выходите"}, {"\x1b", ""}}, {}, 0},
      {"Ctrl-C in the word animation", {{"6", "\x1b[2J"}, {"\x03", ""}}, {}, 255},
      {"no graphics in the word animation",
       {{"6", "Graphics hardware not detected"}, {" ", ""}},
       {"--no-graphics"},
       0},
  };
  for (const Case& c : cases) {
    PtyOptions o = options();
    o.args.insert(o.args.end(), c.args.begin(), c.args.end());
    PtySession pty(o);
    ASSERT_TRUE(pty.pump_until(kTitle, 5000)) << c.name;
    for (const Step& step : c.steps) {
      const std::size_t before = pty.output().size();
      pty.type(step.key);
      if (!step.then.empty()) {
        ASSERT_TRUE(pty.pump_until(step.then, 5000, before)) << c.name;
      }
    }
    EXPECT_EQ(pty.wait_exit(5000), c.code) << c.name;
    EXPECT_TRUE(restored(pty.output())) << c.name;
    EXPECT_TRUE(settings_restored(pty)) << c.name;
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

TEST(TerminalPty, ClosedTerminalEndsTheProgramAsAHangUp) {
  // The terminal closed with the program as its session leader, which gets the SIGHUP
  // itself, and under a leader of its own, as over SSH when the connection drops: the
  // program sees only the terminal hang up. Both end as SIGHUP ends a program, not as
  // the end of input.
  for (const bool under_leader : {false, true}) {
    SCOPED_TRACE(under_leader ? "under a leader" : "the leader itself");
    for (const char* key : {"", "6"}) {
      SCOPED_TRACE(*key != '\0' ? "in a graphics screen" : "at the menu");
      PtyOptions o = options();
      o.under_leader = under_leader;
      PtySession pty(o);
      ASSERT_TRUE(pty.pump_until(kTitle, 5000));
      if (*key != '\0') {
        const std::size_t before = pty.output().size();
        pty.type(key);
        ASSERT_TRUE(pty.pump_until("\x1b[?25l", 5000, before));
      }
      pty.hang_up();
      EXPECT_EQ(pty.wait_exit(3000), 128 + SIGHUP);
    }
  }
}

}  // namespace
}  // namespace glk::testing
