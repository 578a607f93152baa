// The speaker's sound recorded as the window records it: changes with their moments, made
// into a WAV file at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "hosts/kit/sound_recording.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

// The samples of a 16-bit mono WAV file at 48 kHz (the header checked on the way).
std::vector<std::int16_t> wav_samples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_GE(bytes.size(), 44u);
  if (bytes.size() < 44) return {};
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
  };
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(u32(24), 48000u);                      // sample rate
  EXPECT_EQ(u32(32) & 0xFFFFFFu, 2u | 16u << 16);  // block align 2, 16 bits
  EXPECT_EQ(u32(40), bytes.size() - 44);
  std::vector<std::int16_t> out((bytes.size() - 44) / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[44 + 2 * i]) |
                                       static_cast<unsigned char>(bytes[45 + 2 * i]) << 8);
  }
  return out;
}

// Whether the stretch from `from_ms` to `to_ms` holds sound.
bool loud(const std::vector<std::int16_t>& s, std::uint64_t from_ms, std::uint64_t to_ms) {
  for (std::uint64_t i = from_ms * 48; i < to_ms * 48 && i < s.size(); ++i) {
    if (std::abs(s[i]) > 1000) return true;
  }
  return false;
}

TEST(SoundRecording, HoldsTheTonesAtTheirMomentsAndNothingElse) {
  testing::ScratchDirectory dir("sound-recording");
  const std::string path = dir.path() + "/sound.wav";
  SoundRecording recording(path, 5000);
  recording.tone(1000, 4000);  // before the start: not kept
  recording.tone(1000, 5100);
  recording.tone(0, 5400);
  recording.bell(5600);
  recording.tone(500, 5900);
  ASSERT_TRUE(recording.finish(6000));
  const std::vector<std::int16_t> s = wav_samples(path);
  ASSERT_EQ(s.size(), 48000u);
  EXPECT_FALSE(loud(s, 0, 100));
  EXPECT_TRUE(loud(s, 105, 395));
  EXPECT_FALSE(loud(s, 410, 600));
  EXPECT_TRUE(loud(s, 605, 740));  // the bell's 150 ms
  EXPECT_FALSE(loud(s, 760, 900));
  EXPECT_TRUE(loud(s, 905, 1000));
  // 1000 Hz: 280 rising zero crossings in 280 ms of the first tone.
  int rising = 0;
  for (std::size_t i = 110 * 48; i < 390 * 48; ++i) rising += s[i - 1] < 0 && s[i] >= 0;
  EXPECT_NEAR(rising, 280, 2);
}

TEST(SoundRecording, AFolderThatCannotBeWrittenLeavesNothing) {
  testing::ScratchDirectory dir("sound-recording-fails");
  const std::string path = dir.path() + "/missing/sound.wav";
  SoundRecording recording(path, 0);
  recording.tone(1000, 10);
  EXPECT_FALSE(recording.finish(500));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace glk
