/*
 * Runs wait_loop on a clock that moves only when the host is told to sleep, so a wait of 70
 * seconds takes no real time. The loop lets FakeHost deliver the events that are due to a
 * Recorder, asks it to paint, and has it sleep; the tests then read the clock, the keys and the
 * list of sleeps to see what ended the wait and when. Each wait gets a new host and a new
 * keyboard, because a quit or a pause stays set in the Recorder once it has arrived.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hosts/kit/wait_loop.h"

namespace glk {
namespace {

// Records what reaches it; never full.
class Recorder final : public KeyboardInput {
 public:
  Press press(std::string_view key) override {
    keys += std::string(key);
    return Press::taken;
  }
  void press_break() override {}
  void press_pause() override { pause_pressed = true; }
  bool paused() const override { return pause_pressed; }
  // Stays true after the first pause, as no earlier state is kept to compare with.
  bool pause_changed() const override { return pause_pressed; }
  void request_quit() override { quit = true; }
  // A quit counts as input although it adds nothing to `keys`.
  bool has_input() const override { return !keys.empty() || quit; }
  bool quit_requested() const override { return quit; }
  bool full() const override { return false; }
  std::string keys;
  bool quit = false;
  bool pause_pressed = false;
};

// A host on a clock of its own: events at set moments, a wake-up every `every` ms, and a
// sleep that runs to its end or to the next event.
class FakeHost final : public WaitAnswers {
 public:
  std::uint64_t now_ms() override { return clock; }
  void pump(KeyboardInput& keyboard) override {
    // An event due right now counts, so one set for 0 arrives before any sleep.
    while (!keys.empty() && keys.begin()->first <= clock) {
      if (keys.begin()->second == "quit") {
        keyboard.request_quit();
      } else if (keys.begin()->second == "pause") {
        keyboard.press_pause();
      } else {
        keyboard.press(keys.begin()->second);
      }
      // With delivered events gone, the first entry is the next one to come, which sleep_until
      // relies on.
      keys.erase(keys.begin());
    }
  }
  bool paint(std::uint64_t) override {
    ++paints;
    return alive;
  }
  std::optional<std::uint64_t> next_wake(std::uint64_t now) override {
    if (every == 0) return std::nullopt;
    // Strictly later than `now`: with every = 30, 0 gives 30 and 30 gives 60. Giving `now` itself
    // would make a sleep that never moves the clock.
    return (now / every + 1) * every;
  }
  void sleep_until(std::uint64_t now, std::uint64_t wake, bool for_deadline) override {
    EXPECT_EQ(now, clock);
    // Logs the wake-up asked for, even if an event cuts the sleep short below.
    sleeps.push_back({wake, for_deadline});
    clock = wake;
    // An event at 40 ends a sleep to 100 at 40; the max keeps the clock from going back for an
    // event already due.
    if (!keys.empty() && keys.begin()->first < wake) clock = std::max(now, keys.begin()->first);
  }

  struct Sleep {
    std::uint64_t until;
    bool for_deadline;
    bool operator==(const Sleep&) const = default;
  };
  std::uint64_t clock = 0;
  std::uint64_t every = 0;
  std::multimap<std::uint64_t, std::string> keys;
  bool alive = true;
  int paints = 0;
  std::vector<Sleep> sleeps;
};

TEST(WaitLoop, SleepsToTheEarlierOfTheDeadlineAndTheHostsOwnWakeUps) {
  FakeHost host;
  host.every = 30;
  Recorder keyboard;
  wait_loop(host, 100, false, keyboard);
  EXPECT_EQ(host.clock, 100u);
  // The host's next wake-up after 90 would be 120, so the deadline at 100 wins and the last sleep
  // is marked as its own.
  const std::vector<FakeHost::Sleep> expected = {
      {30, false}, {60, false}, {90, false}, {100, true}};
  EXPECT_EQ(host.sleeps, expected);
  EXPECT_EQ(host.paints, 5);  // every pass brings what is shown up to date
}

TEST(WaitLoop, WhatEndsTheWait) {
  struct Case {
    const char* what;
    std::optional<std::uint64_t> deadline;
    bool until_input;
    std::multimap<std::uint64_t, std::string> keys;
    std::uint64_t ends_at;
    std::string keys_delivered;
  };
  // The host has no wake-ups of its own here. In the second case the key at 40 interrupts the
  // sleep but the loop goes on to 100; in the last, "c" at 0 is delivered and "d" at 5 is not
  // waited for.
  const Case cases[] = {
      {"a key, when input is awaited", 100, true, {{40, "a"}}, 40, "a"},
      {"not a key when only time is", 100, false, {{40, "a"}}, 100, "a"},
      {"a key, without a deadline", std::nullopt, true, {{70000, "b"}}, 70000, "b"},
      {"a quit, even when input is not awaited", 100, false, {{20, "quit"}}, 20, ""},
      {"a pause, even when input is not awaited", 100, false, {{30, "pause"}}, 30, ""},
      {"a deadline already past: only what is there", 0, true, {{0, "c"}, {5, "d"}}, 0, "c"},
  };
  for (const Case& c : cases) {
    FakeHost host;
    host.keys = c.keys;
    Recorder keyboard;
    wait_loop(host, c.deadline, c.until_input, keyboard);
    EXPECT_EQ(host.clock, c.ends_at) << c.what;
    EXPECT_EQ(keyboard.keys, c.keys_delivered) << c.what;
  }
}

TEST(WaitLoop, WithoutADeadlineItLooksAgainAfterTheLongestSleep) {
  FakeHost host;
  Recorder keyboard;
  host.keys = {{70000, "k"}};
  wait_loop(host, std::nullopt, true, keyboard);
  ASSERT_FALSE(host.sleeps.empty());
  // The clock starts at 0, so the first wake-up equals the length of the sleep; the key at 70000
  // only lets the wait end.
  EXPECT_EQ(host.sleeps.front(), (FakeHost::Sleep{kLongestSleepMs, false}));
}

TEST(WaitLoop, AHostThatLosesItsDeviceEndsTheWaitAsAQuit) {
  FakeHost host;
  host.alive = false;
  Recorder keyboard;
  // With no events and no deadline, only the false from paint can end this wait.
  wait_loop(host, std::nullopt, true, keyboard);
  EXPECT_TRUE(keyboard.quit);
  EXPECT_TRUE(host.sleeps.empty());
}

}  // namespace
}  // namespace glk
