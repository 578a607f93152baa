// Asks a window to close as a window manager would: a WM_DELETE_WINDOW message to the
// first top-level window whose name is the argument, alone or followed by a space and more
// (what the window is doing). Exits 1 when there is no such window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A window may go away between finding it and writing to it; that is no failure here.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

// The window's name: _NET_WM_NAME (UTF-8), else WM_NAME when it is plain text.
std::string name_of(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  if (XGetWindowProperty(display, window, net_wm_name, 0, 1024, False, AnyPropertyType, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 8) {
    name.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  if (!name.empty()) return name;
  char* window_name = nullptr;
  if (XFetchName(display, window, &window_name) != 0 && window_name != nullptr) {
    name = window_name;
    XFree(window_name);
  }
  return name;
}

Window find(Display* display, Window window, const std::string& name) {
  const std::string window_name = name_of(display, window);
  if (window_name.compare(0, name.size(), name) == 0 &&
      (window_name.size() == name.size() || window_name[name.size()] == ' ')) {
    return window;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && found == 0; ++i) found = find(display, children[i], name);
    if (children != nullptr) XFree(children);
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x11_close WINDOW_NAME\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  XSetErrorHandler(ignore_errors);
  const Window window = find(display, DefaultRootWindow(display), argv[1]);
  if (window == 0) return 1;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XCloseDisplay(display);
  return 0;
}
