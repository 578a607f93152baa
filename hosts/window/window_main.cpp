#include "hosts/window/window_main.h"

#include <cstdio>
#include <cstdlib>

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

int run_in_window(const DesktopOptions& options, const RunOptions& run) {
  std::string error;
  auto host = WindowHost::open(options, error);
  if (!host) {
    std::fprintf(stderr, "glimmerletterkite: cannot open a window (no display?): %s\n",
                 error.c_str());
    return 1;
  }
  const ProgramEnd end = run_program(*host, run);
  if (!end.message.empty()) {
    // The program ended on a failure line: say it where a terminal sees it too, and keep
    // the window with the line until the user has read it.
    std::fprintf(stderr, "glimmerletterkite: %s\n", end.message.c_str());
    host->hold();
  }
  host.reset();  // sound and window closed before the program ends
  return end.exit_code;
}

}  // namespace glk
