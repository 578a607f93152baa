#include "hosts/kit/vga_blink.h"

namespace glk {
namespace {

// Frames of the VGA's 70.086 Hz display since the clock's start.
std::uint64_t frames(std::uint64_t ms) { return ms * 70086 / 1000000; }

}  // namespace

BlinkPhase blink_phase(std::uint64_t ms) {
  const std::uint64_t f = frames(ms);
  return {(f / 8) % 2 == 0, (f / 16) % 2 == 0};
}

std::uint64_t next_blink_change(std::uint64_t ms) {
  // The phases change every 8 frames: find the first millisecond of the next 8-frame run.
  const std::uint64_t next = (frames(ms) / 8 + 1) * 8;
  return (next * 1000000 + 70085) / 70086;
}

double cursor_blink_cycle_ms() { return 16 * 1000000.0 / 70086; }

}  // namespace glk
