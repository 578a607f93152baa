#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hosts/kit/speaker.h"

namespace glk {
namespace {

// A sound device that plays only when the test says so, and says what was done to it.
struct FakeDevice final : SoundDevice {
  struct State {
    int opens = 0;
    int closes = 0;
    bool present = true;  // whether opening succeeds
    bool lost = false;
    ToneGenerator* source = nullptr;
  };
  explicit FakeDevice(State& state) : s(state) {}
  bool open(ToneGenerator& source) override {
    ++s.opens;
    if (!s.present) return false;
    s.source = &source;
    s.lost = false;
    return true;
  }
  void close() override {
    ++s.closes;
    s.source = nullptr;
  }
  bool lost() const override { return s.lost; }
  State& s;
};

// `ms` of what the open device plays.
std::vector<float> play(FakeDevice::State& s, int ms) {
  std::vector<float> out(static_cast<std::size_t>(48 * ms));
  if (s.source != nullptr) s.source->fill(out.data(), out.size());
  return out;
}

struct SpeakerTest : ::testing::Test {
  FakeDevice::State device;
  Speaker speaker{std::make_unique<FakeDevice>(device)};
};

TEST_F(SpeakerTest, OpensAtTheFirstSoundAndKeepsTheDeviceThroughShortSilences) {
  speaker.tick(0);
  EXPECT_EQ(device.opens, 0);
  EXPECT_EQ(speaker.next_check(), std::nullopt);
  // The word animation: 700 ms of tone, 700 ms of silence, again and again.
  for (std::uint64_t frame = 0; frame < 5; ++frame) {
    const std::uint64_t t = 1000 + frame * 1400;
    speaker.tone_on(1000, t);
    EXPECT_EQ(speaker.next_check(), std::nullopt);
    play(device, 700);
    speaker.tone_off(t + 700);
    play(device, 700);
    speaker.tick(t + 1400);
  }
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(device.closes, 0);
}

TEST_F(SpeakerTest, ClosesASecondAfterTheLastSoundOnceItHasFadedOut) {
  speaker.tone_on(1000, 0);
  play(device, 100);
  speaker.tone_off(100);
  EXPECT_EQ(speaker.next_check(), 100 + Speaker::kCloseAfterMs);
  // Not faded out yet (the device has not played since): looked at again shortly after.
  speaker.tick(1100);
  EXPECT_TRUE(speaker.open());
  ASSERT_TRUE(speaker.next_check());
  EXPECT_LT(*speaker.next_check(), 1200u);
  play(device, 10);
  speaker.tick(*speaker.next_check());
  EXPECT_FALSE(speaker.open());
  EXPECT_EQ(device.closes, 1);
  EXPECT_EQ(speaker.next_check(), std::nullopt);
  // The next tone opens it again.
  speaker.tone_on(500, 5000);
  EXPECT_EQ(device.opens, 2);
  EXPECT_TRUE(speaker.open());
}

TEST_F(SpeakerTest, ABellKeepsTheDeviceUntilItHasSounded) {
  speaker.bell(0);
  EXPECT_TRUE(speaker.open());
  EXPECT_EQ(speaker.next_check(), ToneGenerator::kBellMs + Speaker::kCloseAfterMs);
  play(device, 400);
  speaker.tick(*speaker.next_check());
  EXPECT_FALSE(speaker.open());
}

TEST_F(SpeakerTest, NoDeviceIsTriedAgainAtALaterToneAtMostOnceASecond) {
  device.present = false;
  speaker.tone_on(1000, 0);
  speaker.tone_off(100);
  speaker.tone_on(1000, 200);  // too soon after the failed try
  EXPECT_EQ(device.opens, 1);
  EXPECT_FALSE(speaker.open());
  EXPECT_EQ(speaker.next_check(), std::nullopt);  // nothing to wake for
  speaker.tone_on(1000, 1400);
  EXPECT_EQ(device.opens, 2);
  device.present = true;  // the sound server has started
  speaker.tone_on(1000, 2800);
  EXPECT_EQ(device.opens, 3);
  EXPECT_TRUE(speaker.open());
}

TEST_F(SpeakerTest, ALostDeviceIsOpenedAnewAtTheNextToneWhichStartsFromSilence) {
  speaker.tone_on(1000, 0);
  play(device, 100);   // mid-tone, at full level
  device.lost = true;  // the sound server went away
  speaker.tone_off(700);
  speaker.tone_on(1000, 1400);
  EXPECT_EQ(device.closes, 1);
  EXPECT_EQ(device.opens, 2);
  const std::vector<float> start = play(device, 5);
  EXPECT_LT(std::fabs(start[0]), 0.01f);  // the ramp again, not a step to full level
  for (std::size_t i = 1; i < start.size(); ++i) {
    EXPECT_LT(std::fabs(start[i] - start[i - 1]), 0.25f) << i;
  }
}

TEST_F(SpeakerTest, ALostDeviceIsClosedAfterTheToneThoughItNeverFadedOut) {
  speaker.tone_on(1000, 0);
  play(device, 100);
  device.lost = true;  // nothing plays the fade-out
  speaker.tone_off(700);
  speaker.tick(*speaker.next_check());
  EXPECT_FALSE(speaker.open());
  EXPECT_EQ(speaker.next_check(), std::nullopt);  // no more wake-ups
}

// Whether `samples` hold any sound.
bool audible(const std::vector<float>& samples) {
  for (float v : samples) {
    if (std::fabs(v) > 0.01f) return true;
  }
  return false;
}

TEST_F(SpeakerTest, HushedItSoundsNothingAndThenWhatTheProgramLeftOn) {
  struct Case {
    const char* name;
    bool tone_before;                    // a tone sounds when the hush starts
    bool tone_during, off_during, bell;  // what the program asks meanwhile
    bool heard_after;
  };
  const Case cases[] = {
      {"a tone on throughout", true, false, false, false, true},
      {"a tone stopped meanwhile", true, false, true, false, false},
      {"a tone started meanwhile", false, true, false, false, true},
      {"only a bell meanwhile", false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDevice::State state;
    Speaker s(std::make_unique<FakeDevice>(state));
    if (c.tone_before) s.tone_on(1000, 0);
    play(state, 50);
    s.hush(true, 50);
    if (c.tone_during) s.tone_on(500, 60);
    if (c.off_during) s.tone_off(60);
    if (c.bell) s.bell(60);
    play(state, 20);  // the fade-out of what sounded
    EXPECT_FALSE(audible(play(state, 100)));
    s.hush(false, 200);
    play(state, 5);
    EXPECT_EQ(audible(play(state, 50)), c.heard_after);
  }
}

TEST(Speaker, WithoutADeviceStaysSilentAndNeverWakes) {
  Speaker speaker(nullptr);
  speaker.tone_on(1000, 0);
  speaker.bell(10);
  speaker.tone_off(20);
  speaker.tick(5000);
  EXPECT_FALSE(speaker.open());
  EXPECT_EQ(speaker.next_check(), std::nullopt);
}

}  // namespace
}  // namespace glk
