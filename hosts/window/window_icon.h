#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>

namespace glk {

// The program's icon at 32, 48 and 64 pixels, rendered from packaging/glimmerletterkite.svg
// at build time, in the layout of X11's _NET_WM_ICON: width, height, then 0xAARRGGBB pixels
// row by row, for each size in turn. Empty (size 0) where the build had no rsvg-convert.
extern const std::uint32_t kWindowIcon[];
extern const std::size_t kWindowIconSize;

// Gives the window its icon, all three sizes, for the window manager and task bar (on X11;
// on Windows the window has the executable's own icon).
void set_window_icon(SDL_Window* window);

}  // namespace glk
