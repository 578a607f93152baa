#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "hosts/terminal/alsa_speaker.h"

namespace glk {
namespace {

TEST(AlsaSpeaker, NoDeviceIsSilenceWithoutAWord) {
  ::testing::internal::CaptureStderr();
  {
    AlsaSpeaker speaker("hw:99");  // a card no machine has
    speaker.tone(1000);
    speaker.tone(0);
    speaker.tone(440);  // opening is tried once only
    EXPECT_FALSE(speaker.playing());
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(AlsaSpeaker, NothingIsOpenedBeforeTheFirstTone) {
  const std::string file = ::testing::TempDir() + "glk-speaker-silent.raw";
  std::filesystem::remove(file);
  {
    AlsaSpeaker speaker("file:FILE=" + file + ",FORMAT=raw");
    speaker.tone(0);
    EXPECT_FALSE(speaker.playing());
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(AlsaSpeaker, ToneReachesTheDeviceAsASquareWave) {
  // ALSA's file device writes what is played into a file, as fast as it is given.
  const std::string file = ::testing::TempDir() + "glk-speaker.raw";
  std::filesystem::remove(file);
  {
    AlsaSpeaker speaker("file:FILE=" + file + ",FORMAT=raw");
    speaker.tone(1000);
    EXPECT_TRUE(speaker.playing());
    for (int i = 0; i < 2000 && (!std::filesystem::exists(file) ||
                                 std::filesystem::file_size(file) < 48000 * sizeof(float));
         ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    speaker.tone(0);
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples(48000);
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * sizeof(float)));
  ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(samples.size() * sizeof(float)));
  // It starts without a click and is at full level after the ramp.
  EXPECT_LT(std::abs(samples[0]), 0.05f);
  float peak = 0;
  int crossings = 0;
  for (std::size_t i = 480; i < samples.size(); ++i) {
    peak = std::max(peak, std::abs(samples[i]));
    crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  }
  EXPECT_NEAR(peak, 0.25f, 0.01f);
  // 1000 Hz: two sign changes a millisecond over the 990 ms after the ramp.
  EXPECT_NEAR(crossings, 1980, 4);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace glk
