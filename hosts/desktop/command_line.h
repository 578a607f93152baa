// The desktop program's command line. None of it changes what the program does; it picks
// the host (window or terminal) and how that host shows and sounds the program.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hosts/desktop/messages.h"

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

// The error line is in `language`.
CommandLine parse_command_line(std::span<const std::string_view> args,
                               Language language = Language::english);

// The text of --help.
std::string usage_text(Language language = Language::english);
// The text of --version: the version, then the licence.
std::string version_text(Language language = Language::english);

}  // namespace glk
