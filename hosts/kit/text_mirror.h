// What a host last painted of the text screen, beside what the program shows now: which
// cells need painting again, in which blink phase, and when the look changes next by
// itself (the VGA's blinking). The window, the terminal and the web page keep one each.
#pragma once

#include <cstdint>
#include <optional>

#include "hosts/kit/vga_blink.h"
#include "platform/screen.h"

namespace glk {

// Makes `to` what `from` is, copying only the rows that differ. A screen at rest is mostly
// as it was; and in the web build a copy of a whole screen's size is a call out to the
// browser, where a row's is not.
void copy_changed_rows(const TextScreen& from, TextScreen& to);

class TextMirror {
 public:
  // Whether the host paints the cursor into the cells (then the cursor's blink is a change
  // of its cell) or shows it by other means that blink it themselves (a terminal's own
  // cursor, an element over a web page's canvas).
  enum class Cursor { in_cells, elsewhere };

  explicit TextMirror(Cursor cursor) : cursor_(cursor) {}

  // The screen the program shows from now on.
  void show(const TextScreen& screen);
  // The program shows graphics instead: the text screen needs no paint and no wake-ups
  // until it is shown again.
  void hide() { shown_ = false; }
  bool shown() const { return shown_; }
  // What the program shows (or showed last, while graphics are shown).
  const TextScreen& screen() const { return wanted_; }
  bool blinking() const { return blinking_; }

  // The blink phase to paint in at `now`; with `Cursor::elsewhere` the cursor is off.
  BlinkPhase phase(std::uint64_t now) const;
  // Whether the text screen is shown and looks different at `now` from what was painted.
  bool needs_paint(std::uint64_t now) const;
  // When the text screen's look changes by itself after `now` (a blink), if it is shown
  // and anything on it blinks.
  std::optional<std::uint64_t> next_wake(std::uint64_t now) const;
  // Whether the cell at (`column`, `row`) looks different in `phase` from what was
  // painted: new content, blinking text whose phase turned, or (with the cursor in the
  // cells) the cursor's old or new cell or its blink.
  bool cell_changed(int column, int row, BlinkPhase phase) const;
  // Whether any cell of `row` may look different in `phase` from what was painted; a row
  // for which this is false has no cell for which `cell_changed` is true, so that a
  // painter need not look at its cells (at rest, all but the clock's row).
  bool row_changed(int row, BlinkPhase phase) const;
  // What the program shows is now what was painted, in `phase`.
  void painted(BlinkPhase phase);

 private:
  Cursor cursor_;
  bool shown_ = true;
  bool blinking_ = false;  // whether any cell of `wanted_` blinks
  TextScreen wanted_;
  TextScreen painted_;
  BlinkPhase painted_phase_;
  // One bit a row (row 1 in bit 0): the rows where `wanted_` differs from `painted_`, and
  // the rows of each with blinking cells, kept by `show` and `painted` so that a screen
  // at rest is compared a row at a time, not a cell at a time.
  std::uint32_t changed_rows_ = 0;
  std::uint32_t blinking_rows_ = 0;
  std::uint32_t painted_blinking_rows_ = 0;
};

}  // namespace glk
