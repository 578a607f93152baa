#include <gtest/gtest.h>

#include <regex>

#include "hosts/terminal/cell_grid.h"

namespace glk {
namespace {

TEST(TerminalColours, VgaColoursInEachMode) {
  struct Case {
    int vga;
    std::string ansi16;     // foreground and background sequence on black
    std::string truecolor;  // foreground part
  };
  // The VGA and ANSI orders differ: blue and red, cyan and yellow (brown) swap places.
  const Case cases[] = {
      {0, "\x1b[30;40m", "38;2;0;0;0"},       {1, "\x1b[34;40m", "38;2;0;0;170"},
      {4, "\x1b[31;40m", "38;2;170;0;0"},     {6, "\x1b[33;40m", "38;2;170;85;0"},
      {7, "\x1b[37;40m", "38;2;170;170;170"}, {8, "\x1b[90;40m", "38;2;85;85;85"},
      {10, "\x1b[92;40m", "38;2;85;255;85"},  {13, "\x1b[95;40m", "38;2;255;85;255"},
      {14, "\x1b[93;40m", "38;2;255;255;85"}, {15, "\x1b[97;40m", "38;2;255;255;255"},
  };
  for (const Case& c : cases) {
    const std::uint32_t rgb = packed_rgb(kVgaPalette[static_cast<std::size_t>(c.vga)]);
    EXPECT_EQ(nearest_vga_colour(rgb), c.vga);
    EXPECT_EQ(colour_sequence(rgb, 0, ColourMode::ansi16), c.ansi16) << c.vga;
    EXPECT_EQ(colour_sequence(rgb, 0, ColourMode::truecolor),
              "\x1b[" + c.truecolor + ";48;2;0;0;0m")
        << c.vga;
  }
  EXPECT_EQ(colour_sequence(0xFFFFFF, 0xAA0000, ColourMode::ansi16), "\x1b[97;41m");
  EXPECT_EQ(colour_sequence(0xFFFFFF, 0, ColourMode::none), "");
  // A colour between two is shown as the nearer one.
  EXPECT_EQ(nearest_vga_colour(0xF0F050), 14);
}

TEST(TerminalColours, BrightColoursStayBrightInSixteenColours) {
  // Each VGA colour as foreground and as background, on a terminal of 16 colours: the
  // bright half (8-15) takes the bright codes 90-97 and 100-107 in either place.
  struct Case {
    int vga;
    const char* fg;
    const char* bg;
  };
  const Case cases[] = {
      {0, "30", "40"},   {1, "34", "44"},   {2, "32", "42"},   {3, "36", "46"},
      {4, "31", "41"},   {5, "35", "45"},   {6, "33", "43"},   {7, "37", "47"},
      {8, "90", "100"},  {9, "94", "104"},  {10, "92", "102"}, {11, "96", "106"},
      {12, "91", "101"}, {13, "95", "105"}, {14, "93", "103"}, {15, "97", "107"},
  };
  for (const Case& c : cases) {
    const std::uint32_t rgb = packed_rgb(kVgaPalette[static_cast<std::size_t>(c.vga)]);
    EXPECT_EQ(colour_sequence(rgb, 0, ColourMode::ansi16), "\x1b[" + std::string(c.fg) + ";40m")
        << "foreground " << c.vga;
    EXPECT_EQ(colour_sequence(0xAAAAAA, rgb, ColourMode::ansi16),
              "\x1b[37;" + std::string(c.bg) + "m")
        << "background " << c.vga;
  }
}

TEST(TerminalText, CellsInUnicodeWithTheirAttributesAndBlink) {
  TextScreen screen;
  screen.at(1, 1) = Cell{0x8F, 0x0D};        // П, light magenta
  screen.at(2, 1) = Cell{0xC9, 0x1A};        // ╔, light green on blue
  screen.at(3, 1) = Cell{'x', 0x80 | 0x0C};  // blinking light red
  screen.at(4, 1) = Cell{0x01, 0x07};        // the smiley of the character generator
  for (const bool on : {true, false}) {
    const CellGrid grid = text_screen_grid(screen, BlinkPhase{true, on});
    EXPECT_EQ(grid.at(0, 0), (TermCell{U'П', 0xFF55FF, 0}));
    EXPECT_EQ(grid.at(1, 0), (TermCell{U'╔', 0x55FF55, 0x0000AA}));
    EXPECT_EQ(grid.at(2, 0), (TermCell{on ? U'x' : U' ', 0xFF5555, 0}));
    EXPECT_EQ(grid.at(3, 0).ch, U'☺');
  }
  EXPECT_TRUE(has_blinking_cells(screen));
  screen.at(3, 1).attr = 0x0C;
  EXPECT_FALSE(has_blinking_cells(screen));
}

// Plays `out` on a model terminal of `shown`'s size: cursor moves and characters only
// (colours are stripped), so that a diff can be checked by what it leaves.
std::u32string play(std::u32string screen, int width, const std::string& out) {
  int x = 0, y = 0;
  std::size_t i = 0;
  while (i < out.size()) {
    if (out[i] == '\x1b') {
      const std::size_t end = out.find_first_of("HGm", i);
      if (out[end] == 'H' && std::sscanf(out.c_str() + i, "\x1b[%d;%dH", &y, &x) == 2) {
        --x;
        --y;
      } else if (out[end] == 'G' && std::sscanf(out.c_str() + i, "\x1b[%dG", &x) == 1) {
        --x;
      }
      i = end + 1;
      continue;
    }
    if (out[i] == '\r' || out[i] == '\n') {
      if (out[i] == '\r') x = 0;
      if (out[i] == '\n') ++y;
      ++i;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(out[i]);
    const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t ch = length == 1 ? c : c & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) ch = (ch << 6) | (out[i + k] & 0x3F);
    screen[static_cast<std::size_t>(y * width + x)] = ch;
    ++x;
    i += static_cast<std::size_t>(length);
  }
  return screen;
}

std::u32string chars(const CellGrid& grid) {
  std::u32string s;
  for (const TermCell& c : grid.cells) s += c.ch;
  return s;
}

TEST(TerminalDiff, OnlyChangedCellsAreWritten) {
  CellGrid shown(10, 3);
  CellGrid wanted = shown;
  wanted.at(2, 0).ch = U'Ж';
  wanted.at(4, 0).ch = U'b';  // two cells on from the last change: filled, not a move
  wanted.at(9, 2) = TermCell{U'z', 0x55FF55, 0};
  std::string out;
  write_grid_changes(&shown, wanted, 0, 0, ColourMode::truecolor, out);
  EXPECT_EQ(play(chars(shown), 10, out), chars(wanted));
  // Two cursor moves (one per changed run), one colour set for each colour used.
  EXPECT_EQ(std::count(out.begin(), out.end(), 'H'), 2) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), 'm'), 2) << out;
  EXPECT_NE(out.find("Ж b"), std::string::npos) << out;

  out.clear();
  write_grid_changes(&wanted, wanted, 0, 0, ColourMode::truecolor, out);
  EXPECT_EQ(out, "");
}

TEST(TerminalDiff, EverythingWhenNothingIsKnownAndAtItsPlace) {
  CellGrid wanted(3, 2);
  wanted.at(0, 1).ch = U'q';
  std::string out;
  write_grid_changes(nullptr, wanted, 5, 7, ColourMode::ansi16, out);
  EXPECT_EQ(out, "\x1b[8;6H\x1b[37;40m   \x1b[9;6Hq  ");
  // A grid of another size counts as nothing known.
  CellGrid other(4, 2);
  std::string again;
  write_grid_changes(&other, wanted, 5, 7, ColourMode::ansi16, again);
  EXPECT_EQ(again, out);
}

TEST(TerminalDiff, ScreensInTurnThroughOnePenLeaveEachAsItIs) {
  // Screens of words at places and in colours that differ, each written as changes from
  // the one before with what the terminal's cursor and colours are carried over.
  const TerminalCodes codes = terminal_codes("xterm-256color");
  CellGrid shown(30, 4);
  std::u32string terminal = chars(shown);
  TerminalPen pen;
  std::string out;
  write_grid_changes(nullptr, shown, 0, 0, ColourMode::ansi16, codes, pen, out);
  terminal = play(terminal, 30, out);
  const std::u32string words[] = {U"Вывод со звуком", U"Введите слово", U"x  y", U"Выход"};
  for (int turn = 0; turn < 12; ++turn) {
    CellGrid wanted(30, 4);
    for (int k = 0; k < 3; ++k) {
      const std::u32string& word = words[(turn + k) % 4];
      const int row = (turn + k) % 4, column = (turn * 7 + k * 3) % 12;
      for (std::size_t i = 0; i < word.size(); ++i) {
        wanted.at(column + static_cast<int>(i), row) =
            TermCell{word[i], turn % 3 == k ? 0xFF55FFu : 0xAAAAAAu, 0};
      }
    }
    out.clear();
    write_grid_changes(&shown, wanted, 0, 0, ColourMode::ansi16, codes, pen, out);
    terminal = play(terminal, 30, out);
    ASSERT_EQ(terminal, chars(wanted)) << turn << ": " << out;
    shown = wanted;
  }
}

}  // namespace
}  // namespace glk
