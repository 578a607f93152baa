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

  // The sound's shape, for hosts that make it with other means (the web page's oscillator):
  // the square's level of full scale, the ramp at every start and stop, the low-pass that
  // rounds its edges; and the bell's pitch and length.
  static constexpr double kLevel = 0.25;
  static constexpr double kRampSeconds = 0.002;
  static constexpr double kSmoothingHz = 4000;
  static constexpr unsigned kBellHz = 800;
  static constexpr int kBellMs = 150;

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
