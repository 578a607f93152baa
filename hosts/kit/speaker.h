// The PC speaker on a sound device: what a host with a real sound device needs between the
// program's tone calls and the device. The device is opened at the first sound, not before,
// and closed after a second of silence, so that a sound server with nothing to play may
// suspend its output; a device that could not be opened, or that was lost (the sound server
// went away), is tried again at a later sound, at most once a second. No device at all: the
// speaker stays silent without a word.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "hosts/kit/tone_generator.h"

namespace glk {

// What the speaker needs of a sound device: to play a tone generator's samples from
// opening to closing. The devices live in hosts/sound/, each in a library of its own.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Opens the device and has it play `source` from now on (after setting its sample rate
  // there). False when there is no device; a missing sound server fails at once.
  virtual bool open(ToneGenerator& source) = 0;
  // Stops playing and closes the device; once it returns, `source` is read no more.
  virtual void close() = 0;
  // Whether the open device has stopped playing by itself (its sound server went away).
  virtual bool lost() const = 0;
};

// What else hears the speaker, a recording of it: each change of what it sounds, with the
// moment on the clock the speaker is given.
class SpeakerTap {
 public:
  virtual void tone(unsigned hz, std::uint64_t now) = 0;  // 0: silence from now on
  virtual void bell(std::uint64_t now) = 0;

 protected:
  ~SpeakerTap() = default;
};

class Speaker {
 public:
  // `device` null: nothing is ever opened and the speaker stays silent.
  explicit Speaker(std::unique_ptr<SoundDevice> device) : device_(std::move(device)) {}
  ~Speaker() { close(); }
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // `now`: the host's clock in milliseconds. None of them waits for a device.
  void tone_on(unsigned hz, std::uint64_t now);
  void tone_off(std::uint64_t now);
  void bell(std::uint64_t now);
  // Fast-forward's silence: while hushed, tones and bells are asked for without being heard,
  // and a tone sounding stops; once no longer hushed, a tone the program left on sounds.
  void hush(bool on, std::uint64_t now);

  // From now on tells `tap` (null: nobody) what the speaker sounds, from the tone it sounds
  // at `now`; a hushed speaker tells silence.
  void set_tap(SpeakerTap* tap, std::uint64_t now);

  // Closes the device once the speaker has been silent for `kCloseAfterMs`.
  void tick(std::uint64_t now);
  // When `tick` has something to do, if ever.
  std::optional<std::uint64_t> next_check() const;
  // Closes the device now, if it is open.
  void close();
  // Whether the device is open.
  bool open() const { return open_; }

  // Longer than the word animation's silences, so that a stream of tones keeps the device.
  static constexpr std::uint64_t kCloseAfterMs = 1000;
  // The least time between two tries at opening the device.
  static constexpr std::uint64_t kRetryAfterMs = 1000;

 private:
  // Opens the device for a sound starting now, unless it is open or was tried too lately.
  void make_ready(std::uint64_t now);
  // Sets the generator's tone and tells the tap.
  void sound(unsigned hz, std::uint64_t now);

  std::unique_ptr<SoundDevice> device_;
  ToneGenerator generator_{48000};
  bool open_ = false;
  bool sounding_ = false;  // a tone is on
  unsigned hz_ = 0;        // its frequency
  bool hushed_ = false;
  SpeakerTap* tap_ = nullptr;
  std::optional<std::uint64_t> failed_at_;  // the last try at opening, when it failed
  std::uint64_t check_at_ = 0;              // when `tick` looks again; 0: never
};

}  // namespace glk
