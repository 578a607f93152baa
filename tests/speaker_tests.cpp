#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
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

// `ms` of what the open device plays, once the speaker's thread has done what it was asked.
std::vector<float> play(Speaker& speaker, FakeDevice::State& s, int ms) {
  speaker.settle();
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
    play(speaker, device, 700);
    speaker.tone_off(t + 700);
    play(speaker, device, 700);
    speaker.tick(t + 1400);
  }
  EXPECT_EQ(device.opens, 1);
  EXPECT_EQ(device.closes, 0);
}

TEST_F(SpeakerTest, ClosesASecondAfterTheLastSoundOnceItHasFadedOut) {
  speaker.tone_on(1000, 0);
  play(speaker, device, 100);
  speaker.tone_off(100);
  EXPECT_EQ(speaker.next_check(), 100 + Speaker::kCloseAfterMs);
  // Not faded out yet (the device has not played since): looked at again shortly after.
  speaker.tick(1100);
  EXPECT_TRUE(speaker.open());
  ASSERT_TRUE(speaker.next_check());
  EXPECT_LT(*speaker.next_check(), 1200u);
  play(speaker, device, 10);
  speaker.tick(*speaker.next_check());
  EXPECT_FALSE(speaker.open());
  speaker.settle();
  EXPECT_EQ(device.closes, 1);
  EXPECT_EQ(speaker.next_check(), std::nullopt);
  // The next tone opens it again.
  speaker.tone_on(500, 5000);
  speaker.settle();
  EXPECT_EQ(device.opens, 2);
  EXPECT_TRUE(speaker.open());
}

TEST_F(SpeakerTest, ABellKeepsTheDeviceUntilItHasSounded) {
  speaker.bell(0);
  EXPECT_TRUE(speaker.open());
  EXPECT_EQ(speaker.next_check(), ToneGenerator::kBellMs + Speaker::kCloseAfterMs);
  play(speaker, device, 400);
  speaker.tick(*speaker.next_check());
  EXPECT_FALSE(speaker.open());
}

TEST_F(SpeakerTest, NoDeviceIsTriedAgainAtALaterToneAtMostOnceASecond) {
  device.present = false;
  speaker.tone_on(1000, 0);
  speaker.settle();
  speaker.tone_off(100);
  speaker.tone_on(1000, 200);  // too soon after the failed try
  speaker.settle();
  EXPECT_EQ(device.opens, 1);
  EXPECT_FALSE(speaker.open());
  EXPECT_EQ(speaker.next_check(), std::nullopt);  // nothing to wake for
  speaker.tone_on(1000, 1400);
  speaker.settle();
  EXPECT_EQ(device.opens, 2);
  device.present = true;  // the sound server has started
  speaker.tone_on(1000, 2800);
  speaker.settle();
  EXPECT_EQ(device.opens, 3);
  EXPECT_TRUE(speaker.open());
}

TEST_F(SpeakerTest, ALostDeviceIsOpenedAnewAtTheNextToneWhichStartsFromSilence) {
  speaker.tone_on(1000, 0);
  play(speaker, device, 100);  // mid-tone, at full level
  device.lost = true;          // the sound server went away
  speaker.tone_off(700);
  speaker.tone_on(1000, 1400);
  speaker.settle();
  EXPECT_EQ(device.closes, 1);
  EXPECT_EQ(device.opens, 2);
  const std::vector<float> start = play(speaker, device, 5);
  EXPECT_LT(std::fabs(start[0]), 0.01f);  // the ramp again, not a step to full level
  for (std::size_t i = 1; i < start.size(); ++i) {
    EXPECT_LT(std::fabs(start[i] - start[i - 1]), 0.25f) << i;
  }
}

TEST_F(SpeakerTest, ALostDeviceIsClosedAfterTheToneThoughItNeverFadedOut) {
  speaker.tone_on(1000, 0);
  play(speaker, device, 100);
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
    play(s, state, 50);
    s.hush(true, 50);
    if (c.tone_during) s.tone_on(500, 60);
    if (c.off_during) s.tone_off(60);
    if (c.bell) s.bell(60);
    play(s, state, 20);  // the fade-out of what sounded
    EXPECT_FALSE(audible(play(s, state, 100)));
    s.hush(false, 200);
    play(s, state, 5);
    EXPECT_EQ(audible(play(s, state, 50)), c.heard_after);
  }
}

// A sound device whose open or close, as the test chooses, does not return until the test
// lets it, as with a sound server that has stopped answering. What it shares with the test
// outlives the speaker, which may leave the device to its thread.
struct HangingDevice final : SoundDevice {
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool hang_open = false, hang_close = false;
    bool hanging = false;  // inside an open or close that hangs
    bool released = false;
    bool destroyed = false;
    int opens = 0, closes = 0;
    ToneGenerator* source = nullptr;

    // Blocks until `done` holds.
    template <typename Done>
    void wait_for(Done done) {
      std::unique_lock lock(mutex);
      changed.wait(lock, done);
    }
    void release() {
      const std::lock_guard lock(mutex);
      released = true;
      changed.notify_all();
    }
  };
  explicit HangingDevice(std::shared_ptr<State> state) : s(std::move(state)) {}
  ~HangingDevice() override {
    const std::lock_guard lock(s->mutex);
    s->destroyed = true;
    s->changed.notify_all();
  }
  bool open(ToneGenerator& source) override {
    std::unique_lock lock(s->mutex);
    ++s->opens;
    hang(lock, s->hang_open);
    s->source = &source;
    return true;
  }
  void close() override {
    std::unique_lock lock(s->mutex);
    ++s->closes;
    hang(lock, s->hang_close);
    s->source = nullptr;
  }
  bool lost() const override { return false; }

  void hang(std::unique_lock<std::mutex>& lock, bool now) {
    if (!now) return;
    s->hanging = true;
    s->changed.notify_all();
    s->changed.wait(lock, [&] { return s->released; });
    s->hanging = false;
  }
  std::shared_ptr<State> s;
};

// `ms` of what the hanging device plays, once the speaker's thread is done.
std::vector<float> play(Speaker& speaker, HangingDevice::State& s, int ms) {
  speaker.settle();
  std::vector<float> out(static_cast<std::size_t>(48 * ms));
  const std::lock_guard lock(s.mutex);
  if (s.source != nullptr) s.source->fill(out.data(), out.size());
  return out;
}

TEST(Speaker, WhileTheDeviceHangsInItsOpenEveryCallReturnsAndAToneStillOnSoundsOnceOpen) {
  struct Case {
    const char* name;
    bool on_when_open;  // the tone is still on when the open returns
  };
  const Case cases[] = {{"a tone still on", true}, {"a short tone that ended meanwhile", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = std::make_shared<HangingDevice::State>();
    state->hang_open = true;
    Speaker speaker(std::make_unique<HangingDevice>(state));
    speaker.tone_on(1000, 0);
    state->wait_for([&] { return state->hanging; });
    // Every sound meanwhile returns, and none tries another open.
    speaker.tone_off(100);
    speaker.bell(200);
    speaker.tone_on(500, 300);
    speaker.tick(1300);
    EXPECT_TRUE(speaker.open());
    if (!c.on_when_open) {
      speaker.tone_off(400);
      speaker.tick(*speaker.next_check());  // a second's silence: closed, though not yet open
      EXPECT_FALSE(speaker.open());
    }
    state->release();
    play(speaker, *state, 5);
    EXPECT_EQ(audible(play(speaker, *state, 50)), c.on_when_open);
    EXPECT_EQ(state->opens, 1);
    EXPECT_EQ(state->closes, c.on_when_open ? 0 : 1);
  }
}

TEST(Speaker, EndsWithinItsBoundWhileTheDeviceHangsAndTheDeviceIsClosedOnceItAnswers) {
  struct Case {
    const char* name;
    bool in_open;  // the open hangs, else the close
  };
  for (const Case& c : {Case{"in its open", true}, Case{"in its close", false}}) {
    SCOPED_TRACE(c.name);
    auto state = std::make_shared<HangingDevice::State>();
    state->hang_open = c.in_open;
    state->hang_close = !c.in_open;
    auto speaker = std::make_unique<Speaker>(std::make_unique<HangingDevice>(state));
    speaker->tone_on(1000, 0);
    if (!c.in_open) {
      speaker->tone_off(100);
      play(*speaker, *state, 20);
      speaker->tick(*speaker->next_check());
      speaker->tone_on(1000, 2000);  // a tone while the close hangs: asked for, not waited on
    }
    state->wait_for([&] { return state->hanging; });
    EXPECT_FALSE(speaker->end());  // left to its thread after Speaker::kEndWait
    speaker->tone_on(1000, 3000);  // nothing sounds after the end
    speaker.reset();
    EXPECT_FALSE(state->destroyed);  // not freed under the thread that uses it
    // Once the device answers, its thread closes it and frees it.
    state->release();
    state->wait_for([&] { return state->destroyed; });
    EXPECT_EQ(state->opens, state->closes);
  }
}

TEST(Speaker, EndsAtOnceWithAnAnsweringDevice) {
  auto state = std::make_shared<HangingDevice::State>();
  Speaker speaker(std::make_unique<HangingDevice>(state));
  speaker.tone_on(1000, 0);
  speaker.settle();
  EXPECT_TRUE(speaker.end());
  EXPECT_EQ(state->opens, 1);
  EXPECT_EQ(state->closes, 1);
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
