#include "hosts/desktop/command_line.h"

#include <charconv>

namespace glk {
namespace {

// The largest window side asked for: as large as any display, and well inside what a surface
// can address.
constexpr int kMaxWindowSide = 16384;

std::optional<int> side(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > kMaxWindowSide) return std::nullopt;
  return value;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args) {
  CommandLine out;
  const auto fail = [&out](std::string why) {
    out.action = CommandLine::Action::error;
    out.error = std::move(why);
    return out;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      out.action = CommandLine::Action::help;
      return out;
    }
    if (arg == "--version") {
      out.action = CommandLine::Action::version;
      return out;
    }
    if (arg == "--fullscreen") {
      out.options.fullscreen = true;
    } else if (arg == "--no-sound") {
      out.options.sound = false;
    } else if (arg == "--no-graphics") {
      out.options.graphics = false;
    } else if (arg == "--terminal") {
      out.options.place = DesktopOptions::Place::terminal;
    } else if (arg == "--window" || arg.starts_with("--window=")) {
      std::string_view size;
      if (arg == "--window") {
        if (i + 1 >= args.size()) return fail("--window needs a size, such as 1280x960");
        size = args[++i];
      } else {
        size = arg.substr(9);
      }
      const auto x = size.find('x');
      const auto w = x == std::string_view::npos ? std::nullopt : side(size.substr(0, x));
      const auto h = x == std::string_view::npos ? std::nullopt : side(size.substr(x + 1));
      if (!w || !h) {
        return fail("--window wants WIDTHxHEIGHT in pixels (1 to 16384 each), not '" +
                    std::string(size) + "'");
      }
      out.options.place = DesktopOptions::Place::window;
      out.options.window_width = *w;
      out.options.window_height = *h;
    } else {
      return fail("unknown option '" + std::string(arg) + "' (see --help)");
    }
  }
  return out;
}

// The Windows build has no terminal host, and Windows neither signals nor installs the
// program as Linux does: its help leaves those out.
#ifdef _WIN32
#define GLK_ON_LINUX(text)
#define GLK_ON_WINDOWS(text) text
#else
#define GLK_ON_LINUX(text) text
#define GLK_ON_WINDOWS(text)
#endif

std::string usage_text() {
  return R"(Usage: glimmerletterkite [OPTION]...
A DOS teaching program: a bilingual menu with a clock, a typed word jumping across the
screen in stroked fonts, a flying saucer, zooming texts and PC-speaker beeps.

Options:
  --fullscreen            start in full screen (Alt+Enter switches)
  --window WIDTHxHEIGHT   start in a window of that size
)" GLK_ON_LINUX(R"(  --terminal              run in this terminal instead of a window (without a
                          display the program runs in the terminal anyway)
)") R"(  --no-sound              open no sound device (key 0 still switches the sound field)
  --no-graphics           run as on a PC without a graphics adapter
  --help                  show this help and exit
  --version               show the version and exit

Keys at the menu:
  0 sound on/off   1-4 type a word   5 choose a font first   6 a ready example
  7, 9 "Windows" demonstrations   8 the flying saucer   H help (Space there: a hidden demo)
  E English   R Russian   Q or Esc exit (then Y or N)
)" GLK_ON_LINUX(
      R"(  Any key ends a graphics screen. Ctrl+Pause (Ctrl+C in a terminal) is Ctrl-Break.
  In a terminal: pictures as images where it shows sixel, kitty or iTerm2 images, else
  in coloured symbols; a terminal smaller than 80x25 gets a notice until it is larger.
)")
      GLK_ON_WINDOWS(R"(  Any key ends a graphics screen. Ctrl+Pause is Ctrl-Break.
)") R"(  In the window: Alt+Enter full screen, Ctrl+F5 screenshot, Ctrl+F7 start/stop a
  recording (both into the pictures folder, Glimmerletterkite/).

Exit codes:
)" GLK_ON_LINUX(
          R"(  0    the exit question answered yes, the window closed, the terminal's input ended,
       or graphics could not be opened for the word animation
  1    no window and no terminal to run in
)")
          GLK_ON_WINDOWS(
              R"(  0    the exit question answered yes, the window closed, or graphics could not be
       opened for the word animation
  1    no window could be opened
)") R"(  2    a wrong option
  255  Ctrl-Break
)" GLK_ON_LINUX(R"(  A signal such as SIGTERM or SIGHUP ends the program as that signal does, after the
  terminal is put back as it was.
)") R"(
Files: the display driver EGAVGA.BGI and the fonts TRIP.CHR, LITT.CHR, SANS.CHR,
GOTH.CHR, SCRI.CHR, SIMP.CHR, TSCR.CHR, LCOM.CHR and EURO.CHR are looked for in the
)" GLK_ON_LINUX(R"(current directory first, then in the program's data directory (beside the program in a
build tree, PREFIX/share/glimmerletterkite when installed).
)") GLK_ON_WINDOWS(R"(current directory first, then beside the program.
)");
}

std::string version_text() { return "glimmerletterkite " GLK_VERSION "\n"; }

}  // namespace glk
