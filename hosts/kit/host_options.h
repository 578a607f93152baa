// How a desktop host shows and sounds the program, as the user asked for it. None of it
// changes what the program does. The window and the terminal take it from here; the
// desktop program's command line fills it in.
#pragma once

namespace glk {

struct HostOptions {
  bool fullscreen = false;  // the window: the whole screen from the start
  int window_width = 0;     // the window's size; 0: the default size for the screen
  int window_height = 0;
  bool sound = true;     // false: no sound device is opened
  bool graphics = true;  // false: as on a PC without a graphics adapter
};

}  // namespace glk
