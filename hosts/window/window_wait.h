#pragma once

#include <SDL2/SDL.h>

#include <optional>

namespace glk {

// Sleeps until the window may have an event or `timeout_ms` have passed; an event taken
// from SDL's queue while waiting is left in `woken_by`. On Windows the sleep is one wait
// on the thread's message queue: SDL_WaitEventTimeout would make and kill a timer and pump
// the queue for every sleep, each a round trip to the window system (under Wine, to its
// server), which for a program at rest are most of its wake-ups.
void wait_for_window_event(int timeout_ms, std::optional<SDL_Event>& woken_by);

// Takes SDL's events to `handle`: all of them, pumping the window system's queue, unless
// the last sleep ended with no message arriving (on Windows), when only those SDL had
// queued already are taken: pumping an empty queue is again a round trip for nothing. A
// message arriving meanwhile ends the next sleep at once.
template <typename Handle>
void take_window_events(Handle&& handle);
bool window_messages_may_wait();

// Called with each message SDL takes from Windows' queue (its message hook). A pointer
// moving over the window makes SDL ask Windows to tell when it leaves, which Wine does by
// looking where the pointer is several times a second for as long as it stays: the program
// uses no pointer, so the next sleep cancels that.
void note_window_message(void* window, unsigned int message);

template <typename Handle>
void take_window_events(Handle&& handle) {
  SDL_Event event;
  if (window_messages_may_wait()) {
    while (SDL_PollEvent(&event) != 0) handle(event);
  } else {
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
      handle(event);
  }
}

}  // namespace glk
