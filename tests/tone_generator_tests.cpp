#include <gtest/gtest.h>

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

}  // namespace
}  // namespace glk
