/*
 * Turns the arguments into a CommandLine in one pass from left to right, starting from the
 * defaults and overwriting them as options appear. Help, version and the first error end the pass
 * at once, so what follows them is never looked at. Of several options that set the same value,
 * the last one wins: --terminal followed by --window 800x600 asks for the window.
 */
#include "hosts/desktop/command_line.h"

#include <charconv>

namespace glk {
namespace {

// The largest window side asked for: as large as any display, and well inside what a surface
// can address.
constexpr int kMaxWindowSide = 16384;

// The whole text must be one decimal number from 1 to kMaxWindowSide. Empty text and overflow give
// an error from from_chars, and "600a" stops short of the end; "-5" parses but fails the range
// test.
std::optional<int> side(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > kMaxWindowSide) return std::nullopt;
  return value;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args, Language language) {
  const Messages& say = messages(language);
  CommandLine out;
  // Works on `out` by reference and returns a copy, so a caller can leave the parse with `return
  // fail(...)`.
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
      out.options.host = "terminal";
    } else if (arg == "--window" || arg.starts_with("--window=")) {
      std::string_view size;
      if (arg == "--window") {
        if (i + 1 >= args.size()) return fail(std::string(say.window_needs_size));
        // The next argument is taken as the size whatever it looks like, and advancing `i` keeps
        // the loop from reading it again as an option.
        size = args[++i];
      } else {
        // "--window=" is 9 characters long, so "--window=800x600" leaves "800x600".
        size = arg.substr(9);
      }
      const auto x = size.find('x');
      // The split is at the first 'x': "800x600x2" gives the height text "600x2", which side()
      // refuses.
      const auto w = x == std::string_view::npos ? std::nullopt : side(size.substr(0, x));
      const auto h = x == std::string_view::npos ? std::nullopt : side(size.substr(x + 1));
      if (!w || !h) {
        return fail(fill(say.window_wants_size, size));
      }
      out.options.host = "window";
      out.options.window_width = *w;
      out.options.window_height = *h;
    } else {
      return fail(fill(say.unknown_option, arg));
    }
  }
  return out;
}

std::string usage_text(Language language) { return std::string(messages(language).usage); }

std::string version_text(Language language) {
  return "glimmerletterkite " GLK_VERSION "\n" + std::string(messages(language).licence);
}

}  // namespace glk
