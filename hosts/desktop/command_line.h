// The desktop program's command line. None of it changes what the program does; it picks
// the host (window or terminal) and how that host shows and sounds the program.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace glk {

struct DesktopOptions {
  enum class Place { automatic, window, terminal };
  // automatic: a window where there is a display, else the terminal when standard input
  // and output are one.
  Place place = Place::automatic;
  bool fullscreen = false;
  int window_width = 0;  // 0: the default size for the screen
  int window_height = 0;
  bool sound = true;     // false: no sound device is opened
  bool graphics = true;  // false: as on a PC without a graphics adapter
};

struct CommandLine {
  enum class Action { run, help, version, error };
  Action action = Action::run;
  DesktopOptions options;
  std::string error;  // for `error`: one line saying what is wrong
};

CommandLine parse_command_line(std::span<const std::string_view> args);

// The text of --help.
std::string usage_text();
// The text of --version.
std::string version_text();

}  // namespace glk
