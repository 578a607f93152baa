// The boundary between the program and the outside world. A host shows pictures, reports
// key presses, tells the time and sounds the speaker; the program never knows which host
// runs it (a window, a terminal, a browser page, a virtual one for tests).
//
// A new host answers the ten calls of `Host`. What every host shares and may reuse (the
// wait loop, the mirror of the painted text screen, the typing queue, the renderers of the
// text screen and the picture, the blink rates, the tone generator, the mapping from typed
// text and PC keys to key bytes, the wall clock) is the host kit in `hosts/kit/`; its
// README says how to write a host. The PC's own rules stay below this line: the console
// keeps the 15-key keyboard buffer, the key bytes' meaning and the text screen; the
// graphics library keeps the picture. A host only shows, reports and sounds.
//
// THREADING: the program's one thread makes every call; every call but `wait` does its
// work and returns without waiting for time or input. A host's own threads (an audio callback)
// never call the program or the keyboard; what they share with the host's calls the host guards
// itself.
//
// EXCEPTIONS: the program ends by throwing `ProgramExit` from its own code. A host may end
// a run by throwing anything else out of `wait` (the virtual host's `ScriptEnded`); it
// passes through `run_program` to whoever started the run, after the speaker is silenced.
// No other call throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/activity.h"
#include "platform/framebuffer.h"
#include "platform/screen.h"

namespace glk {

struct TimeOfDay {
  std::uint16_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  bool operator==(const TimeOfDay&) const = default;
};

// Where a host puts what the user did while it waits. The console's keyboard implements
// it and applies the PC's rules: a key that finds 15 keys waiting is dropped with a beep.
class KeyboardInput {
 public:
  // What became of a key press: the buffer took it; it found the buffer full and was
  // dropped with a beep; or it ended a hold by Pause and was swallowed.
  enum class Press { taken, dropped, swallowed };
  // One key press, as a DOS keyboard gives it: a character's code page 866 byte or a
  // control byte, or the byte 0 followed by the key's scan code. No bytes: no key, dropped.
  virtual Press press(std::string_view key) = 0;
  // Ctrl-Break.
  virtual void press_break() = 0;
  // The Pause key alone: the program is held until the next key, which is swallowed.
  virtual void press_pause() = 0;
  // The user closed the program's window (or its terminal, or its page).
  virtual void request_quit() = 0;
  // Whether a key, a Ctrl-Break or a quit request waits to be taken.
  virtual bool has_input() const = 0;
  virtual bool quit_requested() const = 0;
  // Whether Pause holds the program.
  virtual bool paused() const = 0;
  // Whether a hold by Pause began or ended that the program has not seen yet. A wait ends
  // for it, as for a quit, so that the program stands still at once.
  virtual bool pause_changed() const = 0;
  // Whether the buffer holds all the keys it can.
  virtual bool full() const = 0;

 protected:
  ~KeyboardInput() = default;
};

class Host {
 public:
  virtual ~Host() = default;

  // Hands the host the screen to show from now on; does not block. The host keeps its
  // own copy, so the caller may go on changing its screen. The text screen blinks as a
  // VGA's does (its blinking cells and cursor), which the host keeps up while it waits.
  virtual void show_text(const TextScreen& screen) = 0;
  virtual void show_graphics(const Framebuffer& picture, const Palette& palette) = 0;
  // Whether this host can show the 640x480 graphics screen at all.
  virtual bool can_show_graphics() const = 0;

  // Milliseconds on a monotonic clock.
  virtual std::uint64_t now_ms() = 0;
  // The local time of day.
  virtual TimeOfDay time_of_day() = 0;

  // Reports input into `keyboard` and blocks until `deadline_ms` on `now_ms`'s clock (no
  // deadline: no limit) or, when `until_input` is set, until the keyboard has input,
  // whichever comes first; a quit request always ends the wait. A deadline already past
  // only gathers what is there. May return early: callers check the clock themselves.
  // While it blocks, a real host sleeps on its events and keeps what it shows up to date
  // (`hosts/kit/wait_loop.h` does all of it). Input reaches `keyboard` only from within
  // `wait`. The one call that may throw (see EXCEPTIONS above).
  virtual void wait(std::optional<std::uint64_t> deadline_ms, bool until_input,
                    KeyboardInput& keyboard) = 0;

  // What the program is doing, for the host's own chrome (a title, a status line), in
  // the program's language; never drawn into the screen. Does not block.
  virtual void show_status(const Status& status) = 0;

  // The speaker: a square wave of `hz` until `tone_off`; `bell` is a short beep.
  virtual void tone_on(unsigned hz) = 0;
  virtual void tone_off() = 0;
  virtual void bell() = 0;
};

}  // namespace glk
