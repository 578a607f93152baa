// A tone log made into sound: the same samples for a moment whatever stretch of the log is
// asked for and in whatever pieces, and each change at its moment's sample.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "hosts/kit/tone_track.h"

namespace glk {
namespace {

constexpr std::uint64_t kPerMs = ToneTrack::kSamplesPerMs;

// Tones and bells with silences between them long enough for the track to skip, and two
// changes at one moment.
const std::vector<ToneChange> kLog = {{100, 1000},     {400, 0},    {405, 0, true},
                                      {700, 500},      {700, 1400}, {900, 0},
                                      {2000, 0, true}, {2400, 402}, {2600, 0}};

std::vector<std::int16_t> render(std::uint64_t from_ms, std::uint64_t to_ms, std::uint64_t piece) {
  ToneTrack track(from_ms);
  std::vector<std::int16_t> out;
  while (track.position() < to_ms * kPerMs) {
    track.render_to(kLog, std::min(to_ms * kPerMs, track.position() + piece), out);
  }
  return out;
}

bool loud(const std::vector<std::int16_t>& s, std::uint64_t from_ms, std::uint64_t to_ms) {
  for (std::uint64_t i = from_ms * kPerMs; i < to_ms * kPerMs && i < s.size(); ++i) {
    if (std::abs(s[i]) > 1000) return true;
  }
  return false;
}

TEST(ToneTrack, AStretchIsThatPartOfTheWholeInAnyPieces) {
  const std::vector<std::int16_t> whole = render(0, 3000, 1 << 20);
  ASSERT_EQ(whole.size(), 3000 * kPerMs);
  struct Case {
    std::uint64_t from_ms, to_ms, piece;
  };
  for (const Case& c : std::vector<Case>{{0, 3000, 1},
                                         {0, 3000, 1000},
                                         {250, 1900, 4096},
                                         {405, 2100, 333},
                                         {1000, 1500, 7},
                                         {2999, 3000, 5}}) {
    SCOPED_TRACE(testing::Message() << c.from_ms << "-" << c.to_ms << " by " << c.piece);
    const std::vector<std::int16_t> part = render(c.from_ms, c.to_ms, c.piece);
    ASSERT_EQ(part.size(), (c.to_ms - c.from_ms) * kPerMs);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + c.from_ms * kPerMs));
  }
}

TEST(ToneTrack, EachChangeTakesEffectAtItsMoment) {
  const std::vector<std::int16_t> s = render(0, 3000, 1 << 20);
  EXPECT_FALSE(loud(s, 0, 100));
  EXPECT_TRUE(loud(s, 100, 101));  // the ramp's first millisecond
  EXPECT_TRUE(loud(s, 405, 550));  // the bell's 150 ms
  EXPECT_FALSE(loud(s, 560, 700));
  // Of two changes at one moment the last holds: 1400 Hz, not 500.
  int rising = 0;
  for (std::uint64_t i = 710 * kPerMs; i < 890 * kPerMs; ++i) rising += s[i - 1] < 0 && s[i] >= 0;
  EXPECT_NEAR(rising, 1400 * 180 / 1000, 2);
  EXPECT_FALSE(loud(s, 910, 2000));
  EXPECT_TRUE(loud(s, 2000, 2001));
  EXPECT_FALSE(loud(s, 2160, 2400));
  EXPECT_TRUE(loud(s, 2400, 2401));
  EXPECT_FALSE(loud(s, 2610, 3000));
}

}  // namespace
}  // namespace glk
