#include <gtest/gtest.h>

#include "hosts/terminal/terminal_picture.h"

namespace glk {
namespace {

TEST(TerminalPicture, AreaKeepsFourToThreeAndIsCentred) {
  struct Case {
    int columns, rows, cell_width, cell_height;
    CellArea area;
  };
  const Case cases[] = {
      // Cells of unknown size count as twice as high as wide.
      {80, 25, 0, 0, {6, 0, 67, 25}},
      {80, 30, 8, 16, {0, 0, 80, 30}},
      {200, 50, 10, 20, {33, 0, 133, 50}},
      {60, 40, 0, 0, {0, 8, 60, 23}},  // a narrow terminal: the width decides
      {1, 1, 0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picture_area(c.columns, c.rows, c.cell_width, c.cell_height), c.area)
        << c.columns << "x" << c.rows;
  }
}

// A picture with one small light magenta square and a thin green line on black.
Framebuffer fixture() {
  Framebuffer picture;
  for (int y = 100; y < 200; ++y) {
    for (int x = 160; x < 256; ++x) picture.put(x, y, 13);
  }
  for (int x = 0; x < 640; ++x) picture.put(x, 400, 2);
  return picture;
}

TEST(TerminalPicture, SymbolsInThePicturesOwnColoursWhereItHasThem) {
  PictureEncoder encoder(PixelProtocol::none, false);
  // 64x24 cells: 10x20 pixels of the picture a cell.
  const CellArea area{0, 0, 64, 24};
  CellGrid grid;
  encoder.symbols(fixture(), kVgaPalette, area, grid);
  ASSERT_EQ(grid.width, 64);
  ASSERT_EQ(grid.height, 24);
  const auto shows = [&](int x, int y, std::uint32_t rgb) {
    const TermCell& c = grid.at(x, y);
    return (c.ch != U' ' && c.fg == rgb) || c.bg == rgb;
  };
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool square = x >= 16 && x < 26 && y >= 5 && y < 10;  // pixels 160-255, 100-199
      EXPECT_EQ(shows(x, y, 0xFF55FF), square) << x << "," << y;
      // The one-pixel line stays visible, in its own green, in row 20 (pixels 400-419).
      EXPECT_EQ(shows(x, y, 0x00AA00), y == 20) << x << "," << y;
    }
  }
}

TEST(TerminalPicture, SixelImageOfTheWholeArea) {
  PictureEncoder encoder(PixelProtocol::sixel, false);
  const std::string image = encoder.image(fixture(), kVgaPalette, CellArea{0, 0, 80, 30}, 8, 16);
  // A device control string of sixels: "ESC P ... q", its raster size, "ESC \".
  ASSERT_GT(image.size(), 100u);
  EXPECT_EQ(image.substr(0, 2), "\x1bP");
  EXPECT_NE(image.find("q\"1;1;640;480"), std::string::npos) << image.substr(0, 40);
  EXPECT_EQ(image.substr(image.size() - 2), "\x1b\\");
}

}  // namespace
}  // namespace glk
