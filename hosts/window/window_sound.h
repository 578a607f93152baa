// The window's speaker: the kit's tone generator played on SDL's sound device, if there is
// one. The device is looked for only when first needed, since looking can take a while
// where there is none; without one the program runs silently.
#pragma once

#include <cstdint>
#include <optional>

#include "hosts/kit/tone_generator.h"

namespace glk {

class WindowSound {
 public:
  // `wanted` false: no device is ever opened.
  explicit WindowSound(bool wanted) : wanted_(wanted) {}
  ~WindowSound() { close(); }
  WindowSound(const WindowSound&) = delete;
  WindowSound& operator=(const WindowSound&) = delete;

  // Looks for the sound device, once, when sound is wanted.
  void open_once(std::uint64_t now);
  // Closes the device, if one is open.
  void close();

  void tone_on(unsigned hz, std::uint64_t now);
  void tone_off(std::uint64_t now);
  void bell(std::uint64_t now);

  // Lets the audio thread sleep once the speaker has gone quiet, at `next_check`.
  void rest_if_silent(std::uint64_t now);
  // When to look at the speaker again to see whether it has gone quiet, if at all.
  std::optional<std::uint64_t> next_check() const;

 private:
  // The audio thread sleeps while the speaker is silent, and wakes for the next sound.
  void wake();

  bool wanted_;
  bool tried_ = false;
  std::uint32_t device_ = 0;
  bool resting_ = false;          // the audio thread is held asleep
  std::uint64_t check_at_ = 0;    // when to see whether the speaker has gone quiet; 0: never
  ToneGenerator speaker_{48000};  // drained by SDL's audio thread
};

}  // namespace glk
