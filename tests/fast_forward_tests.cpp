// Fast-forward: the program's clock at eight times the wall clock's pace, and the program
// run on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hosts/kit/fast_forward.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

using testing::run;

TEST(FastForward, RunsEightTimesAsFastWithoutAJumpEitherWay) {
  FastForward fast;
  EXPECT_EQ(fast.program_us(5'000'000), 5'000'000u);
  EXPECT_TRUE(fast.set(true, 5'000'000));
  EXPECT_FALSE(fast.set(true, 5'500'000));  // already on: nothing changes
  EXPECT_EQ(fast.program_us(5'000'000), 5'000'000u);
  EXPECT_EQ(fast.program_us(6'000'000), 13'000'000u);
  EXPECT_TRUE(fast.set(false, 6'000'000));
  EXPECT_EQ(fast.program_us(6'000'000), 13'000'000u);
  EXPECT_EQ(fast.program_us(7'000'000), 14'000'000u);
  // A real time from before the switch reads as the switch: the clock never goes back.
  EXPECT_EQ(fast.program_us(5'500'000), 13'000'000u);
}

TEST(FastForward, StaysMonotonicAcrossManySwitches) {
  FastForward fast;
  std::uint64_t last = 0;
  for (std::uint64_t real = 0; real < 100'000; real += 7) {
    if (real % 1001 < 7) fast.set(!fast.on(), real);
    const std::uint64_t now = fast.program_us(real);
    ASSERT_GE(now, last) << "at " << real;
    last = now;
    // The real moment a program time is reached reads that time or just after it.
    const std::uint64_t at = fast.real_us(now + 100);
    EXPECT_GE(fast.program_us(at), now + 100);
    EXPECT_LT(fast.program_us(at), now + 100 + FastForward::kSpeed);
  }
}

constexpr std::uint64_t kStart = 1000;  // the word animation's first frame, after key 6

TEST(FastForward, TheWordAnimationsFramesTakeAnEighthOfTheirTime) {
  VirtualHost host;
  host.add_key(500, '6');
  host.add_fast_forward(kStart + 2 * 1400, true);
  host.add_fast_forward(kStart + 6 * 1400, false);
  std::vector<std::uint64_t> program, wall;  // when each frame's picture came
  std::uint64_t last_picture = 0;
  host.on_show([&](const VirtualHost& h) {
    if (!h.showing_graphics() || h.pictures_shown() == static_cast<int>(last_picture)) return;
    last_picture = static_cast<std::uint64_t>(h.pictures_shown());
    if (h.clock_ms() >= kStart && (program.empty() || h.clock_ms() >= program.back() + 1400)) {
      program.push_back(h.clock_ms());
      wall.push_back(h.wall_ms());
    }
  });
  host.set_end(kStart + 8 * 1400 + 10);
  run(host);
  const TimeOfDay at_end = host.time_of_day();
  ASSERT_GE(program.size(), 8u);
  for (std::size_t frame = 1; frame < 8; ++frame) {
    SCOPED_TRACE(frame);
    // Every frame in order on the program's clock, 1400 ms apart.
    EXPECT_EQ(program[frame] - program[frame - 1], 1400u);
    // Frames 3 to 6 ran fast: 175 ms of the wall clock each.
    const bool fast = frame >= 3 && frame <= 6;
    EXPECT_EQ(wall[frame] - wall[frame - 1], fast ? 175u : 1400u);
  }
  // The time of day kept to the wall clock: 4 frames of 1400 ms went by in 700 ms.
  const std::uint64_t wall_end = kStart + 8 * 1400 + 10 - 4 * (1400 - 175);
  EXPECT_EQ(at_end, (TimeOfDay{0, 0, static_cast<std::uint16_t>(wall_end / 1000),
                               static_cast<std::uint16_t>(wall_end % 1000 / 10)}));
}

// What key 7's screen shows, picture by picture as it changes, with the host's wall clock
// (the real clock of a window) at each change.
struct Picture {
  std::vector<std::uint8_t> pixels;
  Palette palette;
  bool operator==(const Picture&) const = default;
};
struct Shown {
  std::vector<Picture> pictures;
  std::vector<std::uint64_t> wall_ms;
};

// Key 7 from the menu, fast-forward held from the start or not, until the program's clock
// has run through three of its 17-second frames.
Shown key_7(bool fast) {
  VirtualHost host;
  host.set_time_of_day({12, 0, 0, 0});
  if (fast) host.add_fast_forward(0, true);
  host.add_key(500, '7');
  Shown shown;
  host.on_show([&](const VirtualHost& h) {
    if (!h.showing_graphics()) return;
    const std::uint8_t* p = h.picture().data();
    Picture picture{{p, p + Framebuffer::width * Framebuffer::height}, h.palette()};
    if (!shown.pictures.empty() && shown.pictures.back() == picture) return;
    shown.pictures.push_back(std::move(picture));
    shown.wall_ms.push_back(h.wall_ms());
  });
  host.set_end(2000 + 3 * 17000 + 500);
  run(host);
  return shown;
}

bool black(const Picture& picture) {
  return std::all_of(picture.pixels.begin(), picture.pixels.end(),
                     [](std::uint8_t c) { return c == 0; });
}

TEST(FastForward, KeySevensPicturesAreTheSameInTheSameOrderOnlySooner) {
  const Shown slow = key_7(false), fast = key_7(true);
  // The black screen, then each frame's text: every picture of the slow run, in order.
  ASSERT_GE(slow.pictures.size(), 4u);
  ASSERT_TRUE(black(slow.pictures[0]));
  EXPECT_FALSE(black(slow.pictures[1]));
  ASSERT_EQ(fast.pictures.size(), slow.pictures.size());
  for (std::size_t i = 0; i < slow.pictures.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(fast.pictures[i] == slow.pictures[i]);
  }
  // By the wall clock each text comes a whole 17 s pause after the picture before it
  // without fast-forward, an eighth of that with it: the first within 3 s of the screen's
  // opening.
  for (std::size_t i = 1; i < slow.pictures.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(slow.wall_ms[i] - slow.wall_ms[i - 1], 17000u);
    EXPECT_EQ((fast.wall_ms[i] - fast.wall_ms[i - 1]) * FastForward::kSpeed,
              slow.wall_ms[i] - slow.wall_ms[i - 1]);
  }
  EXPECT_LE(fast.wall_ms[1] - fast.wall_ms[0], 3000u);
}

}  // namespace
}  // namespace glk
