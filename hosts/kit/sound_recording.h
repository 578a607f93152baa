// A recording of what the speaker sounds, kept as its changes with their moments (a few
// bytes a tone, however long the recording runs) and made into a WAV file, 16-bit mono at
// 48 kHz, by a `ToneTrack` when it ends: the file holds the square wave with its ramps as
// the speaker plays it, whatever the sound device does. The file takes its name only once
// complete (capture_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/kit/speaker.h"
#include "hosts/kit/tone_track.h"

namespace glk {

class SoundRecording final : public SpeakerTap {
 public:
  static constexpr int kSampleRate = ToneTrack::kSampleRate;
  // The longest recording kept: what sounds later is left out.
  static constexpr std::uint64_t kMaxMs = 4ull * 3600 * 1000;

  // Starts at `start_ms` (the clock of the calls below), in silence.
  SoundRecording(std::string path, std::uint64_t start_ms)
      : path_(std::move(path)), start_ms_(start_ms) {}

  void tone(unsigned hz, std::uint64_t at_ms) override;
  void bell(std::uint64_t at_ms) override;

  // Writes the file with what sounded up to `end_ms`; false when that failed (errno says
  // why), and then nothing is left.
  bool finish(std::uint64_t end_ms);

 private:
  void add(const ToneChange& change);

  std::string path_;
  std::uint64_t start_ms_;
  std::vector<ToneChange> changes_;
};

}  // namespace glk
