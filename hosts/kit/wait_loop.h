// The wait of a real host, written once: hand over what the user did, bring what is shown
// up to date, return on input, a quit or the deadline, else sleep until the earliest of
// the deadline and the host's own next wake-up (a blink, a timer) or an event, and round
// again. A host gives only the answers below; `Host::wait` then is `wait_loop(*this, ...)`.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host.h"

namespace glk {

class WaitAnswers {
 public:
  // The clock of the deadlines: `Host::now_ms`.
  virtual std::uint64_t now_ms() = 0;
  // Hands `keyboard` what the user did since the last look (keys, Ctrl-Break, a closed
  // window); never blocks.
  virtual void pump(KeyboardInput& keyboard) = 0;
  // Brings what the host shows up to date at `now`, where it needs it. Gives false when it
  // finds its outside world gone (a terminal hung up): the wait ends as on a quit.
  virtual bool paint(std::uint64_t now) = 0;
  // When the host must look again besides the deadline: the next blink of what it shows,
  // a timer of its own; nothing when it waits only for events.
  virtual std::optional<std::uint64_t> next_wake(std::uint64_t now) = 0;
  // Sleeps until `wake` on the same clock or until an event arrives, whichever is first;
  // `for_deadline` says `wake` is the wait's deadline, for a host that sleeps the last
  // stretch to it precisely. May return early.
  virtual void sleep_until(std::uint64_t now, std::uint64_t wake, bool for_deadline) = 0;

 protected:
  ~WaitAnswers() = default;
};

// How long a wait without a deadline sleeps at most before it looks again.
inline constexpr std::uint64_t kLongestSleepMs = 60000;

// `Host::wait` on a host that answers `host`: returns once `keyboard` has input (with
// `until_input`), a quit is requested, or `deadline_ms` has come.
void wait_loop(WaitAnswers& host, std::optional<std::uint64_t> deadline_ms, bool until_input,
               KeyboardInput& keyboard);

}  // namespace glk
