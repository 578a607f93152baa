// What the window host needs of the window system beneath SDL, where SDL leaves it out:
// one file a system (window_system_x11.cpp, window_system_win32.cpp), picked by the
// build, so that window_host.cpp is SDL alone. Another SDL-based host (SDL3, a
// framebuffer) would answer these too, or leave them out.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace glk::window_system {

// Before SDL starts (`driver_asked`: SDL_VIDEODRIVER names a video driver): the system's
// hints and handlers.
void before_sdl_starts(bool driver_asked);
// Once SDL has started.
void after_sdl_started();
// Whether `event` is a Ctrl-Break the system reported apart from SDL's key events.
bool is_break(const SDL_Event& event);
// Whether no window manager acts on a request for full screen.
bool without_window_manager(SDL_Window* window);
// Gives the system the title SDL was just given, where SDL loses some of it.
void set_title(SDL_Window* window, const std::string& utf8);

}  // namespace glk::window_system
