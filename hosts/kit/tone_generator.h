// The PC speaker as a sound: a square wave of the requested frequency, with the edges
// rounded and a 2 ms ramp at every start and stop, so tones come and go without clicks.
// Pure: a host's audio callback drains it.
#pragma once

#include <atomic>
#include <cstddef>

namespace glk {

class ToneGenerator {
 public:
  explicit ToneGenerator(int sample_rate) : sample_rate_(sample_rate) {}

  // THREADING: `set_tone`, `ring_bell` and `silent` are called from the program's thread,
  // `fill` from the audio thread; they share only the three atomics.
  void set_tone(unsigned hz) { hz_.store(hz, std::memory_order_relaxed); }
  // A short beep (the console's bell), sounded when no tone is on.
  void ring_bell(int ms) { bell_ms_.store(ms, std::memory_order_relaxed); }
  void set_sample_rate(int rate) { sample_rate_ = rate; }

  // Writes the next `count` samples, from -0.25 to 0.25.
  void fill(float* out, std::size_t count);

  // Whether nothing is asked for and what was asked has faded out completely, so that the
  // host may stop the sound device until the next tone.
  bool silent() const {
    return hz_.load(std::memory_order_relaxed) == 0 &&
           bell_ms_.load(std::memory_order_relaxed) == 0 && faded_.load(std::memory_order_acquire);
  }

  static constexpr unsigned kBellHz = 800;

 private:
  std::atomic<unsigned> hz_{0};
  std::atomic<int> bell_ms_{0};
  std::atomic<bool> faded_{true};  // the last samples written were silence
  int sample_rate_;
  double phase_ = 0;  // audio-thread state from here on
  double level_ = 0;
  double gain_ = 0;
  unsigned bell_samples_ = 0;
};

}  // namespace glk
