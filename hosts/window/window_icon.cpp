/*
 * Copies the built-in icon into an X11 window property, and leaves the window untouched when the
 * icon is empty or SDL runs on another window system.
 */
#include "hosts/window/window_icon.h"

#ifndef _WIN32
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>
#endif

namespace glk {

void set_window_icon([[maybe_unused]] SDL_Window* window) {
#ifndef _WIN32
  if (kWindowIconSize == 0) return;
  SDL_SysWMinfo info;
  // SDL reads this version first and fails the query without it.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  // Xlib takes a property of 32-bit items as an array of longs.
  const std::vector<unsigned long> items(kWindowIcon, kWindowIcon + kWindowIconSize);
  Display* const display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
  // Xlib only queues the change; this sends it now.
  XFlush(display);
#endif
}

}  // namespace glk
