// Opening and closing graphics mode, shared by every graphics screen.
#pragma once

namespace glk {

// Opens graphics mode; on failure writes the library's message as a line on the text
// screen and gives false.
bool open_graphics_screen();
// Reads the key that ended the screen (both bytes of an extended key) and closes graphics
// mode.
void close_graphics_screen();

}  // namespace glk
