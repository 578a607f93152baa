// The window system on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "hosts/window/window_system.h"
#include "hosts/window/window_wait.h"

namespace glk::window_system {
namespace {

// Windows gives Ctrl+Pause as a key of its own, VK_CANCEL, which SDL reports as another key
// (NumLock, under Wine) or not at all; it is taken from the window's messages instead, and
// comes back as an event of the program's own.
Uint32 g_break_event = 0;

void SDLCALL watch_for_break(void*, void* window, unsigned int message, Uint64 key, Sint64) {
  note_window_message(window, message);
  if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && key == VK_CANCEL) {
    SDL_Event event{};
    event.type = g_break_event;
    SDL_PushEvent(&event);
  }
}

}  // namespace

// SDL would raise the system's timer resolution to 1 ms for as long as it runs, which makes
// the whole machine wake 1000 times a second; the program keeps Windows' own.
void before_sdl_starts(bool) { SDL_SetHint(SDL_HINT_TIMER_RESOLUTION, "0"); }

void after_sdl_started() {
  if (g_break_event == 0) g_break_event = SDL_RegisterEvents(1);
  SDL_SetWindowsMessageHook(watch_for_break, nullptr);
}

bool is_break(const SDL_Event& event) { return g_break_event != 0 && event.type == g_break_event; }

// Windows always has a window manager.
bool without_window_manager(SDL_Window*) { return false; }

// SDL gives Windows the title as it is.
void set_title(SDL_Window*, const std::string&) {}

}  // namespace glk::window_system
