#include "hosts/kit/tone_track.h"

#include <algorithm>
#include <cmath>

namespace glk {

ToneTrack::ToneTrack(std::uint64_t from_ms) : first_(from_ms * kSamplesPerMs), buffer_(kBlock) {}

void ToneTrack::emit(const float* samples, std::uint64_t from, std::uint64_t count,
                     std::vector<std::int16_t>& out) const {
  // Only what lies at or after the first sample kept.
  const std::uint64_t end = from + count;
  if (end <= first_) return;
  const std::uint64_t skip = first_ > from ? first_ - from : 0;
  for (std::uint64_t i = skip; i < count; ++i) {
    const double v = samples == nullptr ? 0.0 : samples[i] * 32767.0;
    out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0))));
  }
}

void ToneTrack::render_to(std::span<const ToneChange> log, std::uint64_t to_sample,
                          std::vector<std::int16_t>& out) {
  while (position_ < to_sample) {
    // The changes due by now take effect from this sample on.
    while (next_change_ < log.size() && log[next_change_].at_ms * kSamplesPerMs <= position_) {
      const ToneChange& change = log[next_change_++];
      if (change.bell) {
        generator_.ring_bell(ToneGenerator::kBellMs);
      } else {
        generator_.set_tone(change.hz, request_us_++);
      }
    }
    std::uint64_t until = to_sample;
    if (next_change_ < log.size()) {
      until = std::min(until, log[next_change_].at_ms * kSamplesPerMs);
    }
    if (position_ % kBlock == 0 && generator_.silent()) {
      // Nothing sounds until the next change: silence, and the wave starts afresh then.
      generator_.restart();
      emit(nullptr, position_, until - position_, out);
      position_ = until;
      continue;
    }
    // Up to the next block's start, where silence is looked for again.
    until = std::min(until, (position_ / kBlock + 1) * kBlock);
    const std::uint64_t count = until - position_;
    generator_.fill(buffer_.data(), static_cast<std::size_t>(count));
    emit(buffer_.data(), position_, count, out);
    position_ = until;
  }
}

}  // namespace glk
