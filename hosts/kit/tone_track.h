// What a speaker was asked to sound, as a log of changes at moments of a host's clock, and
// that log made into sound: rendered through the tone generator the real hosts play (square
// wave, rounded edges, ramps, bells) as 16-bit mono samples at 48 kHz. Sample i stands for
// moment i / 48 ms of the log's clock; a tone asked for at a moment starts at that moment's
// sample.
//
// The track is rendered from moment 0 on, so a stretch sounds the same whatever part of the
// log is asked for; once the generator has fallen silent, the time up to the next change is
// skipped over without computing it, and the wave starts afresh there. A log that starts
// late (a host's clock counts from its start) so costs nothing before its first change.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "hosts/kit/tone_generator.h"

namespace glk {

// The speaker from `at_ms` on: the tone `hz` (0: silence), or a bell, which leaves the tone
// as it is. A log holds them in the order asked for, their moments never going back.
struct ToneChange {
  std::uint64_t at_ms;
  unsigned hz;
  bool bell = false;
  bool operator==(const ToneChange&) const = default;
};

class ToneTrack {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr std::uint64_t kSamplesPerMs = kSampleRate / 1000;

  // A track whose first sample is that of `from_ms`.
  explicit ToneTrack(std::uint64_t from_ms);

  // Appends to `out` the samples from where the last call stopped to sample `to_sample`
  // (counted from moment 0). `log` is the log so far: it holds every change asked for
  // before that moment, and a later call's log begins with it.
  void render_to(std::span<const ToneChange> log, std::uint64_t to_sample,
                 std::vector<std::int16_t>& out);
  // The next sample to come, counted from moment 0.
  std::uint64_t position() const { return std::max(position_, first_); }

 private:
  // Where the generator is looked at for silence: a fixed grid, so that the skipping
  // falls alike however the track is asked for.
  static constexpr std::uint64_t kBlock = 1024;

  void emit(const float* samples, std::uint64_t from, std::uint64_t count,
            std::vector<std::int16_t>& out) const;

  ToneGenerator generator_{kSampleRate};
  std::uint64_t first_;           // the first sample kept
  std::uint64_t position_ = 0;    // the next sample the generator makes
  std::size_t next_change_ = 0;   // in the log
  std::uint64_t request_us_ = 1;  // distinct times for the generator's requests
  std::vector<float> buffer_;
};

}  // namespace glk
