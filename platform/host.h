// The boundary between the program and the outside world. A host shows pictures, hands
// over key bytes, tells the time and sounds the speaker; the program never knows which
// host runs it (a window, a virtual one for tests, ...).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/framebuffer.h"
#include "platform/screen.h"

namespace glk {

struct TimeOfDay {
  std::uint16_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  bool operator==(const TimeOfDay&) const = default;
};

// Input the host has gathered. Key bytes are as a DOS keyboard service gives them: an
// extended key is the byte 0 followed by its scan code.
struct Input {
  std::deque<std::uint8_t> keys;
  bool break_pressed = false;   // Ctrl-Break
  bool quit_requested = false;  // the user closed the program's window
};

class Host {
 public:
  virtual ~Host() = default;

  // Hands the host the picture to show from now on; does not block. The host keeps its
  // own copy, so the caller may go on changing its screen.
  virtual void show_text(const TextScreen& screen) = 0;
  virtual void show_graphics(const Framebuffer& picture, const Palette& palette) = 0;
  // Whether this host can show the 640x480 graphics screen at all.
  virtual bool can_show_graphics() const = 0;

  // Milliseconds on a monotonic clock.
  virtual std::uint64_t now_ms() = 0;
  virtual TimeOfDay time_of_day() = 0;

  // Gathers input into `input` and blocks until `deadline_ms` on `now_ms`'s clock (no
  // deadline: no limit) or, when `until_input` is set, until some input has arrived,
  // whichever comes first. A deadline already past only gathers what is there. May
  // return early; callers check the clock themselves.
  virtual void wait(std::optional<std::uint64_t> deadline_ms, bool until_input, Input& input) = 0;

  // The speaker: a square wave of `hz` until `tone_off`; `bell` is a short beep.
  virtual void tone_on(unsigned hz) = 0;
  virtual void tone_off() = 0;
  virtual void bell() = 0;
};

}  // namespace glk
