#include "hosts/kit/tone_generator.h"

#include <algorithm>
#include <cmath>

namespace glk {

void ToneGenerator::fill(float* out, std::size_t count) {
  const unsigned hz = hz_.load(std::memory_order_relaxed);
  const int bell = bell_ms_.exchange(0, std::memory_order_relaxed);
  if (bell > 0) bell_samples_ = static_cast<unsigned>(bell * sample_rate_ / 1000);
  const double ramp = 1.0 / (kRampSeconds * sample_rate_);
  // A one-pole low-pass rounds the square's edges.
  const double smooth = 1.0 - std::exp(-2.0 * 3.14159265358979 * kSmoothingHz / sample_rate_);
  for (std::size_t i = 0; i < count; ++i) {
    unsigned f = hz;
    if (f == 0 && bell_samples_ > 0) {
      f = kBellHz;
      --bell_samples_;
    }
    const double target_gain = f != 0 ? 1.0 : 0.0;
    gain_ += std::clamp(target_gain - gain_, -ramp, ramp);
    if (f != 0) {
      phase_ += static_cast<double>(f) / sample_rate_;
      phase_ -= std::floor(phase_);
    }
    const double square = phase_ < 0.5 ? kLevel : -kLevel;
    level_ += (square * gain_ - level_) * smooth;
    out[i] = static_cast<float>(level_);
  }
  faded_.store(hz == 0 && bell_samples_ == 0 && gain_ == 0.0 && std::abs(level_) < 1e-6,
               std::memory_order_release);
}

}  // namespace glk
