/*
 * Checks how a host finds out which parts of a text screen to repaint and when to wake for
 * blinking. The tests follow a painter's order of calls: show hands over the wanted screen, the
 * queries compare it with what was last painted at a given blink phase, and painted makes it the
 * new base. As blinking depends on time alone, moments are picked by their phase and no test
 * waits. The last test copies between two screens without a mirror.
 */
#include <gtest/gtest.h>

#include "hosts/kit/text_mirror.h"

namespace glk {
namespace {

// The first moment at which the blink phase is `phase`, from `from` on.
std::uint64_t when(BlinkPhase phase, std::uint64_t from = 0) {
  // Stepping from change to change is enough, because the phase is constant in between. A start
  // already in the wanted phase is returned as it is.
  std::uint64_t t = from;
  while (blink_phase(t) != phase) t = next_blink_change(t);
  return t;
}

TEST(TextMirror, PaintsWhatChangedAndNothingElse) {
  TextMirror mirror(TextMirror::Cursor::elsewhere);
  TextScreen screen;
  mirror.show(screen);
  EXPECT_FALSE(mirror.needs_paint(0));  // a blank screen over a blank screen
  screen.at(5, 3).ch = 'x';
  mirror.show(screen);
  EXPECT_TRUE(mirror.needs_paint(0));
  // The same phase goes to cell_changed and then to painted, so what is compared and what is
  // recorded belong to one blink state.
  const BlinkPhase phase = mirror.phase(0);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // Asking about all the cells catches a change reported too widely as well as one that is
      // missed.
      EXPECT_EQ(mirror.cell_changed(column, row, phase), column == 5 && row == 3);
    }
  }
  mirror.painted(phase);
  EXPECT_FALSE(mirror.needs_paint(0));
  // A cursor that moved: the screen needs painting, though no cell changed.
  screen.cursor_column = 9;
  mirror.show(screen);
  EXPECT_TRUE(mirror.needs_paint(0));
  EXPECT_FALSE(mirror.cell_changed(9, 1, phase));
  // The cursor's move has not been painted yet, so this also shows that hiding drops a waiting
  // paint.
  mirror.hide();
  EXPECT_FALSE(mirror.needs_paint(0));
  EXPECT_EQ(mirror.next_wake(0), std::nullopt);
}

TEST(TextMirror, BlinkingCellsAndTheCursorAsEachHostShowsThem) {
  const std::uint64_t all_on = when({true, true});
  const std::uint64_t cursor_off = when({false, true}, all_on);
  // Here the cursor is off as well as the text. That is why a host with the cursor in its cells
  // must paint at this moment even when no cell blinks, as the first case expects.
  const std::uint64_t text_off = when({false, false}, all_on);
  struct Case {
    TextMirror::Cursor cursor;
    bool blinking_cell;
    bool paint_when_cursor_turns, paint_when_text_turns, wakes;
  };
  const Case cases[] = {
      {TextMirror::Cursor::in_cells, false, true, true, true},
      {TextMirror::Cursor::in_cells, true, true, true, true},
      {TextMirror::Cursor::elsewhere, false, false, false, false},
      {TextMirror::Cursor::elsewhere, true, false, true, true},
  };
  for (const Case& c : cases) {
    const bool in_cells = c.cursor == TextMirror::Cursor::in_cells;
    SCOPED_TRACE(testing::Message()
                 << "cursor in cells " << in_cells << ", blinking " << c.blinking_cell);
    TextMirror mirror(c.cursor);
    TextScreen screen;
    screen.cursor_column = 4;
    screen.cursor_row = 2;
    // Only the attribute is set. The cell counts as changed when the text phase turns although no
    // character was put in it.
    if (c.blinking_cell) screen.at(10, 5).attr = Cell::kBlink | 13;
    mirror.show(screen);
    // This is the base for all the checks below. Nothing is recorded as painted after it, so
    // cursor_off and text_off are each compared with the all-on state, not with each other.
    mirror.painted(mirror.phase(all_on));
    EXPECT_EQ(mirror.needs_paint(cursor_off), c.paint_when_cursor_turns);
    EXPECT_EQ(mirror.cell_changed(4, 2, mirror.phase(cursor_off)), in_cells);
    EXPECT_EQ(mirror.needs_paint(text_off), c.paint_when_text_turns);
    EXPECT_EQ(mirror.cell_changed(10, 5, mirror.phase(text_off)), c.blinking_cell);
    EXPECT_FALSE(mirror.cell_changed(11, 5, mirror.phase(text_off)));
    // With the cursor elsewhere and no blinking cell, time alone changes nothing, so there is no
    // wake-up. The value is read only in cases that expect one.
    EXPECT_EQ(mirror.next_wake(all_on).has_value(), c.wakes);
    if (c.wakes) {
      EXPECT_EQ(*mirror.next_wake(all_on), next_blink_change(all_on));
    }
  }
}

// A painter looks only at the rows `row_changed` names: each has a changed cell, and no
// changed cell is in a row it passes over, whatever changed since the last paint.
TEST(TextMirror, TheRowsToLookAtAreThoseWithChangedCells) {
  const std::uint64_t all_on = when({true, true});
  const std::uint64_t cursor_off = when({false, true}, all_on);
  const std::uint64_t text_off = when({false, false}, all_on);
  struct Case {
    const char* what;
    TextMirror::Cursor cursor;
    std::uint64_t at;                          // when the change is painted
    // Lambdas without captures convert to this plain pointer, so each change gets the screen and
    // the mirror as arguments.
    void (*change)(TextScreen&, TextMirror&);  // may show a screen between
    std::uint32_t rows;                        // the rows with changed cells, row 1 in bit 0
  };
  // Row n is bit n - 1, so the character in row 24 gives 1u << 23. A cursor drawn in the cells
  // that moves from row 2 to row 9 changes both rows: the one it leaves and the one it enters.
  const Case cases[] = {
      {"nothing", TextMirror::Cursor::in_cells, all_on, [](TextScreen&, TextMirror&) {}, 0},
      {"a character", TextMirror::Cursor::elsewhere, all_on,
       [](TextScreen& s, TextMirror&) { s.at(67, 24).ch = '7'; }, 1u << 23},
      {"a colour", TextMirror::Cursor::elsewhere, all_on,
       [](TextScreen& s, TextMirror&) { s.at(80, 25).attr = 0x1E; }, 1u << 24},
      {"changed and changed back", TextMirror::Cursor::elsewhere, all_on,
       [](TextScreen& s, TextMirror& m) {
         // The x is shown but never painted. As the comparison is with the last paint and not the
         // last show, going back to b leaves nothing to do.
         s.at(3, 3).ch = 'x';
         m.show(s);
         s.at(3, 3).ch = 'b';
       },
       0},
      {"blinking text turns off", TextMirror::Cursor::elsewhere, text_off,
       [](TextScreen&, TextMirror&) {}, 1u << 4},
      {"blinking made steady", TextMirror::Cursor::elsewhere, all_on,
       [](TextScreen& s, TextMirror&) { s.at(10, 5).attr = 13; }, 1u << 4},
      {"the cursor, elsewhere, turns off", TextMirror::Cursor::elsewhere, cursor_off,
       [](TextScreen&, TextMirror&) {}, 0},
      {"the cursor, in the cells, turns off", TextMirror::Cursor::in_cells, cursor_off,
       [](TextScreen&, TextMirror&) {}, 1u << 1},
      {"the cursor, in the cells, moves down", TextMirror::Cursor::in_cells, all_on,
       [](TextScreen& s, TextMirror&) { s.cursor_row = 9; }, (1u << 1) | (1u << 8)},
      {"the cursor, elsewhere, moves down", TextMirror::Cursor::elsewhere, all_on,
       [](TextScreen& s, TextMirror&) { s.cursor_row = 9; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextMirror mirror(c.cursor);
    TextScreen screen;
    // The masks in the table rest on this start: a row 3 full of b to change and change back, a
    // blinking cell in row 5 and the cursor in row 2.
    for (int column = 1; column <= kColumns; ++column) screen.at(column, 3).ch = 'b';
    screen.at(10, 5).attr = Cell::kBlink | 13;
    screen.cursor_column = 4;
    screen.cursor_row = 2;
    mirror.show(screen);
    mirror.painted(mirror.phase(all_on));
    c.change(screen, mirror);
    // The changes edit only the test's own screen, so it has to be shown again before the mirror
    // is asked.
    mirror.show(screen);
    const BlinkPhase phase = mirror.phase(c.at);
    std::uint32_t rows = 0;
    for (int row = 1; row <= kRows; ++row) {
      bool cells = false;
      for (int column = 1; column <= kColumns; ++column) {
        cells = cells || mirror.cell_changed(column, row, phase);
      }
      EXPECT_EQ(mirror.row_changed(row, phase), cells) << "row " << row;
      if (cells) rows |= 1u << (row - 1);
    }
    EXPECT_EQ(rows, c.rows);
    // A moved cursor is painted even where no cell shows it.
    const bool cursor_moved = screen.cursor_column != 4 || screen.cursor_row != 2;
    // The cursor elsewhere tells the two apart: moving needs a paint with no row changed, turning
    // off needs none.
    EXPECT_EQ(mirror.needs_paint(c.at), rows != 0 || cursor_moved);
  }
}

TEST(TextMirror, CopyingTheChangedRowsGivesTheWholeScreen) {
  TextScreen from, to;
  // The first and the last cell of the screen, so a copy that stops a row or a column short is
  // noticed.
  from.at(1, 1) = {'a', 0x1E};
  from.at(80, 25).ch = 'z';
  from.cursor_column = 7;
  from.cursor_row = 12;
  to.at(40, 12).attr = 0x8F;  // a row the copy must put right though `from` has no change there
  copy_changed_rows(from, to);
  EXPECT_EQ(to.cells, from.cells);
  EXPECT_EQ(to.cursor_column, 7);
  EXPECT_EQ(to.cursor_row, 12);
}

}  // namespace
}  // namespace glk
