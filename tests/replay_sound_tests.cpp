// The replay tool's --wav output, read back and analysed against the tone log of the same
// run on a virtual host of the test's own: each tone starts at its moment, at its pitch,
// and there is silence between the tones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/run_helpers.h"

namespace glk {
namespace {

constexpr int kRate = 48000;

struct Wav {
  std::vector<std::int16_t> samples;
  std::string error;
};

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// A WAV file as the replay tool writes it: the canonical 44-byte header, 16-bit mono
// PCM at 48 kHz; anything else is an error.
Wav read_wav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav wav;
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
      b.compare(36, 4, "data") != 0) {
    wav.error = "not a canonical WAV file";
  } else if (le(b, 4, 4) != b.size() - 8 || le(b, 40, 4) != b.size() - 44) {
    wav.error = "sizes in the header do not match the file";
  } else if (le(b, 20, 2) != 1 || le(b, 22, 2) != 1 || le(b, 24, 4) != kRate ||
             le(b, 28, 4) != kRate * 2 || le(b, 32, 2) != 2 || le(b, 34, 2) != 16) {
    wav.error = "not 16-bit mono PCM at 48 kHz";
  }
  if (!wav.error.empty()) return wav;
  for (std::size_t i = 44; i + 1 < b.size(); i += 2) {
    wav.samples.push_back(static_cast<std::int16_t>(le(b, i, 2)));
  }
  return wav;
}

// The loudest sample of [from_ms, to_ms) of a track that starts at `start_ms`.
int loudest(const std::vector<std::int16_t>& s, std::uint64_t start_ms, double from_ms,
            double to_ms) {
  int most = 0;
  const auto a = static_cast<std::size_t>((from_ms - start_ms) * kRate / 1000);
  const auto b = static_cast<std::size_t>((to_ms - start_ms) * kRate / 1000);
  for (std::size_t i = a; i < b && i < s.size(); ++i) most = std::max(most, std::abs(s[i]));
  return most;
}

// The first loud sample at or after `from_ms`, in ms.
double first_loud(const std::vector<std::int16_t>& s, std::uint64_t start_ms, double from_ms) {
  for (auto i = static_cast<std::size_t>((from_ms - start_ms) * kRate / 1000); i < s.size(); ++i) {
    if (std::abs(s[i]) > 2000) return start_ms + i * 1000.0 / kRate;
  }
  return 1e18;
}

// The frequency from the rising zero crossings in [from_ms, to_ms).
double frequency(const std::vector<std::int16_t>& s, std::uint64_t start_ms, double from_ms,
                 double to_ms) {
  const auto a = static_cast<std::size_t>((from_ms - start_ms) * kRate / 1000);
  const auto b = static_cast<std::size_t>((to_ms - start_ms) * kRate / 1000);
  int crossings = 0;
  for (std::size_t i = a + 1; i < b && i < s.size(); ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
  return crossings * 1000.0 / (to_ms - from_ms);
}

struct SoundCase {
  const char* name;
  std::vector<testing::KeysAt> keys;
  std::uint64_t from_ms, to_ms;
  std::size_t tones;  // how many tones start within the stretch, at least
};

TEST(ReplaySound, TonesStartAtTheirMomentsAtTheirPitchWithSilenceBetween) {
  const std::vector<SoundCase> cases = {
      // Sound on, then the ready example: 1000 Hz in each frame's first pause, silence in
      // the second.
      {"word animation", {{500, "0"}, {2500, "6"}}, 2000, 9000, 4},
      // A stretch that starts in the middle of a tone.
      {"from within a tone", {{500, "0"}, {2500, "6"}}, 2900, 6100, 2},
      // Sixteen keys while the menu reads none: the sixteenth is dropped with the bell.
      {"bell",
       {{100, "1"},
        {101, "1"},
        {102, "1"},
        {103, "1"},
        {104, "1"},
        {105, "1"},
        {106, "1"},
        {107, "1"},
        {108, "1"},
        {109, "1"},
        {110, "1"},
        {111, "1"},
        {112, "1"},
        {113, "1"},
        {114, "1"},
        {115, "1"}},
       0,
       1000,
       1},
  };
  const std::string replay = testing::run_directory() + "/glimmerletterkite-replay";
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("glk-sound-" + std::to_string(::getpid()) + ".wav"))
                               .string();
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string command = replay;
    for (const auto& k : c.keys) {
      command += " --keys '" + std::to_string(k.at_ms) + ":" + k.keys + "'";
    }
    command += " --wav " + std::to_string(c.from_ms) + "-" + std::to_string(c.to_ms) + ":" + path +
               " --until " + std::to_string(c.to_ms) + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Wav wav = read_wav(path);
    std::filesystem::remove(path);
    ASSERT_EQ(wav.error, "");
    ASSERT_EQ(wav.samples.size(), (c.to_ms - c.from_ms) * kRate / 1000);

    // The same run's tone log, on a host of the test's own.
    VirtualHost host;
    host.set_time_of_day({12, 0, 0, 0});
    for (const auto& k : c.keys) host.add_keys(k.at_ms, k.keys);
    host.set_end(c.to_ms);
    testing::run(host);
    // Each sound as a stretch of time and a pitch; the bell lasts 150 ms at 800 Hz.
    struct Heard {
      double from, to, hz;
    };
    std::vector<Heard> heard;
    for (const auto& e : host.sounds()) {
      if (e.what == VirtualHost::Sound::tone_on)
        heard.push_back({double(e.at_ms), 1e18, double(e.hz)});
      if (e.what == VirtualHost::Sound::tone_off && !heard.empty()) heard.back().to = e.at_ms;
      if (e.what == VirtualHost::Sound::bell)
        heard.push_back({double(e.at_ms), e.at_ms + 150.0, 800});
    }
    std::size_t started = 0;
    double quiet_from = c.from_ms;
    for (const Heard& h : heard) {
      const double to = std::min<double>(h.to, c.to_ms);
      if (to <= c.from_ms || h.from >= c.to_ms) continue;
      // Silence before it since the last sound faded (its ramp and rounding: 3 ms).
      if (h.from > quiet_from) {
        EXPECT_LT(loudest(wav.samples, c.from_ms, quiet_from, h.from), 30)
            << "sound before " << h.from << " ms";
      }
      if (h.from >= c.from_ms) {
        ++started;
        EXPECT_NEAR(first_loud(wav.samples, c.from_ms, h.from), h.from, 1.0);
      }
      const double from = std::max<double>(h.from, c.from_ms);
      if (to - from >= 50) {
        EXPECT_NEAR(frequency(wav.samples, c.from_ms, from + 5, to - 5), h.hz, h.hz / 50);
        EXPECT_GT(loudest(wav.samples, c.from_ms, from + 5, to - 5), 7000);
      }
      quiet_from = to + 3;
    }
    EXPECT_GE(started, c.tones);
    if (quiet_from < c.to_ms) {
      EXPECT_LT(loudest(wav.samples, c.from_ms, quiet_from, c.to_ms), 30);
    }
  }
}

}  // namespace
}  // namespace glk
