// The desktop program's command line. None of it changes what the program does; it picks
// the host (window or terminal) and how that host shows and sounds the program.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hosts/kit/host_options.h"
#include "hosts/kit/messages.h"

namespace glk {

// Which host runs the program, and how it shows and sounds it.
struct DesktopOptions : HostOptions {
  // The host asked for by name (--window, --terminal); none: the first of the build's
  // hosts that can run here (a window where there is a display, else the terminal when
  // standard input and output are one).
  std::string host;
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
