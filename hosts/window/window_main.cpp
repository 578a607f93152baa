#include "hosts/window/window_main.h"

#include <cstdlib>

#include "hosts/kit/messages.h"
#include "hosts/kit/run_end.h"
#include "hosts/window/window_host.h"

namespace glk {

bool display_available() {
#ifdef _WIN32
  return true;  // a Windows program always has the desktop
#else
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
#endif
}

std::string window_unusable_reason() {
  return display_available() ? std::string()
                             : "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

const HostEntry window_host_entry{"window", window_unusable_reason, run_in_window};

int run_in_window(const HostOptions& options, const RunOptions& run, std::string_view no_terminal) {
  std::string error;
  auto host = WindowHost::open(options, error);
  if (!host) {
    const Language language = language_from_environment();
    const Messages& say = messages(language);
    const std::string line = no_terminal.empty()
                                 ? fill(say.cannot_open_window, host_reason(error, language))
                                 : fill(say.no_window_nor_terminal, host_reason(error, language),
                                        host_reason(no_terminal, language));
    say_on_stderr(line);
    return 1;
  }
  const ProgramEnd end = run_program(*host, run);
  // A failure line the program ended on stays in the window until the user has read it.
  if (report_run_end(end.message)) host->hold(end.message);
  host.reset();  // sound and window closed before the program ends
  return end.exit_code;
}

}  // namespace glk
