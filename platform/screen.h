// What a host shows: the 80x25 text screen and the 640x480 16-colour picture.
#pragma once

#include <array>
#include <cstdint>

namespace glk {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// One text cell: a code page 866 byte and a VGA attribute (bits 0-3 foreground, 4-6
// background, 7 blink).
struct Cell {
  // The attribute's blink bit.
  static constexpr std::uint8_t kBlink = 0x80;

  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;

  bool blinks() const { return (attr & kBlink) != 0; }
  bool operator==(const Cell&) const = default;
};

struct TextScreen {
  std::array<Cell, kColumns * kRows> cells{};
  int cursor_column = 1;  // 1-based
  int cursor_row = 1;     // 1-based

  Cell& at(int column, int row) { return cells[(row - 1) * kColumns + (column - 1)]; }
  const Cell& at(int column, int row) const { return cells[(row - 1) * kColumns + (column - 1)]; }
};

// Whether any cell of the screen blinks.
inline bool has_blinking_cells(const TextScreen& screen) {
  for (const Cell& cell : screen.cells) {
    if (cell.blinks()) return true;
  }
  return false;
}

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
using Palette = std::array<Rgb, 16>;

// The standard 16 colours of a VGA in text mode and at power-on in graphics mode.
inline constexpr Palette kVgaPalette = {{{0x00, 0x00, 0x00},
                                         {0x00, 0x00, 0xAA},
                                         {0x00, 0xAA, 0x00},
                                         {0x00, 0xAA, 0xAA},
                                         {0xAA, 0x00, 0x00},
                                         {0xAA, 0x00, 0xAA},
                                         {0xAA, 0x55, 0x00},
                                         {0xAA, 0xAA, 0xAA},
                                         {0x55, 0x55, 0x55},
                                         {0x55, 0x55, 0xFF},
                                         {0x55, 0xFF, 0x55},
                                         {0x55, 0xFF, 0xFF},
                                         {0xFF, 0x55, 0x55},
                                         {0xFF, 0x55, 0xFF},
                                         {0xFF, 0xFF, 0x55},
                                         {0xFF, 0xFF, 0xFF}}};

}  // namespace glk
