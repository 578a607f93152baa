// glimmerletterkite: the program on a Linux desktop, in a window, or in a terminal where
// there is no display.
#include <cstdio>
#include <string_view>
#include <vector>

#include "hosts/desktop/command_line.h"
#include "hosts/kit/data_directory.h"
#include "hosts/kit/run_end.h"
#ifdef GLK_TERMINAL_HOST
#include "hosts/terminal/terminal_main.h"
#endif
#ifdef GLK_WINDOW_HOST
#include "hosts/window/window_main.h"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const glk::Language language = glk::language_from_environment();
  const glk::CommandLine command = glk::parse_command_line(args, language);
  switch (command.action) {
    case glk::CommandLine::Action::help:
      std::fputs(glk::usage_text(language).c_str(), stdout);
      return 0;
    case glk::CommandLine::Action::version:
      std::fputs(glk::version_text(language).c_str(), stdout);
      return 0;
    case glk::CommandLine::Action::error: glk::say_on_stderr(command.error); return 2;
    case glk::CommandLine::Action::run: break;
  }
  const glk::RunOptions run{glk::program_data_directory()};
  // A build with one host only runs that one.
#if defined(GLK_WINDOW_HOST) && defined(GLK_TERMINAL_HOST)
  using Place = glk::DesktopOptions::Place;
  const Place place = command.options.place;
  if (place == Place::terminal ||
      (place == Place::automatic && !glk::display_available() && glk::terminal_available())) {
    return glk::run_in_terminal(command.options, run);
  }
  return glk::run_in_window(command.options, run);
#elif defined(GLK_WINDOW_HOST)
  return glk::run_in_window(command.options, run);
#else
  return glk::run_in_terminal(command.options, run);
#endif
}
