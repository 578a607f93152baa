#include "hosts/window/window_main.h"

#include <cstdlib>

#include "hosts/kit/run_end.h"
#include "hosts/window/window_host.h"

namespace glk {

bool display_available() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

int run_in_window(const HostOptions& options, const RunOptions& run) {
  std::string error;
  auto host = WindowHost::open(options, error);
  if (!host) {
    say_on_stderr("cannot open a window (no display?): " + error);
    return 1;
  }
  const ProgramEnd end = run_program(*host, run);
  // A failure line the program ended on stays in the window until the user has read it.
  if (report_run_end(end.message)) host->hold(end.message);
  host.reset();  // sound and window closed before the program ends
  return end.exit_code;
}

}  // namespace glk
