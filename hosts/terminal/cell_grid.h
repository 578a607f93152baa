// What the terminal shows, as a grid of character cells with their colours, and the
// escape sequences that bring a terminal from one grid to the next. The text screen and
// the graphics picture drawn in symbols both become such grids; only the cells that
// changed are written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/kit/vga_blink.h"
#include "hosts/terminal/terminal_codes.h"
#include "platform/screen.h"

namespace glk {

// How colours reach the terminal: as 24-bit colours, as the 16 ANSI colours (whose exact
// shades the terminal's palette decides), or not at all.
enum class ColourMode { none, ansi16, truecolor };

struct TermCell {
  char32_t ch = U' ';
  std::uint32_t fg = 0xAAAAAA;  // 0xRRGGBB
  std::uint32_t bg = 0x000000;
  bool operator==(const TermCell&) const = default;
};

struct CellGrid {
  int width = 0;
  int height = 0;
  std::vector<TermCell> cells;  // row by row

  CellGrid() = default;
  CellGrid(int w, int h) : width(w), height(h), cells(static_cast<std::size_t>(w) * h) {}
  TermCell& at(int x, int y) { return cells[static_cast<std::size_t>(y) * width + x]; }
  const TermCell& at(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const CellGrid&) const = default;
};

inline std::uint32_t packed_rgb(const Rgb& c) {
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// The number (0-15) of the colour of `palette` nearest to `rgb` (0xRRGGBB), the first of
// equally near ones.
int nearest_colour(const Palette& palette, std::uint32_t rgb);
// The VGA colour nearest to `rgb` (0-15).
int nearest_vga_colour(std::uint32_t rgb);
// The ANSI colour number (0-15: black, red, green, yellow, blue, magenta, cyan, white, then
// their bright forms) that shows VGA colour `vga`.
int ansi_colour(int vga);

// The text screen as a VGA shows it in blink phase `phase`: code page 866 as Unicode, the
// foreground and background of every attribute, blinking characters hidden in the off
// phase. The cursor is not part of it: the terminal's own cursor shows it.
CellGrid text_screen_grid(const TextScreen& screen, BlinkPhase phase);

// The select-graphic-rendition sequence for these colours; empty in `ColourMode::none`.
std::string colour_sequence(std::uint32_t fg, std::uint32_t bg, ColourMode mode);
// The same through the terminal's own codes: where it has no bright codes (the Linux
// console) its setaf and setab, the bright foregrounds in bold, after a reset.
std::string colour_sequence(std::uint32_t fg, std::uint32_t bg, ColourMode mode,
                            const TerminalCodes& codes);

// What the terminal's cursor and colours are now, as far as the host knows; what it does
// not know (-1, none) is set anew before it is used.
struct TerminalPen {
  std::optional<std::pair<std::uint32_t, std::uint32_t>> colours;
  int column = -1, row = -1;  // 0-based
  void forget() { *this = TerminalPen{}; }
};

// Appends to `out` the shortest move of the cursor from where `pen` has it to (column,
// row), 0-based, and notes it in `pen`; nothing when it is there already. `row` is never
// the terminal's last row when `pen` has it on the row above (a line feed goes there).
void move_cursor(TerminalPen& pen, int column, int row, const TerminalCodes& codes,
                 std::string& out);

// Appends to `out` what turns the terminal area at (left, top) (0-based cells) from
// `shown` into `wanted`: cursor moves, colours and characters for the cells that differ.
// With `shown` null (or of another size) every cell is written. Colours and moves are
// written only where they differ from what `pen` has, which is kept up to date.
void write_grid_changes(const CellGrid* shown, const CellGrid& wanted, int left, int top,
                        ColourMode mode, const TerminalCodes& codes, TerminalPen& pen,
                        std::string& out);
// As above for an xterm of which nothing is known.
void write_grid_changes(const CellGrid* shown, const CellGrid& wanted, int left, int top,
                        ColourMode mode, std::string& out);

}  // namespace glk
