#include "hosts/kit/text_mirror.h"

namespace glk {

void TextMirror::show(const TextScreen& screen) {
  wanted_ = screen;
  shown_ = true;
  blinking_ = has_blinking_cells(screen);
}

BlinkPhase TextMirror::phase(std::uint64_t now) const {
  const BlinkPhase phase = blink_phase(now);
  return cursor_ == Cursor::in_cells ? phase : BlinkPhase{false, phase.text_on};
}

bool TextMirror::needs_paint(std::uint64_t now) const {
  if (!shown_) return false;
  if (wanted_.cells != painted_.cells || wanted_.cursor_column != painted_.cursor_column ||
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
  return cursor_here != cursor_was || (cursor_here && phase.cursor_on != painted_phase_.cursor_on);
}

void TextMirror::painted(BlinkPhase phase) {
  painted_ = wanted_;
  painted_phase_ = phase;
}

}  // namespace glk
