#include "hosts/terminal/cell_grid.h"

#include <optional>

#include "platform/cp866.h"

namespace glk {
namespace {

// A cursor move to (column, row), both 0-based.
std::string cursor_to(int column, int row) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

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
  return kAnsi[vga & 7] + (vga & 8);
}

CellGrid text_screen_grid(const TextScreen& screen, BlinkPhase phase) {
  CellGrid grid(kColumns, kRows);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.at(column, row);
      TermCell& out = grid.at(column - 1, row - 1);
      const bool hidden = cell.blinks() && !phase.text_on;
      out.ch = hidden ? U' ' : cp866::to_unicode(cell.ch);
      out.fg = packed_rgb(kVgaPalette[cell.attr & 15]);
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

void write_grid_changes(const CellGrid* shown, const CellGrid& wanted, int left, int top,
                        ColourMode mode, std::string& out) {
  if (shown != nullptr && (shown->width != wanted.width || shown->height != wanted.height)) {
    shown = nullptr;
  }
  std::optional<std::pair<std::uint32_t, std::uint32_t>> colours;  // as last set
  for (int y = 0; y < wanted.height; ++y) {
    int at = -1;  // the terminal cursor's column in this row, when known
    for (int x = 0; x < wanted.width; ++x) {
      const TermCell& cell = wanted.at(x, y);
      if (shown != nullptr && shown->at(x, y) == cell) continue;
      if (at != x) {
        // Rewriting a short run of unchanged cells in the current colours can be
        // shorter than a cursor move past them.
        const std::string move = cursor_to(left + x, top + y);
        std::size_t fill = 0;
        bool can_fill = at >= 0 && colours.has_value();
        for (int gap = at; can_fill && gap < x; ++gap) {
          const TermCell& g = wanted.at(gap, y);
          can_fill = colours == std::pair{g.fg, g.bg};
          fill += utf8_length(g.ch);
        }
        if (can_fill && fill <= move.size()) {
          for (int gap = at; gap < x; ++gap) cp866::append_utf8(out, wanted.at(gap, y).ch);
        } else {
          out += move;
        }
      }
      if (colours != std::pair{cell.fg, cell.bg}) {
        out += colour_sequence(cell.fg, cell.bg, mode);
        colours = std::pair{cell.fg, cell.bg};
      }
      cp866::append_utf8(out, cell.ch);
      at = x + 1;
    }
  }
}

}  // namespace glk
