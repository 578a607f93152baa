/*
 * Turns a text screen into a grid of Unicode cells and encodes the difference between two grids as
 * bytes for a terminal. `write_grid_changes` scans row by row and asks `move_cursor` and
 * `colour_sequence` for what must precede each changed cell. The `TerminalPen` ties these
 * together: it carries the assumed cursor and colours from cell to cell and from call to call, so
 * whoever moves the cursor or changes colours by other means has to make it forget. Output is only
 * appended to a string; nothing here talks to the terminal.
 */
#include "hosts/terminal/cell_grid.h"

#include <optional>

#include "platform/cp866.h"

namespace glk {
namespace {

// The byte count of one character in UTF-8, used to weigh reprinting cells against moving the
// cursor.
std::size_t utf8_length(char32_t ch) {
  return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
}

}  // namespace

int nearest_colour(const Palette& palette, std::uint32_t rgb) {
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < 16; ++i) {
    const Rgb& c = palette[static_cast<std::size_t>(i)];
    const long dr = static_cast<long>((rgb >> 16) & 0xFF) - c.r;
    const long dg = static_cast<long>((rgb >> 8) & 0xFF) - c.g;
    const long db = static_cast<long>(rgb & 0xFF) - c.b;
    const long distance = dr * dr + dg * dg + db * db;
    // A negative distance means nothing is chosen yet, so entry 0 is taken first. The strict
    // comparison then keeps the lower number on a tie.
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

int nearest_vga_colour(std::uint32_t rgb) { return nearest_colour(kVgaPalette, rgb); }

int ansi_colour(int vga) {
  // The VGA numbers blue as 1 and red as 4; ANSI the other way round (and so for cyan
  // and yellow, here brown).
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // Bit 3, brightness, means the same in both numberings and passes through: VGA 9 (bright blue)
  // gives kAnsi[1] + 8 = 12.
  return kAnsi[vga & 7] + (vga & 8);
}

CellGrid text_screen_grid(const TextScreen& screen, BlinkPhase phase) {
  CellGrid grid(kColumns, kRows);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.at(column, row);
      // The screen counts cells from 1, the grid from 0.
      TermCell& out = grid.at(column - 1, row - 1);
      const bool hidden = cell.blinks() && !phase.text_on;
      out.ch = hidden ? U' ' : cp866::to_unicode(cell.ch);
      out.fg = packed_rgb(kVgaPalette[cell.attr & 15]);
      // Only three bits go to the background, so it is one of the first eight colours: attribute
      // 0x1E gives foreground 14 on background 1.
      out.bg = packed_rgb(kVgaPalette[(cell.attr >> 4) & 7]);
    }
  }
  return grid;
}

std::string colour_sequence(std::uint32_t fg, std::uint32_t bg, ColourMode mode) {
  switch (mode) {
    case ColourMode::none: return {};
    case ColourMode::ansi16: {
      const int f = ansi_colour(nearest_vga_colour(fg));
      const int b = ansi_colour(nearest_vga_colour(bg));
      // Foreground 12 becomes 90 + 12 - 8 = 94, background 4 becomes 44.
      return "\x1b[" + std::to_string(f < 8 ? 30 + f : 90 + f - 8) + ";" +
             std::to_string(b < 8 ? 40 + b : 100 + b - 8) + "m";
    }
    case ColourMode::truecolor: {
      const auto part = [](std::uint32_t c) {
        return std::to_string((c >> 16) & 0xFF) + ";" + std::to_string((c >> 8) & 0xFF) + ";" +
               std::to_string(c & 0xFF);
      };
      return "\x1b[38;2;" + part(fg) + ";48;2;" + part(bg) + "m";
    }
  }
  return {};
}

std::string colour_sequence(std::uint32_t fg, std::uint32_t bg, ColourMode mode,
                            const TerminalCodes& codes) {
  if (mode != ColourMode::ansi16 || codes.bright_codes || codes.setaf_.empty() ||
      codes.setab_.empty()) {
    return colour_sequence(fg, bg, mode);
  }
  const int f = ansi_colour(nearest_vga_colour(fg));
  const int b = ansi_colour(nearest_vga_colour(bg));
  // Bold stays on until a reset; so every change starts with one.
  std::string out = codes.reset;
  if (f >= 8) out += codes.bold;
  out += codes.foreground(f & 7);
  // Bold brightens only the foreground here, so a bright background falls back to its dark form:
  // 12 becomes 4.
  out += codes.background(b & 7);
  return out;
}

void move_cursor(TerminalPen& pen, int column, int row, const TerminalCodes& codes,
                 std::string& out) {
  if (pen.column == column && pen.row == row) return;
  // The absolute move needs no knowledge of where the cursor is, so it is the starting candidate.
  // An empty candidate is a missing capability, not a free move, and is passed over.
  std::string best = codes.move(column, row);
  const auto consider = [&best](std::string move) {
    if (!move.empty() && move.size() < best.size()) best = std::move(move);
  };
  if (pen.row == row) {
    consider(codes.move_to_column(column));
    if (column == 0) consider(codes.carriage_return);
  }
  // An unknown row is -1, and -1 + 1 would pass for a step down to row 0; hence the check for a
  // known row.
  if (pen.row >= 0 && row == pen.row + 1 && !codes.down.empty()) {
    if (column == 0 && !codes.carriage_return.empty()) {
      consider(codes.carriage_return + codes.down);
    } else if (column == pen.column) {
      consider(codes.down);
    }
  }
  out += best;
  pen.column = column;
  pen.row = row;
}

void write_grid_changes(const CellGrid* shown, const CellGrid& wanted, int left, int top,
                        ColourMode mode, std::string& out) {
  // Looked up once and kept for later calls. The fresh pen below makes the first cell written set
  // both position and colours.
  static const TerminalCodes xterm = terminal_codes("xterm");
  TerminalPen pen;
  write_grid_changes(shown, wanted, left, top, mode, xterm, pen, out);
}

void write_grid_changes(const CellGrid* shown, const CellGrid& wanted, int left, int top,
                        ColourMode mode, const TerminalCodes& codes, TerminalPen& pen,
                        std::string& out) {
  // `at` computes its index from each grid's own width, so grids of different sizes cannot be
  // compared cell by cell.
  if (shown != nullptr && (shown->width != wanted.width || shown->height != wanted.height)) {
    shown = nullptr;
  }
  for (int y = 0; y < wanted.height; ++y) {
    for (int x = 0; x < wanted.width; ++x) {
      const TermCell& cell = wanted.at(x, y);
      if (shown != nullptr && shown->at(x, y) == cell) continue;
      const int column = left + x, row = top + y;
      if (pen.row != row || pen.column != column) {
        // Rewriting a short run of unchanged cells in the current colours can be
        // shorter than a cursor move past them.
        std::string move;
        // The move is tried on a copy, since it may lose to the fill; the real pen is set further
        // down, whichever wins.
        TerminalPen moved = pen;
        move_cursor(moved, column, row, codes, move);
        std::size_t fill = 0;
        const int from = pen.column - left;
        bool can_fill = pen.row == row && from >= 0 && from < x && pen.colours.has_value();
        for (int gap = from; can_fill && gap < x; ++gap) {
          const TermCell& g = wanted.at(gap, y);
          // The gap's cells were just skipped as unchanged, so printing them again alters nothing,
          // provided they have the pen's colours.
          can_fill = pen.colours == std::pair{g.fg, g.bg};
          fill += utf8_length(g.ch);
        }
        // Three ASCII cells cost 3 bytes and beat a 5-byte "\x1b[10G"; two box-drawing characters
        // at 3 bytes each cost 6 and lose to it.
        if (can_fill && fill <= move.size()) {
          for (int gap = from; gap < x; ++gap) cp866::append_utf8(out, wanted.at(gap, y).ch);
        } else {
          out += move;
        }
        pen.column = column;
        pen.row = row;
      }
      if (pen.colours != std::pair{cell.fg, cell.bg}) {
        out += colour_sequence(cell.fg, cell.bg, mode, codes);
        pen.colours = std::pair{cell.fg, cell.bg};
      }
      cp866::append_utf8(out, cell.ch);
      // At the grid's right edge the terminal's cursor stays put or not, as it likes.
      pen.column = x + 1 < wanted.width ? column + 1 : -1;
    }
  }
}

}  // namespace glk
