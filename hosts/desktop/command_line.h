// The desktop program's command line. None of it changes what the program does; it picks
// the host (window or terminal) and how that host shows and sounds the program.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hosts/kit/host_options.h"

namespace glk {

// Which host runs the program, and how it shows and sounds it.
struct DesktopOptions : HostOptions {
  enum class Place { automatic, window, terminal };
  // automatic: a window where there is a display, else the terminal when standard input
  // and output are one.
  Place place = Place::automatic;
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
