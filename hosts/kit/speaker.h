// The PC speaker on a sound device: what a host with a real sound device needs between the
// program's tone calls and the device. The device is opened at the first sound, not before,
// and closed after a second of silence, so that a sound server with nothing to play may
// suspend its output; a device that could not be opened, or that was lost (the sound server
// went away), is tried again at a later sound, at most once a second. No device at all: the
// speaker stays silent without a word. The device is opened and closed on a thread of the
// speaker's own, so that a sound server that hangs (stopped, or never answering) holds up
// only that thread, never the program's.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "hosts/kit/tone_generator.h"

namespace glk {

// What the speaker needs of a sound device: to play a tone generator's samples from
// opening to closing. The devices live in hosts/sound/, each in a library of its own.
// THREADING: `open` and `close` are called on the speaker's thread, one at a time, and may
// block for as long as their sound server does; `lost` on the program's, only while the
// device is open and neither of them runs; the destructor on either, after the last `close`.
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
  explicit Speaker(std::unique_ptr<SoundDevice> device);
  ~Speaker() { end(); }
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // `now`: the host's clock in milliseconds. None of them waits for a device: the first
  // sound asks for the device to be opened and returns; what the generator sounds once it
  // is open is heard from then on (a tone still on, not one that ended meanwhile).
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
  // Closes the device now, if it is open (or being opened), without waiting for it.
  void close();
  // Whether the device is open, or being opened, for the sounds asked for.
  bool open() const;

  // Closes the device and ends the speaker's thread, waiting for it at most `kEndWait`;
  // false when the device's open or close has not returned by then (its sound server hangs)
  // and the thread has been left to it, with the device, the generator and the library
  // they use: then the caller must not shut that library down under it. Nothing sounds
  // afterwards. The destructor does it too.
  bool end();
  // Blocks until the device has been opened or closed as asked (for tests, whose devices
  // answer at once; a host never needs to).
  void settle();

  // Longer than the word animation's silences, so that a stream of tones keeps the device.
  static constexpr std::uint64_t kCloseAfterMs = 1000;
  // The least time between two tries at opening the device.
  static constexpr std::uint64_t kRetryAfterMs = 1000;
  // How long the end waits for a device's open or close before leaving it to its thread:
  // long enough for a sound server that answers, short enough that a program ending feels
  // no wait.
  static constexpr std::chrono::milliseconds kEndWait{200};

 private:
  // What the speaker's thread shares with the program's, kept alive by both, so that a
  // thread left to a hung device frees it only once that device has let it go.
  struct Shared;
  // The speaker's thread: opens and closes the device as asked until asked to end, with the
  // device closed. It holds `shared` itself, so that when the speaker has left it to a
  // device that hangs, everything it uses stays until the device lets it go.
  static void run(std::shared_ptr<Shared> shared);

  // Opens the device for a sound starting now, unless it is open or was tried too lately.
  void make_ready(std::uint64_t now);
  // Takes in the outcome of an open that has failed since.
  void take_outcome();
  // Whether the open device has stopped playing by itself.
  bool lost() const;
  // Sets the generator's tone and tells the tap.
  void sound(unsigned hz, std::uint64_t now);

  std::shared_ptr<Shared> shared_;
  ToneGenerator& generator_;  // the shared one
  std::thread thread_;        // started at the first sound
  std::uint64_t serial_ = 0;  // the open asked for (numbered from 1), until closed; 0: none
  std::uint64_t last_serial_ = 0;
  std::uint64_t tried_at_ = 0;  // when the open asked for was asked for
  bool ended_ = false;          // `end` has been called
  bool left_ = false;           // ... and left the thread to a device that hangs
  bool sounding_ = false;       // a tone is on
  unsigned hz_ = 0;             // its frequency
  bool hushed_ = false;
  SpeakerTap* tap_ = nullptr;
  std::optional<std::uint64_t> failed_at_;  // the last try at opening, when it failed
  std::uint64_t check_at_ = 0;              // when `tick` looks again; 0: never
};

}  // namespace glk
