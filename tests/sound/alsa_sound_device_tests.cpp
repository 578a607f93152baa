#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "hosts/sound/alsa_sound_device.h"

namespace glk {
namespace {

TEST(AlsaSoundDevice, NoDeviceFailsWithoutAWordAndCanBeTriedAgain) {
  ::testing::internal::CaptureStderr();
  {
    ToneGenerator tone(48000);
    AlsaSoundDevice device("hw:99");  // a card no machine has
    EXPECT_FALSE(device.open(tone));
    EXPECT_FALSE(device.open(tone));  // the configuration read anew, the same answer
    EXPECT_FALSE(device.lost());
    device.close();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// ALSA's file device writes what is played into a file, as fast as it is given.
std::vector<float> played(const std::string& file, std::size_t count) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples(count);
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * sizeof(float)));
  samples.resize(static_cast<std::size_t>(in.gcount()) / sizeof(float));
  return samples;
}

bool wait_for_samples(const std::string& file, std::size_t count) {
  for (int i = 0; i < 5000; ++i) {
    std::error_code error;
    if (std::filesystem::file_size(file, error) >= count * sizeof(float)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(AlsaSoundDevice, PlaysTheGeneratorFromOpeningToClosingAndOpensAgain) {
  const std::string file = ::testing::TempDir() + "glk-alsa-device.raw";
  std::filesystem::remove(file);
  ToneGenerator tone(48000);
  AlsaSoundDevice device("file:FILE=" + file + ",FORMAT=raw");
  // Asked for a second ago: the device, which plays each tone a fixed time after it was
  // asked for, starts it as soon as it can (the file device plays faster than the clock).
  const auto now_us = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  tone.set_tone(1000, static_cast<std::uint64_t>(now_us) - 1'000'000);
  ASSERT_TRUE(device.open(tone));
  ASSERT_TRUE(wait_for_samples(file, 48000));
  device.close();
  EXPECT_FALSE(device.lost());
  const std::vector<float> samples = played(file, 48000);
  ASSERT_EQ(samples.size(), 48000u);
  // A buffer of silence that starts the device, then the tone on its ramp, without a click.
  std::size_t start = 0;
  while (start < samples.size() && std::abs(samples[start]) < 1e-4f) ++start;
  EXPECT_LE(start, AlsaSoundDevice::kBufferMicroseconds * 48 / 1000 + 10);
  ASSERT_LT(start + 480 + 38400, samples.size());
  EXPECT_LT(std::abs(samples[start]), 0.05f);
  float peak = 0;
  int crossings = 0;
  for (std::size_t i = start + 1; i < start + 480 + 38400; ++i) {
    EXPECT_LT(std::abs(samples[i] - samples[i - 1]), 0.25f) << i;
    if (i < start + 480) continue;
    peak = std::max(peak, std::abs(samples[i]));
    crossings += (samples[i - 1] < 0) != (samples[i] < 0);
  }
  EXPECT_NEAR(peak, 0.25f, 0.01f);
  // 1000 Hz: two sign changes a millisecond over the 800 ms after the ramp.
  EXPECT_NEAR(crossings, 1600, 4);
  // Closed and opened again: the file device starts a new file.
  std::filesystem::remove(file);
  ASSERT_TRUE(device.open(tone));
  EXPECT_TRUE(wait_for_samples(file, 4800));
  device.close();
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace glk
