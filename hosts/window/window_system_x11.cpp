// The window system on Linux: X11 (or Wayland through SDL, where none of this is needed).
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

#include <cstdlib>

#include "hosts/window/window_system.h"

namespace glk::window_system {
namespace {

// SDL wakes its own event wait by sending an event to the program's window over a second
// display connection. When the window is closed during such a wait, that event can reach
// the X server after the window is gone, and Xlib's default error handler would then end
// the program with exit code 1. That one error is harmless; every other goes on to the
// handler that was there before.
XErrorHandler g_previous_x_error_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous_x_error_handler != nullptr ? g_previous_x_error_handler(display, error) : 0;
}

// The X display and window of `window`, if it is on X.
bool x11_of(SDL_Window* window, Display*& display, ::Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

}  // namespace

void before_sdl_starts(bool driver_asked) {
  // SDL sets a handler of its own on top, and puts back the one it found when it shuts
  // down, before it closes its display connections.
  g_previous_x_error_handler = XSetErrorHandler(on_x_error);
  // With only an X display there is no point in trying the others (and their messages).
  if (!driver_asked && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
}

void after_sdl_started() {}

bool is_break(const SDL_Event&) { return false; }

bool without_window_manager(SDL_Window* window) {
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!x11_of(window, display, xwindow)) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return !found;
}

// SDL gives X the title through the C library's locale, in which the program (which keeps
// the "C" locale) loses every character outside ASCII; the title is therefore set again
// here: as UTF-8 for window managers and tools that read _NET_WM_NAME, and as compound text
// for those that read only WM_NAME.
void set_title(SDL_Window* window, const std::string& utf8) {
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!x11_of(window, display, xwindow)) return;
  const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const int length = static_cast<int>(utf8.size());
  for (const char* name : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
    XChangeProperty(display, xwindow, XInternAtom(display, name, False), utf8_string, 8,
                    PropModeReplace, bytes, length);
  }
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty property{};
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) >= Success) {
    XSetWMName(display, xwindow, &property);
    XFree(property.value);
  }
  XFlush(display);
}

}  // namespace glk::window_system
