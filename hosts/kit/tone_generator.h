// The PC speaker as a sound: a square wave of the requested frequency, with the edges
// rounded and a 2 ms ramp at every start and stop, so tones come and go without clicks.
// Pure: a host's audio callback drains it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace glk {

class ToneGenerator {
 public:
  explicit ToneGenerator(int sample_rate) : sample_rate_(sample_rate) {}

  // THREADING: `set_tone`, `ring_bell` and `silent` are called from the program's thread,
  // `fill` and `fill_timed` from the audio thread; they share only the three atomics.
  // `hz` is held to 65535 at most; the time of the call is kept with it.
  void set_tone(unsigned hz);
  // The same at `at_us` of the steady clock (tests give their own times).
  void set_tone(unsigned hz, std::uint64_t at_us);
  // A short beep (the console's bell), sounded when no tone is on.
  void ring_bell(int ms) { bell_ms_.store(ms, std::memory_order_relaxed); }
  // THREADING: `set_sample_rate` and `restart` only while no audio thread calls `fill`
  // (before a device starts playing).
  void set_sample_rate(int rate) { sample_rate_ = rate; }
  // Forgets where the wave was, so that the next samples start from silence with the ramp.
  void restart();

  // Writes the next `count` samples, from -0.25 to 0.25; a tone asked for since the last
  // call starts (or stops) at the first of them.
  void fill(float* out, std::size_t count);
  // The same for a device that plays its buffers one after another at a steady pace, each
  // one after the time it took to play the one before: a tone asked for since the last
  // call starts where its time falls within the buffer's length before now. Its edges then
  // keep to the program's clock, not to the buffers', however long they are.
  void fill_timed(float* out, std::size_t count);
  // The same at `now_us` of the steady clock.
  void fill_timed(float* out, std::size_t count, std::uint64_t now_us);
  // For a device that tells how long its samples wait: `count` samples of which the first
  // is heard `delay_us` after `now_us`, and each tone asked for is heard `latency_us` after
  // it was asked for (later only when the device's own wait is longer than that).
  void fill_scheduled(float* out, std::size_t count, std::uint64_t now_us, std::uint64_t delay_us,
                      std::uint64_t latency_us);

  // Whether nothing is asked for and what was asked has faded out completely, so that the
  // host may stop the sound device until the next tone.
  bool silent() const {
    return (request_.load(std::memory_order_relaxed) & kHzMask) == 0 &&
           bell_ms_.load(std::memory_order_relaxed) == 0 && faded_.load(std::memory_order_acquire);
  }

  // The sound's shape, for hosts that make it with other means (the web page's oscillator):
  // the square's level of full scale, the ramp at every start and stop, the low-pass that
  // rounds its edges; and the bell's pitch and length.
  static constexpr double kLevel = 0.25;
  static constexpr double kRampSeconds = 0.002;
  static constexpr double kSmoothingHz = 4000;
  static constexpr unsigned kBellHz = 800;
  static constexpr int kBellMs = 150;

 private:
  // Writes the samples with `request` in effect from sample `from` on (from `count`: not in
  // this buffer, it stays to come).
  void fill_from(float* out, std::size_t count, std::size_t from, std::uint64_t request);

  // The frequency asked for in the low 16 bits, the steady clock's microseconds then above.
  static constexpr std::uint64_t kHzMask = 0xFFFF;
  std::atomic<std::uint64_t> request_{0};
  std::atomic<int> bell_ms_{0};
  std::atomic<bool> faded_{true};  // the last samples written were silence
  int sample_rate_;
  std::uint64_t applied_ = 0;  // audio-thread state from here on: the request in effect
  unsigned hz_ = 0;            // its frequency
  double phase_ = 0;
  double level_ = 0;
  double gain_ = 0;
  unsigned bell_samples_ = 0;
};

}  // namespace glk
