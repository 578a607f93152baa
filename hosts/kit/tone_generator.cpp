/*
 * Makes a square wave sample by sample while another thread changes its frequency. set_tone leaves
 * a request in request_; each fill loads it once, works out from which sample it counts if it
 * differs from applied_, and leaves the rest to fill_from, which makes the samples and moves the
 * wave's state on. A request placed past the buffer's end is not marked applied, so the next fill
 * places it anew. Only the newest request is kept: one replaced before a fill loads it is never
 * heard.
 */
#include "hosts/kit/tone_generator.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace glk {
namespace {

std::uint64_t steady_us() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

void ToneGenerator::set_tone(unsigned hz) { set_tone(hz, steady_us()); }

void ToneGenerator::set_tone(unsigned hz, std::uint64_t at_us) {
  // One atomic word holds both, so the audio thread never pairs a frequency with another request's
  // time.
  request_.store(at_us << 16 | std::min<std::uint64_t>(hz, kHzMask), std::memory_order_relaxed);
}

// Leaves request_ alone, so a tone still on ramps up again from zero.
void ToneGenerator::restart() {
  applied_ = 0;  // no request yet: whatever is asked for is new to the next buffer
  hz_ = 0;
  phase_ = 0;
  level_ = 0;
  gain_ = 0;
  bell_samples_ = 0;
  faded_.store(true, std::memory_order_release);
}

void ToneGenerator::fill(float* out, std::size_t count) {
  fill_from(out, count, 0, request_.load(std::memory_order_relaxed));
}

void ToneGenerator::fill_timed(float* out, std::size_t count) {
  fill_timed(out, count, steady_us());
}

void ToneGenerator::fill_timed(float* out, std::size_t count, std::uint64_t now_us) {
  const std::uint64_t request = request_.load(std::memory_order_relaxed);
  std::size_t from = 0;
  if (request != applied_) {
    const std::uint64_t asked_us = request >> 16;
    const std::uint64_t ago_us = now_us > asked_us ? now_us - asked_us : 0;
    const auto ago =
        static_cast<std::size_t>(ago_us * static_cast<std::uint64_t>(sample_rate_) / 1'000'000);
    // At 48 kHz a request 10 ms old lies 480 samples back, so in a buffer of 1024 it starts at
    // sample 544.
    from = ago < count ? count - ago : 0;
  }
  fill_from(out, count, from, request);
}

void ToneGenerator::fill_scheduled(float* out, std::size_t count, std::uint64_t now_us,
                                   std::uint64_t delay_us, std::uint64_t latency_us) {
  const std::uint64_t request = request_.load(std::memory_order_relaxed);
  std::size_t from = 0;
  if (request != applied_) {
    const std::uint64_t due_us = (request >> 16) + latency_us;  // when it is to be heard
    const std::uint64_t first_us = now_us + delay_us;           // when out[0] is heard
    if (due_us > first_us) {
      const std::uint64_t ahead =
          (due_us - first_us) * static_cast<std::uint64_t>(sample_rate_) / 1'000'000;
      // With 120 ms latency, 80 ms delay and a request 10 ms old, 30 ms remain: sample 1440 at 48
      // kHz, or count in a shorter buffer.
      from = static_cast<std::size_t>(std::min<std::uint64_t>(ahead, count));
    }
  }
  fill_from(out, count, from, request);
}

void ToneGenerator::fill_from(float* out, std::size_t count, std::size_t from,
                              std::uint64_t request) {
  const auto hz = static_cast<unsigned>(request & kHzMask);
  const unsigned before = request != applied_ ? hz_ : hz;
  const int bell = bell_ms_.exchange(0, std::memory_order_relaxed);
  if (bell > 0) bell_samples_ = static_cast<unsigned>(bell * sample_rate_ / 1000);
  const double ramp = 1.0 / (kRampSeconds * sample_rate_);
  // A one-pole low-pass rounds the square's edges.
  const double smooth = 1.0 - std::exp(-2.0 * 3.14159265358979 * kSmoothingHz / sample_rate_);
  for (std::size_t i = 0; i < count; ++i) {
    unsigned f = i < from ? before : hz;
    if (f == 0 && bell_samples_ > 0) {
      f = kBellHz;
      // Counts down only where no tone sounds, so a bell rung during a tone waits for its end.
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
  if (from < count) {
    applied_ = request;
    hz_ = hz;
  }
  // hz may be still to come and hz_ still sounding, so both must be 0; level_ only nears zero,
  // hence the threshold.
  faded_.store(hz_ == 0 && hz == 0 && bell_samples_ == 0 && gain_ == 0.0 && std::abs(level_) < 1e-6,
               std::memory_order_release);
}

}  // namespace glk
