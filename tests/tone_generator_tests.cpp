#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "hosts/kit/tone_generator.h"

namespace glk {
namespace {

constexpr int kRate = 48000;

std::vector<float> samples(ToneGenerator& g, std::size_t count) {
  std::vector<float> out(count);
  g.fill(out.data(), count);
  return out;
}

// The first sample that is heard; the count when none is.
std::size_t first_loud(const std::vector<float>& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (std::fabs(s[i]) > 0.01f) return i;
  }
  return s.size();
}

int rising_crossings(const std::vector<float>& s) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
  return n;
}

TEST(ToneGenerator, SoundsTheAskedFrequency) {
  for (unsigned hz : {402u, 500u, 1000u, 1400u}) {
    ToneGenerator g(kRate);
    g.set_tone(hz);
    samples(g, 480);  // past the start ramp
    EXPECT_NEAR(rising_crossings(samples(g, kRate)), static_cast<int>(hz), 2) << hz;
  }
}

TEST(ToneGenerator, SilentUntilATone) {
  ToneGenerator g(kRate);
  for (float s : samples(g, 4800)) EXPECT_EQ(s, 0.0f);
}

TEST(ToneGenerator, StartsAndStopsWithinAFewMillisecondsAndWithoutClicks) {
  ToneGenerator g(kRate);
  g.set_tone(1000);
  std::vector<float> all = samples(g, 4800);
  g.set_tone(0);
  const std::vector<float> after = samples(g, 4800);
  all.insert(all.end(), after.begin(), after.end());
  // Full loudness 3 ms after the start; quiet 5 ms after the stop.
  float peak_early = 0;
  for (std::size_t i = 144; i < 4800; ++i) peak_early = std::max(peak_early, std::fabs(all[i]));
  EXPECT_GT(peak_early, 0.2f);
  for (std::size_t i = 4800 + 240; i < all.size(); ++i) EXPECT_LT(std::fabs(all[i]), 1e-3f) << i;
  // No jump between neighbouring samples as large as a raw edge (0.5) makes.
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_LT(std::fabs(all[i] - all[i - 1]), 0.25f) << i;
  }
}

TEST(ToneGenerator, BellIsAShortBeepOnlyWhileNoToneSounds) {
  ToneGenerator g(kRate);
  g.ring_bell(150);
  const std::vector<float> beep = samples(g, kRate / 10);
  EXPECT_NEAR(rising_crossings(beep), 80, 2);  // 800 Hz for 100 ms
  samples(g, kRate / 10);
  const std::vector<float> later = samples(g, 4800);
  for (float s : later) EXPECT_LT(std::fabs(s), 1e-3f);
}

TEST(ToneGenerator, SilentOnlyOnceATonesOrBellsSoundHasFadedOut) {
  ToneGenerator g(kRate);
  EXPECT_TRUE(g.silent());
  g.set_tone(1000);
  EXPECT_FALSE(g.silent());
  samples(g, 480);
  g.set_tone(0);
  samples(g, 24);  // inside the stop ramp
  EXPECT_FALSE(g.silent());
  samples(g, 960);
  EXPECT_TRUE(g.silent());
  g.ring_bell(100);
  EXPECT_FALSE(g.silent());
  samples(g, 240);
  EXPECT_FALSE(g.silent());
  samples(g, kRate / 5);
  EXPECT_TRUE(g.silent());
}

// A device's buffers played one after another: a change starts where its time falls within
// the buffer before the fill, not at the buffer's start.
TEST(ToneGenerator, TimedFillStartsAndStopsATonesWhereItsTimeFallsInTheBuffer) {
  ToneGenerator g(kRate);
  std::vector<float> out(4800);  // 100 ms buffers
  g.set_tone(1000, 1'000'000);
  g.fill_timed(out.data(), out.size(), 1'025'000);  // asked 25 ms before the fill
  EXPECT_NEAR(static_cast<double>(first_loud(out)), 4800 - 1200, 10);
  g.set_tone(0, 1'035'000);
  g.fill_timed(out.data(), out.size(), 1'125'000);  // stopped 90 ms before: at sample 480
  EXPECT_GT(std::fabs(out[470]) + std::fabs(out[460]), 0.2f);
  for (std::size_t i = 480 + 240; i < out.size(); ++i) EXPECT_LT(std::fabs(out[i]), 1e-3f) << i;
  // Asked for longer ago than a buffer (a late fill): from its first sample.
  g.set_tone(500, 1'130'000);
  g.fill_timed(out.data(), out.size(), 1'400'000);
  EXPECT_LT(first_loud(out), 48u);  // on the ramp's first millisecond
  // Nothing new asked for: the tone goes on from the first sample, at full level.
  g.fill_timed(out.data(), out.size(), 1'500'000);
  EXPECT_GT(*std::max_element(out.begin(), out.begin() + 96), 0.2f);
}

// A device that says how long its samples wait: each tone is heard the latency after it was
// asked for, in whichever buffer that falls.
TEST(ToneGenerator, ScheduledFillPlaysEachToneTheLatencyAfterItWasAskedFor) {
  ToneGenerator g(kRate);
  std::vector<float> out(960);  // 20 ms buffers
  constexpr std::uint64_t kLatency = 100'000;
  g.set_tone(1000, 1'000'000);  // to be heard at 1.1 s
  // Filled at 1.01 s, heard from 1.05 s: all before the tone.
  g.fill_scheduled(out.data(), out.size(), 1'010'000, 40'000, kLatency);
  EXPECT_EQ(first_loud(out), out.size());
  EXPECT_FALSE(g.silent());
  // Heard from 1.09 s: the tone from 10 ms into the buffer.
  g.fill_scheduled(out.data(), out.size(), 1'030'000, 60'000, kLatency);
  EXPECT_NEAR(static_cast<double>(first_loud(out)), 480, 10);
  // A device waiting longer than the latency: as soon as it can.
  g.set_tone(0, 1'040'000);
  g.fill_scheduled(out.data(), out.size(), 1'050'000, 200'000, kLatency);
  for (std::size_t i = 240; i < out.size(); ++i) EXPECT_LT(std::fabs(out[i]), 1e-3f) << i;
}

}  // namespace
}  // namespace glk
