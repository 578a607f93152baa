/*
 * Keeps tone and bell changes in the order they arrive, and turns them into sound only at the end.
 * Until `finish` runs nothing is written, and it then renders the whole span through one
 * `ToneTrack`, piece by piece, into a `WavWriter`.
 */
#include "hosts/kit/sound_recording.h"

#include <algorithm>

#include "hosts/kit/capture_file.h"
#include "hosts/kit/wav_write.h"

namespace glk {
namespace {

// The most changes kept: far beyond what the program asks of its speaker in `kMaxMs`.
constexpr std::size_t kMaxChanges = 1u << 22;

}  // namespace

void SoundRecording::add(const ToneChange& change) {
  // The first test keeps the unsigned subtraction in the second from wrapping.
  if (change.at_ms < start_ms_ || change.at_ms - start_ms_ > kMaxMs) return;
  if (changes_.size() >= kMaxChanges) return;
  changes_.push_back(change);
}

void SoundRecording::tone(unsigned hz, std::uint64_t at_ms) { add({at_ms, hz}); }

void SoundRecording::bell(std::uint64_t at_ms) { add({at_ms, 0, true}); }

bool SoundRecording::finish(std::uint64_t end_ms) {
  // An end at or before the start gives length 0 instead of a wrapped difference.
  const std::uint64_t length = std::min(end_ms > start_ms_ ? end_ms - start_ms_ : 0, kMaxMs);
  WavWriter wav(path_, kSampleRate, length * ToneTrack::kSamplesPerMs);
  if (!wav.ok()) return false;
  ToneTrack track(start_ms_);
  // Counted from the clock's zero, not from the start: at 48 samples a millisecond, a start of
  // 1000 and a length of 500 give 72000.
  const std::uint64_t end = (start_ms_ + length) * ToneTrack::kSamplesPerMs;
  std::vector<std::int16_t> samples;
  constexpr std::uint64_t kChunk = 1 << 16;
  while (track.position() < end) {
    samples.clear();
    track.render_to(changes_, std::min(end, track.position() + kChunk), samples);
    if (!wav.write(samples)) return false;
  }
  return wav.finish();
}

}  // namespace glk
