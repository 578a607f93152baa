// Reads a WAV file of what a sound server played (16-bit or 32-bit float samples, as
// parecord writes them; of several channels the first) and prints its tones, one a line:
//
//   tone START_MS LENGTH_MS HZ EDGE_STEP DROPOUTS
//   silence START_MS LENGTH_MS          (between two tones)
//   cut START_MS LENGTH_MS              (a tone cut off by the recording's start or end)
//   wave_step STEP
//
// EDGE_STEP is the largest change from one sample to the next within 5 ms of the tone's
// start or end (a click shows as a big one), WAVE_STEP the largest within the tones'
// middles, the wave's own (a gap in the sound shows as a bigger one). DROPOUTS counts the
// stretches of three samples or more at silence inside the tone. A file that is cut short is read
// as far as it goes; one that is no WAV file is an error (exit code 1).
//
// Usage: wav_check FILE
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::uint32_t little(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

struct Sound {
  std::vector<float> samples;
  double rate = 0;
};

bool read_wav(const std::string& path, Sound& sound) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    return false;
  }
  unsigned format = 0, channels = 0, bits = 0;
  std::size_t at = 12;
  while (at + 8 <= file.size()) {
    const unsigned char* chunk = file.data() + at;
    const std::size_t size = little(chunk + 4, 4);
    const std::size_t body = at + 8;
    const std::size_t available = std::min(size, file.size() - body);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
      format = little(chunk + 8, 2);
      channels = little(chunk + 10, 2);
      sound.rate = little(chunk + 12, 4);
      bits = little(chunk + 22, 2);
      if (format == 0xFFFE && available >= 26) format = little(chunk + 32, 2);  // extensible
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // A recording stopped early may say 0 or too much: the data runs to the file's end.
      const std::size_t length = size == 0 ? file.size() - body : available;
      const bool is_float = format == 3 && bits == 32;
      const bool is_16 = format == 1 && bits == 16;
      if ((!is_float && !is_16) || channels == 0 || sound.rate <= 0) return false;
      const std::size_t frame = channels * bits / 8;
      for (std::size_t i = 0; i + frame <= length; i += frame) {
        const unsigned char* p = file.data() + body + i;
        if (is_float) {
          const std::uint32_t raw = little(p, 4);
          float v = 0;
          std::memcpy(&v, &raw, sizeof v);
          sound.samples.push_back(std::isfinite(v) ? v : 0.0f);
        } else {
          sound.samples.push_back(static_cast<std::int16_t>(little(p, 2)) / 32768.0f);
        }
      }
      return true;
    }
    if (size > file.size()) break;
    at = body + size + (size & 1);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wav_check FILE\n");
    return 2;
  }
  Sound sound;
  if (!read_wav(argv[1], sound)) {
    std::fprintf(stderr, "wav_check: %s: not a WAV file of 16-bit or float samples\n", argv[1]);
    return 1;
  }
  const std::vector<float>& s = sound.samples;
  const double per_ms = sound.rate / 1000.0;
  const auto ms = [&](std::size_t samples) { return samples / per_ms; };
  constexpr float kLoud = 0.02f;  // the speaker's level is 0.25
  // A tone: loud samples with no gap of 20 ms or more between them.
  const std::size_t merge = static_cast<std::size_t>(20 * per_ms);
  const std::size_t edge = static_cast<std::size_t>(5 * per_ms);
  // Within a tone the wave passes zero in a sample or two: three near it are a gap.
  constexpr std::size_t shortest_dropout = 3;
  float wave_step = 0;
  std::size_t i = 0;
  std::size_t previous_end = 0;
  bool any = false;
  while (i < s.size()) {
    if (std::fabs(s[i]) <= kLoud) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    std::size_t end = i;  // one past the last loud sample
    for (std::size_t quiet = 0; i < s.size() && quiet < merge; ++i) {
      if (std::fabs(s[i]) > kLoud) {
        end = i + 1;
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    i = end;
    if (end - start < edge) continue;  // a crackle, not a tone
    // A tone the recording cut off at its start or end is left out, and so are the
    // silences on either side of it.
    if (start == 0 || end + merge > s.size()) {
      std::printf("cut %.1f %.1f\n", ms(start), ms(end - start));
      any = false;
      continue;
    }
    // The frequency from the first and last rising zero crossings, whole periods apart.
    int crossings = 0, dropouts = 0;
    std::size_t first_crossing = 0, last_crossing = 0;
    float edge_step = 0;
    std::size_t quiet_run = 0;
    const std::size_t from = start == 0 ? 1 : start - 1;
    for (std::size_t k = from; k < std::min(end + 1, s.size()); ++k) {
      const float step = std::fabs(s[k] - s[k - 1]);
      const bool at_edge = k < start + edge || k + edge >= end;
      if (at_edge) {
        edge_step = std::max(edge_step, step);
      } else {
        wave_step = std::max(wave_step, step);
      }
      if (s[k - 1] < 0 && s[k] >= 0) {
        if (crossings++ == 0) first_crossing = k;
        last_crossing = k;
      }
      quiet_run = std::fabs(s[k]) <= kLoud ? quiet_run + 1 : 0;
      if (quiet_run == shortest_dropout && !at_edge) ++dropouts;
    }
    if (any) std::printf("silence %.1f %.1f\n", ms(previous_end), ms(start - previous_end));
    const double hz =
        crossings > 1 ? (crossings - 1) / (ms(last_crossing - first_crossing) / 1000.0) : 0;
    std::printf("tone %.1f %.1f %.1f %.3f %d\n", ms(start), ms(end - start), hz, edge_step,
                dropouts);
    previous_end = end;
    any = true;
  }
  std::printf("wave_step %.3f\n", wave_step);
  return 0;
}
