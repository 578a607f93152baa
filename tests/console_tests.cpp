/*
 * Drives the console functions against a virtual host and reads the outcome from the screen cells,
 * the cursor, the recorded sounds and the host's clock. Keys, Ctrl-Break and window closing are
 * scheduled at millisecond times and come due as delays and key reads move that clock forward.
 * Each fixture test starts with a new host and machine, so the clock is at 0 and the cursor at
 * column 1, row 1.
 */
#include <gtest/gtest.h>

#include "hosts/virtual/virtual_host.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/program_exit.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

using testing::cells;

// Order matters: machine refers to host and scope refers to machine, so they are built in this
// order and destroyed in reverse. The console functions take no machine argument, yet act on this
// one.
struct ConsoleFixture : ::testing::Test {
  VirtualHost host;
  Machine machine{host};
  Machine::Scope scope{machine};
  const TextScreen& screen() { return machine.console.screen(); }
};

TEST_F(ConsoleFixture, ControlBytesActAndOthersShowTheirGlyphs) {
  struct Case {
    const char* name;
    int start_column, start_row;
    std::string bytes;
    int column, row;      // cursor afterwards
    std::string visible;  // text from the start position afterwards
    int length;           // of `visible`, in cells
  };
  // The bell's text is split in two because a hex escape would otherwise swallow the b. The text
  // with a zero byte needs its length given, or it would end at that byte. In the backspace row, a
  // and b fill columns 10 and 11, the cursor steps back from 12 to 11, and c replaces b.
  const Case cases[] = {
      {"plain", 10, 5, "abc", 13, 5, "abc", 3},
      {"backspace moves left", 10, 5, "ab\bc", 12, 5, "ac", 2},
      {"backspace stops at column 1", 1, 5, "\b\bx", 2, 5, "x", 1},
      {"line feed keeps the column", 10, 5, "a\nb", 12, 6, "a ", 2},
      {"carriage return to column 1", 10, 5, "ab\rc", 2, 5, "ab", 2},
      {"bell shows nothing", 10, 5,
       "a\x07"
       "b",
       12, 5, "ab", 2},
      {"other control bytes show glyphs", 10, 5, std::string("\x01\x00\x1b", 3), 13, 5, "☺ ←", 3},
      {"wrap past column 80", 79, 5, "abc", 2, 6, "ab", 2},
  };
  for (const Case& c : cases) {
    clear_screen();
    goto_xy(c.start_column, c.start_row);
    write_text(c.bytes);
    EXPECT_EQ(screen().cursor_column, c.column) << c.name;
    EXPECT_EQ(screen().cursor_row, c.row) << c.name;
    EXPECT_EQ(cells(screen(), c.start_column, c.start_row, c.length), c.visible) << c.name;
  }
  // The host lives through the whole table, so this counts the sounds of all rows together.
  EXPECT_EQ(host.sounds().size(), 1u);  // the one bell
}

TEST_F(ConsoleFixture, WrapCarriesTheRestToTheNextRow) {
  goto_xy(79, 5);
  write_text("abc");
  EXPECT_EQ(cells(screen(), 79, 5, 2), "ab");
  EXPECT_EQ(cells(screen(), 1, 6, 1), "c");
}

TEST_F(ConsoleFixture, MovingBelowRow25ScrollsWithABlankRowInTheCurrentColours) {
  goto_xy(1, 1);
  write_text("top");
  goto_xy(1, 25);
  write_text("bottom");
  // Changed after "bottom" is written, so the new row 25 can take attribute 14 only from the
  // colour current at the scroll.
  set_text_colour(14);
  write_line("!");
  EXPECT_EQ(cells(screen(), 1, 1, 3), "   ");
  EXPECT_EQ(cells(screen(), 1, 24, 7), "bottom!");
  EXPECT_EQ(screen().at(1, 25).attr, 14);
  EXPECT_EQ(screen().cursor_row, 25);
  EXPECT_EQ(screen().cursor_column, 1);
}

TEST_F(ConsoleFixture, WritingTheLastCellScrollsAtOnce) {
  goto_xy(80, 25);
  write_text("x");
  EXPECT_EQ(cells(screen(), 80, 24, 1), "x");
  EXPECT_EQ(screen().cursor_column, 1);
  EXPECT_EQ(screen().cursor_row, 25);
}

TEST_F(ConsoleFixture, ColoursAndBlink) {
  // The low four bits are the colour, and either 16 or 128 asks for blinking, which is bit 7 of
  // the attribute: 31 is 16 + 15 and gives 0x8F.
  const std::pair<int, std::uint8_t> cases[] = {{13, 0x0D}, {13 + 128, 0x8D}, {10, 0x0A},
                                                {16, 0x80}, {31, 0x8F},       {0, 0x00}};
  for (const auto& [colour, attr] : cases) {
    set_text_colour(colour);
    goto_xy(1, 1);
    write_text("x");
    EXPECT_EQ(screen().at(1, 1).attr, attr) << colour;
  }
}

TEST_F(ConsoleFixture, GotoOutsideTheScreenIsIgnored) {
  goto_xy(10, 10);
  // One bad coordinate voids the whole move: for (5, 26) the column stays 10 as well.
  for (const auto& [c, r] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-3, -3}}) {
    goto_xy(c, r);
    EXPECT_EQ(screen().cursor_column, 10);
    EXPECT_EQ(screen().cursor_row, 10);
  }
}

TEST_F(ConsoleFixture, ClearScreenBlanksInTheCurrentColourAndHomesTheCursor) {
  goto_xy(5, 5);
  write_text("x");
  set_text_colour(13);
  clear_screen();
  for (const Cell& cell : screen().cells) EXPECT_EQ(cell, (Cell{' ', 13}));
  EXPECT_EQ(screen().cursor_column, 1);
  EXPECT_EQ(screen().cursor_row, 1);
}

TEST_F(ConsoleFixture, NumbersHaveNoLeadingZerosOrWidth) {
  write_text(0L);
  write_text(7L);
  write_text(45L);
  write_text(-12L);
  // The four numbers run together as 0745-12, of which the first six cells are compared.
  EXPECT_EQ(cells(screen(), 1, 1, 6), "0745-1");
}

TEST(Generator, FromStartGivesTheKnownSequence) {
  Generator g;
  std::vector<int> got;
  for (int i = 0; i < 8; ++i) got.push_back(g.random_below(16));
  EXPECT_EQ(got, (std::vector<int>{0, 0, 13, 3, 4, 10, 5, 2}));
}

TEST_F(ConsoleFixture, ReseedUsesSecondsHundredthsHoursAndMinutes) {
  host.set_time_of_day({14, 30, 7, 45});
  reseed_from_clock();
  Generator expected;
  // Seconds and hundredths form the high 16 bits, hours and minutes the low 16: 1837 * 65536 +
  // 3614 = 120393246.
  expected.reseed((7u * 256u + 45u) * 65536u + 14u * 256u + 30u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(random_below(1000), expected.random_below(1000));
}

TEST_F(ConsoleFixture, DelayAdvancesTheClockAndKeepsKeysQueued) {
  host.add_keys(300, "ab");
  delay_ms(1000);
  EXPECT_EQ(host.clock_ms(), 1000u);
  EXPECT_TRUE(key_waiting());
  EXPECT_EQ(read_key(), 'a');
  EXPECT_EQ(read_key(), 'b');
  EXPECT_FALSE(key_waiting());
}

TEST_F(ConsoleFixture, ReadKeyWaitsForTheNextKey) {
  host.add_key(2500, 'z');
  EXPECT_EQ(read_key(), 'z');
  EXPECT_EQ(host.clock_ms(), 2500u);
}

TEST_F(ConsoleFixture, ReadKeyWithNoScriptLeftEndsTheRun) { EXPECT_THROW(read_key(), ScriptEnded); }

TEST_F(ConsoleFixture, LowTonesAreIgnored) {
  tone_on(18);
  tone_on(19);
  tone_off();
  // The two entries are the 19 Hz tone and the switching off; 18 Hz leaves no entry.
  ASSERT_EQ(host.sounds().size(), 2u);
  EXPECT_EQ(host.sounds()[0].hz, 19u);
}

// Three keys are already waiting when the break comes, yet the read ends the program instead of
// returning a. The delay itself does not throw.
TEST_F(ConsoleFixture, CtrlBreakIsNoticedAtTheNextReadDropsKeysAndEndsWith255) {
  host.add_keys(100, "abc");
  host.add_break(200);
  delay_ms(500);
  goto_xy(5, 3);
  try {
    read_key();
    FAIL() << "Ctrl-Break did not end the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  EXPECT_EQ(cells(screen(), 5, 3, 2), "^C");
  EXPECT_EQ(screen().cursor_row, 4);
  EXPECT_EQ(screen().cursor_column, 1);
}

TEST_F(ConsoleFixture, CtrlBreakIsNoticedAtTheNextTextWrite) {
  host.add_break(10);
  delay_ms(20);
  // No key was ever added, so the pending break alone makes this true, and asking does not use it
  // up: the write after it still throws.
  EXPECT_TRUE(key_waiting());  // a polling screen stops for it
  EXPECT_THROW(write_text("x"), ProgramExit);
  EXPECT_EQ(cells(screen(), 1, 1, 2), "^C");
}

TEST_F(ConsoleFixture, ClosingTheWindowEndsWithCodeZeroFromAnyWait) {
  host.add_close(5000);
  try {
    delay_ms(60000);
    FAIL();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  // The wait stops at the moment of closing, not after its full 60000 ms.
  EXPECT_EQ(host.clock_ms(), 5000u);
}

}  // namespace
}  // namespace glk
