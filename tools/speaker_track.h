// The speaker of a run on the virtual host as a sound: its tone log rendered through the
// tone generator the real hosts play (square wave, rounded edges, ramps, bells), as
// 16-bit mono samples at 48 kHz. Sample i stands for virtual time i / 48 ms; a tone asked
// for at a moment starts at that moment's sample.
//
// The track is rendered from virtual time 0 on, so a stretch sounds the same whatever
// part of the run is asked for; once the generator has fallen silent, the time up to the
// next tone is skipped over without computing it, and the wave starts afresh there.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/kit/tone_generator.h"
#include "hosts/virtual/virtual_host.h"

namespace glk {

class SpeakerTrack {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr std::uint64_t kSamplesPerMs = kSampleRate / 1000;

  // A track whose first sample is that of `from_ms`.
  explicit SpeakerTrack(std::uint64_t from_ms);

  // Appends to `out` the samples from where the last call stopped to sample `to_sample`
  // (counted from virtual time 0). `log` is the host's tone log so far: it holds every
  // sound asked for before that moment.
  void render_to(const std::vector<VirtualHost::SoundEvent>& log, std::uint64_t to_sample,
                 std::vector<std::int16_t>& out);
  // The next sample to come, counted from virtual time 0.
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
  std::size_t next_event_ = 0;    // in the log
  std::uint64_t request_us_ = 1;  // distinct times for the generator's requests
  std::vector<float> buffer_;
};

}  // namespace glk
