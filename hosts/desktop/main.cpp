// glimmerletterkite: the program on a desktop, in a window, or (on Linux) in a terminal where
// there is no display.
#include <cstdio>
#include <string>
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
#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// A Windows desktop program has no console of its own, so what it writes goes nowhere. Started
// from cmd or PowerShell, its --help, --version and error lines go to that console instead;
// output already sent elsewhere (a file, a pipe) stays there.
void write_to_parent_console() {
  const auto usable = [](DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
  };
  const bool out = usable(STD_OUTPUT_HANDLE), err = usable(STD_ERROR_HANDLE);
  if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out && std::freopen("CONOUT$", "w", stdout) != nullptr)
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (!err) std::freopen("CONOUT$", "w", stderr);
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  write_to_parent_console();
#endif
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
  // A build with one host only runs that one.
#if defined(GLK_WINDOW_HOST) && defined(GLK_TERMINAL_HOST)
  using Place = glk::DesktopOptions::Place;
  const Place place = command.options.place;
#if GLK_TERMINAL_HOST
  if (place == Place::terminal) return glk::run_in_terminal(command.options, run);
  if (place == Place::automatic && !glk::display_available()) {
    // No display: the terminal, if it can be used; else both reasons.
    const std::string no_terminal = glk::terminal_unusable_reason();
    if (no_terminal.empty()) return glk::run_in_terminal(command.options, run);
    return glk::run_in_window(command.options, run, no_terminal);
  }
#else
  if (place == Place::terminal) {
    glk::say_on_stderr(std::string(glk::messages(language).no_terminal_host));
    return 1;
  }
#endif
  return glk::run_in_window(command.options, run);
#elif defined(GLK_WINDOW_HOST)
  if (command.options.place == glk::DesktopOptions::Place::terminal) {
    glk::say_on_stderr(std::string(glk::messages(language).no_terminal_host));
    return 1;
  }
  return glk::run_in_window(command.options, run);
#else
  return glk::run_in_terminal(command.options, run);
#endif
}
