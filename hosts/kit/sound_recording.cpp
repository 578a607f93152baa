#include "hosts/kit/sound_recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "hosts/kit/capture_file.h"
#include "hosts/kit/tone_generator.h"
#include "hosts/kit/wav_write.h"

namespace glk {
namespace {

// The most changes kept: far beyond what the program asks of its speaker in `kMaxMs`.
constexpr std::size_t kMaxChanges = 1u << 22;

std::uint64_t sample_at(std::uint64_t ms) {
  return ms * static_cast<std::uint64_t>(SoundRecording::kSampleRate) / 1000;
}

}  // namespace

void SoundRecording::add(const Change& change) {
  if (change.at_ms < start_ms_ || change.at_ms - start_ms_ > kMaxMs) return;
  if (changes_.size() >= kMaxChanges) return;
  changes_.push_back(change);
}

void SoundRecording::tone(unsigned hz, std::uint64_t at_ms) { add({at_ms, hz, false}); }

void SoundRecording::bell(std::uint64_t at_ms) { add({at_ms, 0, true}); }

bool SoundRecording::finish(std::uint64_t end_ms) {
  const std::uint64_t length = std::min(end_ms > start_ms_ ? end_ms - start_ms_ : 0, kMaxMs);
  const std::uint64_t samples = sample_at(length);
  WavWriter wav(path_, kSampleRate, samples);
  if (!wav.ok()) return false;
  ToneGenerator generator(kSampleRate);
  std::array<float, 4096> wave{};
  std::array<std::int16_t, 4096> pcm{};
  std::uint64_t done = 0;
  // Renders the wave up to sample `until` with what was asked for last.
  const auto render = [&](std::uint64_t until) {
    while (done < until) {
      const auto count =
          static_cast<std::size_t>(std::min<std::uint64_t>(until - done, wave.size()));
      generator.fill(wave.data(), count);
      for (std::size_t i = 0; i < count; ++i) {
        pcm[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(wave[i], -1.0f, 1.0f) * 32767.0f));
      }
      if (!wav.write(std::span<const std::int16_t>(pcm.data(), count))) return false;
      done += count;
    }
    return true;
  };
  std::uint64_t request_us = 1;  // distinct times, so that every request is new to the wave
  for (const Change& change : changes_) {
    if (!render(std::min(sample_at(change.at_ms - start_ms_), samples))) return false;
    if (change.bell) {
      generator.ring_bell(ToneGenerator::kBellMs);
    } else {
      generator.set_tone(change.hz, request_us++);
    }
  }
  return render(samples) && wav.finish();
}

}  // namespace glk
