/*
 * Repeats pump, paint, test and sleep until a reason to return appears; the tests follow the pump,
 * so even a deadline already past gets one look at the input.
 */
#include "hosts/kit/wait_loop.h"

#include <algorithm>

namespace glk {

void wait_loop(WaitAnswers& host, std::optional<std::uint64_t> deadline_ms, bool until_input,
               KeyboardInput& keyboard) {
  for (;;) {
    host.pump(keyboard);
    if (!host.paint(host.now_ms()) && !keyboard.quit_requested()) keyboard.request_quit();
    if ((until_input && keyboard.has_input()) || keyboard.quit_requested() ||
        keyboard.pause_changed()) {
      return;
    }
    const std::uint64_t now = host.now_ms();
    if (deadline_ms && now >= *deadline_ms) return;
    std::uint64_t wake = deadline_ms.value_or(now + kLongestSleepMs);
    if (const auto own = host.next_wake(now)) wake = std::min(wake, *own);
    // A host wake-up that ties with the deadline still counts as the deadline.
    host.sleep_until(now, wake, deadline_ms && wake == *deadline_ms);
  }
}

}  // namespace glk
