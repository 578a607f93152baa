// glimmerletterkite: the program on a desktop, on the first of the build's hosts that can
// run here (a window, or on Linux a terminal where there is no display) or the one asked for.
#include <cstdio>
#include <string_view>
#include <vector>

#include "hosts/desktop/command_line.h"
#include "hosts/desktop/host_choice.h"
#include "hosts/desktop/parent_console.h"
#include "hosts/kit/data_directory.h"
#include "hosts/kit/run_end.h"

int main(int argc, char** argv) {
  glk::write_to_parent_console();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const glk::Language language = glk::language_from_environment();
  const glk::CommandLine command = glk::parse_command_line(args, language);
  switch (command.action) {
    case glk::CommandLine::Action::help:
      glk::write_text(stdout, glk::usage_text(language));
      return 0;
    case glk::CommandLine::Action::version:
      glk::write_text(stdout, glk::version_text(language));
      return 0;
    case glk::CommandLine::Action::error: glk::say_on_stderr(command.error); return 2;
    case glk::CommandLine::Action::run: break;
  }
  const glk::RunOptions run{glk::program_data_directory()};
  return glk::run_on_desktop(command.options, run, glk::desktop_hosts(), language);
}
