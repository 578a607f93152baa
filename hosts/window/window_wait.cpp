#include "hosts/window/window_wait.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace glk {

namespace {
// Whether the window system's queue may hold a message SDL has not pumped: cleared by a
// sleep that timed out with none arriving, set by one that a message ended. A message that
// comes while the program is awake is pumped at its next sleep, which ends at once for
// it. (One window host a program.)
bool g_messages_may_wait = true;
#ifdef _WIN32
HWND g_pointer_tracked = nullptr;  // a window SDL may have asked to track the pointer for
#endif
}  // namespace

void note_window_message([[maybe_unused]] void* window, [[maybe_unused]] unsigned int message) {
#ifdef _WIN32
  if (message == WM_MOUSEMOVE) g_pointer_tracked = static_cast<HWND>(window);
#endif
}

bool window_messages_may_wait() { return g_messages_may_wait; }

void wait_for_window_event(int timeout_ms, std::optional<SDL_Event>& woken_by) {
#ifdef _WIN32
  // Events SDL has queued already (from its last pumping) end the sleep at once; new
  // messages end it as they arrive. The caller pumps SDL's queue next.
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    g_messages_may_wait = true;
    return;
  }
  if (g_pointer_tracked != nullptr) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_LEAVE, g_pointer_tracked, 0};
    TrackMouseEvent(&track);
    g_pointer_tracked = nullptr;
  }
  g_messages_may_wait =
      MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(timeout_ms), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE) != WAIT_TIMEOUT;
  (void)woken_by;
#else
  // X11's events arrive on a socket, which SDL sleeps on.
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) woken_by = event;
#endif
}

}  // namespace glk
