// glimmerletterkite-replay: runs the real program on the virtual host from a key script and
// shows what it showed at chosen virtual times (see `replay_usage`). The command line
// becomes a plan (tools/replay_plan.h), which `run_replay` carries out
// (tools/replay_run.h). The driver and font files are looked for in the current
// directory, then in the data directory (by default the program's own, found as the
// program finds it; --no-data-dir: none).
#include <iostream>
#include <string_view>
#include <vector>

#include "hosts/kit/capture_file.h"
#include "hosts/kit/data_directory.h"
#include "hosts/kit/messages.h"
#include "tools/replay_plan.h"
#include "tools/replay_run.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes as on Linux (LF line ends, UTF-8 text), which a console shows as text.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
#endif
  glk::remove_unfinished_captures_on_signals();  // Ctrl-C leaves no GIF cut short
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const glk::Language language = glk::language_from_environment();
  const glk::ReplayCommand command =
      glk::parse_replay_command(args, glk::program_data_directory(), language);
  switch (command.action) {
    case glk::ReplayCommand::Action::help: std::cout << glk::replay_usage(language); return 0;
    case glk::ReplayCommand::Action::version:
      std::cout << "glimmerletterkite-replay " GLK_VERSION "\n"
                << glk::messages(language).replay_licence;
#ifdef GLK_VIDEO
      std::cout << glk::messages(language).replay_video_licence;
#endif
      return 0;
    case glk::ReplayCommand::Action::error:
      std::cerr << "glimmerletterkite-replay: " << command.error << "\n"
                << glk::replay_usage(language);
      return 2;
    case glk::ReplayCommand::Action::run: break;
  }
    // How far a long run is, where someone watches standard error on a terminal.
#ifdef _WIN32
  const bool terminal = _isatty(_fileno(stderr)) != 0;
#else
  const bool terminal = isatty(STDERR_FILENO) != 0;
#endif
  return glk::run_replay(command.plan, language, terminal);
}
