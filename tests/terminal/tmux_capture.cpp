// tmux_capture: reads what tmux's capture-pane -p -e -N prints (text with colour
// sequences) and shows it as the replay tool shows a text screen, or checks a graphics
// capture against the virtual host's picture.
//
//   tmux_capture dump            the rows as text, then "colours:" and each cell's
//                                foreground as a VGA colour number in hex ('?' when the
//                                colour is none of the 16)
//   tmux_capture word COLUMNS ROWS CELL_WIDTH CELL_HEIGHT
//                                the capture shows frame 3 of the ready example (menu key
//                                6 right after the start) in symbols: light magenta where
//                                the word is and nowhere else
#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/terminal_picture.h"
#include "hosts/virtual/virtual_host.h"
#include "platform/cp866.h"

namespace {

// One character of the capture with the colours in force where it was read. The text is a whole
// UTF-8 sequence, so it can be several bytes long.
struct Cell {
  std::string text;
  int fg = -1, bg = -1;  // VGA numbers; -1 default, -2 none of the 16
};

// ANSI has red in bit 0 and blue in bit 2, VGA the other way round, so the table swaps them. Bit
// 3, the bright half, passes through: ANSI 9 gives 4 + 8 = 12.
int vga_of_ansi(int ansi) {
  static constexpr int kVga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kVga[ansi & 7] + (ansi & 8);
}

// The nearest colour is only a candidate. The exact comparison turns every near miss into -2, so a
// similar shade never passes for a VGA colour. Each component must be within 0 to 255, as nothing
// masks them before they are packed.
int vga_of_rgb(long r, long g, long b) {
  const std::uint32_t rgb = static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
  const int n = glk::nearest_vga_colour(rgb);
  return glk::packed_rgb(glk::kVgaPalette[static_cast<std::size_t>(n)]) == rgb ? n : -2;
}

// Below 16 are the ANSI colours, then a cube of six levels a channel, then a grey ramp from 232.
// For 213 the cube index is 197, with digits 5, 2, 5, so the colour is 255,135,255. That is not
// the palette's light magenta 255,85,255, and the result is -2.
int vga_of_256(long n) {
  if (n < 16) return vga_of_ansi(static_cast<int>(n));
  if (n < 232) {
    static constexpr long kLevels[6] = {0, 95, 135, 175, 215, 255};
    n -= 16;
    return vga_of_rgb(kLevels[n / 36], kLevels[n / 6 % 6], kLevels[n % 6]);
  }
  const long level = 8 + 10 * (n - 232);
  return vga_of_rgb(level, level, level);
}

// Applies one colour sequence from left to right to the running colours. Codes it does not know,
// such as bold, are passed over, and a colour the sequence does not mention keeps its value.
void apply_sgr(const std::string& params, int& fg, int& bg) {
  std::vector<long> p;
  std::stringstream in(params);
  std::string part;
  while (std::getline(in, part, ';')) p.push_back(part.empty() ? 0 : std::stol(part));
  // An empty parameter string yields no parts at all, yet ESC[m means a reset, just as 0 does.
  if (p.empty()) p.push_back(0);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const long v = p[i];
    if (v == 0) {
      fg = bg = -1;
    } else if (v >= 30 && v <= 37) {
      fg = vga_of_ansi(static_cast<int>(v - 30));
    } else if (v >= 90 && v <= 97) {
      fg = vga_of_ansi(static_cast<int>(v - 90 + 8));
    } else if (v >= 40 && v <= 47) {
      bg = vga_of_ansi(static_cast<int>(v - 40));
    } else if (v >= 100 && v <= 107) {
      bg = vga_of_ansi(static_cast<int>(v - 100 + 8));
    } else if (v == 39) {
      fg = -1;
    } else if (v == 49) {
      bg = -1;
    } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
      // The numbers after 38 or 48 are arguments and must be skipped: in 38;5;31 the 31 would
      // otherwise be taken for a red foreground. When too few numbers follow, the colour stays as
      // it was.
      int& target = v == 38 ? fg : bg;
      if (p[i + 1] == 5 && i + 2 < p.size()) {
        target = vga_of_256(p[i + 2]);
        i += 2;
      } else if (p[i + 1] == 2 && i + 4 < p.size()) {
        target = vga_of_rgb(p[i + 2], p[i + 3], p[i + 4]);
        i += 4;
      }
    }
  }
}

// Colours are carried from cell to cell and across newlines, because a sequence holds until a
// later one changes it.
std::vector<std::vector<Cell>> parse(const std::string& capture) {
  std::vector<std::vector<Cell>> rows(1);
  int fg = -1, bg = -1;
  for (std::size_t i = 0; i < capture.size();) {
    const unsigned char c = static_cast<unsigned char>(capture[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < capture.size() && capture[i + 1] == '[') {
      // Looks for the letter that ends the sequence. Sequences other than m are dropped whole, so
      // none of their bytes become cells. One cut off by the end of the input ends the parsing
      // with the rows read so far.
      const std::size_t end = capture.find_first_of("ABCDEFGHJKSTfmsu", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') apply_sgr(capture.substr(i + 2, end - i - 2), fg, bg);
      i = end + 1;
    } else {
      // The lead byte tells the length: 0xE2 starts a sequence of 3 bytes. Keeping the bytes
      // together makes a cell's index in its row count characters, not bytes.
      const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      rows.back().push_back(Cell{capture.substr(i, length), fg, bg});
      i += length;
    }
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  // Only empty rows at the end are dropped, such as the one opened by the last newline. Empty rows
  // in between stay, so that row numbers still match the screen.
  return rows;
}

int dump(const std::vector<std::vector<Cell>>& rows) {
  for (const auto& row : rows) {
    std::string line;
    for (const Cell& cell : row) line += cell.text;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::cout << line << "\n";
  }
  std::cout << "colours:\n";
  for (const auto& row : rows) {
    for (const Cell& cell : row) {
      // A default colour (-1) prints as '?' too, like one outside the palette (-2). Trailing
      // blanks keep their place here, unlike in the text above.
      std::cout << (cell.fg < 0 ? '?' : "0123456789abcdef"[cell.fg]);
    }
    std::cout << "\n";
  }
  return 0;
}

// Returns the exit status: 0 when the capture agrees with the picture, else 1. A cell with only a
// few word pixels, under a tenth, may show the colour or not, which leaves room at the word's
// edges.
int word(const std::vector<std::vector<Cell>>& rows, int columns, int height, int cell_width,
         int cell_height) {
  // The picture of frame 3 as the virtual host has it.
  glk::VirtualHost host;
  host.add_keys(0, "6");
  glk::Framebuffer picture;
  host.watch_at(4800, [&picture](const glk::VirtualHost& h) { picture = h.picture(); });
  // The end lies one past the watched moment, so the picture is copied before ScriptEnded leaves
  // run_program. That exception is the expected way out.
  host.set_end(4801);
  try {
    glk::run_program(host, glk::RunOptions{});
  } catch (const glk::ScriptEnded&) {
  }
  const glk::CellArea area = glk::picture_area(columns, height, cell_width, cell_height);
  int misplaced = 0, expected = 0, found = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < columns; ++x) {
      // The capture may have fewer or shorter rows than the screen. What is absent counts as a
      // blank in default colours.
      const Cell cell = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size())
                            ? rows[y][x]
                            : Cell{" ", -1, -1};
      // A symbol can show the word in its foreground or its background. A space has no visible
      // foreground, so for it only the background counts.
      const bool shows = (cell.text != " " && cell.fg == 13) || cell.bg == 13;
      // The share of the cell's part of the picture that is the word.
      int word_pixels = 0, all = 0;
      if (x >= area.left && x < area.left + area.columns && y >= area.top &&
          y < area.top + area.rows) {
        // Each cell ends where the next begins, so uneven divisions leave no gap or overlap. With
        // 79 columns, cell 8 covers pixels 64 to 71 and cell 9 covers 72 to 80.
        const int x0 = (x - area.left) * 640 / area.columns;
        const int x1 = (x - area.left + 1) * 640 / area.columns;
        const int y0 = (y - area.top) * 480 / area.rows;
        const int y1 = (y - area.top + 1) * 480 / area.rows;
        for (int py = y0; py < y1; ++py) {
          for (int px = x0; px < x1; ++px) {
            word_pixels += picture.get(px, py) == 13;
            ++all;
          }
        }
      }
      if (shows && word_pixels == 0) {
        ++misplaced;
        std::cout << "light magenta where the word is not: cell " << x + 1 << "," << y + 1 << "\n";
      }
      // Cells outside the picture have all == 0 and are left out. Of 128 pixels 13 are enough (130
      // >= 128), 12 are not.
      if (all > 0 && word_pixels * 10 >= all) {
        ++expected;
        found += shows;
        if (!shows) {
          std::cout << "no light magenta where the word covers " << word_pixels * 100 / all
                    << "%: cell " << x + 1 << "," << y + 1 << "\n";
        }
      }
    }
  }
  std::cout << "cells mostly covered by the word: " << expected << ", showing it: " << found
            << "; light magenta elsewhere: " << misplaced << "\n";
  // One misplaced cell fails the check, but a tenth of the expected ones may be absent: 45 of 50
  // pass. Without expected > 0 a picture lacking the word would pass, since 0 >= 0.
  return misplaced == 0 && expected > 0 && found * 10 >= expected * 9 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string capture((std::istreambuf_iterator<char>(std::cin)),
                            std::istreambuf_iterator<char>());
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "dump") return dump(parse(capture));
  if (mode == "word" && argc == 6) {
    return word(parse(capture), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                std::atoi(argv[5]));
  }
  std::cerr << "usage: tmux_capture dump | word COLUMNS ROWS CELL_WIDTH CELL_HEIGHT\n";
  // Status 2 tells wrong usage apart from a failed check, which gives 1.
  return 2;
}
