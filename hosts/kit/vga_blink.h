// The blink rates of a VGA in text mode: the cursor blinks every 16 frames of its
// 70.086 Hz display, blinking characters every 32. A host that shows the text screen
// redraws with these phases, so every host blinks alike.
#pragma once

#include <cstdint>

namespace glk {

struct BlinkPhase {
  bool cursor_on = true;
  bool text_on = true;
  bool operator==(const BlinkPhase&) const = default;
};

// The phases at `ms` on a clock running since the display came on.
BlinkPhase blink_phase(std::uint64_t ms);
// The first moment after `ms` at which the blink phase changes.
std::uint64_t next_blink_change(std::uint64_t ms);
// The cursor's whole cycle, on and then off, in milliseconds: for a host that has its
// cursor blinked by something else (the web page animates it), in step with `blink_phase`.
double cursor_blink_cycle_ms();

}  // namespace glk
