#include <gtest/gtest.h>

#include <cmath>

#include "hosts/kit/text_screen_render.h"

namespace glk {
namespace {

std::uint32_t pixel(const std::vector<std::uint32_t>& px, int x, int y) {
  return px[static_cast<std::size_t>(y) * kTextPixelWidth + static_cast<std::size_t>(x)];
}

TEST(TextRender, CellsAreNineBySixteenDotsInVgaColours) {
  TextScreen s;
  s.at(2, 1) = Cell{0xDB, 13};  // full block, light magenta
  s.cursor_column = 40;
  s.cursor_row = 20;
  std::vector<std::uint32_t> px;
  render_text_screen(s, {}, px);
  EXPECT_EQ(pixel(px, 9, 0), 0xFFFF55FFu);
  EXPECT_EQ(pixel(px, 17, 15), 0xFFFF55FFu);  // line graphics fill the ninth column
  EXPECT_EQ(pixel(px, 18, 0), 0xFF000000u);
  EXPECT_EQ(pixel(px, 8, 0), 0xFF000000u);
}

TEST(TextRender, BlinkingTextAndTheCursorFollowThePhase) {
  TextScreen s;
  s.at(1, 1) = Cell{0xDB, 0x80 | 10};
  s.cursor_column = 5;
  s.cursor_row = 1;
  std::vector<std::uint32_t> on, off;
  render_text_screen(s, {true, true}, on);
  render_text_screen(s, {false, false}, off);
  EXPECT_EQ(pixel(on, 0, 0), 0xFF55FF55u);
  EXPECT_EQ(pixel(off, 0, 0), 0xFF000000u);
  // The cursor: an underline in the cell's colour (7 here).
  EXPECT_EQ(pixel(on, 4 * 9, 13), 0xFFAAAAAAu);
  EXPECT_EQ(pixel(on, 4 * 9, 12), 0xFF000000u);
  EXPECT_EQ(pixel(off, 4 * 9, 13), 0xFF000000u);
}

TEST(TextRender, BlinkRatesAreThoseOfAVga) {
  // Cursor: 8 frames on, 8 off; text: 16 and 16 (frames of 1/70.086 s).
  EXPECT_TRUE(blink_phase(0).cursor_on);
  EXPECT_TRUE(blink_phase(110).cursor_on);
  EXPECT_FALSE(blink_phase(120).cursor_on);
  EXPECT_TRUE(blink_phase(220).text_on);
  EXPECT_FALSE(blink_phase(240).text_on);
  EXPECT_TRUE(blink_phase(460).text_on);
  std::uint64_t t = 0;
  int changes = 0;
  while (t < 1000) {
    const std::uint64_t next = next_blink_change(t);
    ASSERT_GT(next, t);
    EXPECT_NE(blink_phase(next), blink_phase(next - 1));
    t = next;
    ++changes;
  }
  EXPECT_EQ(changes, 9);  // 70 frames a second, a change every 8
}

TEST(TextRender, CursorCycleAgreesWithTheBlinkPhase) {
  // A cursor blinked by its own clock of this cycle, on in the first half, matches the
  // phase everywhere but within a millisecond of a change, over a minute.
  const double cycle = cursor_blink_cycle_ms();
  int disagree = 0;
  for (std::uint64_t ms = 0; ms < 60000; ++ms) {
    const double into = std::fmod(static_cast<double>(ms), cycle);
    const bool near_change = std::fabs(into - cycle / 2) < 1 || into < 1 || cycle - into < 1;
    if (!near_change && (into < cycle / 2) != blink_phase(ms).cursor_on) ++disagree;
  }
  EXPECT_EQ(disagree, 0);
}

}  // namespace
}  // namespace glk
