/*
 * Decides what a host must repaint by comparing the screen wanted now with the one last painted.
 * `show` takes in a new screen and works out row masks; `needs_paint`, `row_changed` and
 * `cell_changed` answer from these masks, both screens and the blink phase. After painting, the
 * host calls `painted` with the phase it drew in, which makes the wanted screen the new basis for
 * comparison.
 */
#include "hosts/kit/text_mirror.h"

#include <algorithm>

namespace glk {
namespace {

// Rows count from 1, so row 25 uses bit 24 and the mask fits in 32 bits.
constexpr std::uint32_t row_bit(int row) { return 1u << (row - 1); }

// Callers read `kColumns` cells onward from this pointer, so a row's cells must lie side by side.
const Cell* row_cells(const TextScreen& screen, int row) { return &screen.at(1, row); }

bool row_blinks(const TextScreen& screen, int row) {
  const Cell* cells = row_cells(screen, row);
  return std::any_of(cells, cells + kColumns, [](const Cell& cell) { return cell.blinks(); });
}

}  // namespace

void copy_changed_rows(const TextScreen& from, TextScreen& to) {
  for (int row = 1; row <= kRows; ++row) {
    const Cell* cells = row_cells(from, row);
    if (!std::equal(cells, cells + kColumns, row_cells(to, row))) {
      std::copy_n(cells, kColumns, &to.at(1, row));
    }
  }
  to.cursor_column = from.cursor_column;
  to.cursor_row = from.cursor_row;
}

void TextMirror::show(const TextScreen& screen) {
  // Rows as they were painted keep what is known of their blinking cells; only the
  // others are looked at cell by cell.
  changed_rows_ = 0;
  blinking_rows_ = 0;
  for (int row = 1; row <= kRows; ++row) {
    const Cell* cells = row_cells(screen, row);
    if (std::equal(cells, cells + kColumns, row_cells(painted_, row))) {
      // Taken from the painted mask, because the row equals the painted one; an earlier `show`
      // that was never painted may have had other cells here.
      blinking_rows_ |= painted_blinking_rows_ & row_bit(row);
    } else {
      changed_rows_ |= row_bit(row);
      if (row_blinks(screen, row)) blinking_rows_ |= row_bit(row);
    }
  }
  // Compared with `wanted_`, not by `changed_rows_`: a row that went from A to B and back to A
  // unpainted is unchanged against `painted_`, yet `wanted_` still holds B.
  copy_changed_rows(screen, wanted_);
  shown_ = true;
  blinking_ = blinking_rows_ != 0;
}

BlinkPhase TextMirror::phase(std::uint64_t now) const {
  const BlinkPhase phase = blink_phase(now);
  return cursor_ == Cursor::in_cells ? phase : BlinkPhase{false, phase.text_on};
}

bool TextMirror::needs_paint(std::uint64_t now) const {
  if (!shown_) return false;
  if (changed_rows_ != 0 || wanted_.cursor_column != painted_.cursor_column ||
      wanted_.cursor_row != painted_.cursor_row) {
    return true;
  }
  const BlinkPhase now_phase = phase(now);
  if (cursor_ == Cursor::in_cells) return now_phase != painted_phase_;
  return blinking_ && now_phase.text_on != painted_phase_.text_on;
}

std::optional<std::uint64_t> TextMirror::next_wake(std::uint64_t now) const {
  // A cursor in the cells blinks always; otherwise only blinking text changes by itself.
  if (!shown_ || (cursor_ == Cursor::elsewhere && !blinking_)) return std::nullopt;
  return next_blink_change(now);
}

bool TextMirror::cell_changed(int column, int row, BlinkPhase phase) const {
  const Cell& cell = wanted_.at(column, row);
  if (cell != painted_.at(column, row)) return true;
  if (cell.blinks() && phase.text_on != painted_phase_.text_on) return true;
  if (cursor_ == Cursor::elsewhere) return false;
  const bool cursor_here = wanted_.cursor_column == column && wanted_.cursor_row == row;
  const bool cursor_was = painted_.cursor_column == column && painted_.cursor_row == row;
  // A cursor that arrived or left changes the cell; one that stayed changes it only when its blink
  // turned.
  return cursor_here != cursor_was || (cursor_here && phase.cursor_on != painted_phase_.cursor_on);
}

bool TextMirror::row_changed(int row, BlinkPhase phase) const {
  if ((changed_rows_ & row_bit(row)) != 0) return true;
  // The row is as painted: only its blinking cells and the cursor can look different.
  if ((blinking_rows_ & row_bit(row)) != 0 && phase.text_on != painted_phase_.text_on) {
    return true;
  }
  if (cursor_ == Cursor::elsewhere) return false;
  const bool cursor_moved =
      wanted_.cursor_column != painted_.cursor_column || wanted_.cursor_row != painted_.cursor_row;
  // A cursor going from row 3 to row 5 marks row 5 here and row 3 below; a move along one row is
  // caught here.
  if (row == wanted_.cursor_row) return cursor_moved || phase.cursor_on != painted_phase_.cursor_on;
  return cursor_moved && row == painted_.cursor_row;
}

void TextMirror::painted(BlinkPhase phase) {
  for (int row = 1; row <= kRows; ++row) {
    // Rows without their bit already equal the painted ones, so skipping them loses nothing.
    if ((changed_rows_ & row_bit(row)) == 0) continue;
    std::copy_n(row_cells(wanted_, row), kColumns, &painted_.at(1, row));
  }
  painted_.cursor_column = wanted_.cursor_column;
  painted_.cursor_row = wanted_.cursor_row;
  painted_blinking_rows_ = blinking_rows_;
  changed_rows_ = 0;
  painted_phase_ = phase;
}

}  // namespace glk
