// Opening and closing graphics mode, shared by every graphics screen.
#pragma once

#include <string>

namespace glk {

struct GraphicsOpening {
  bool open = false;
  std::string failure_line;  // what was written on the text screen when not open
  explicit operator bool() const { return open; }
};

// Opens graphics mode; on failure writes the library's message as a line on the text
// screen and says so.
GraphicsOpening open_graphics_screen();
// Reads the key that ended the screen (both bytes of an extended key) and closes graphics
// mode.
void close_graphics_screen();

}  // namespace glk
