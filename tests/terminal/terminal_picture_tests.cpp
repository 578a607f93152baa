#include <gtest/gtest.h>

#include "hosts/terminal/terminal_picture.h"
#include "tests/terminal/sixel_decode.h"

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

// The flying saucer's colours: a light green body in a green outline among yellow stars,
// colours near each other that an image of few colours must still keep apart.
Framebuffer saucer_fixture() {
  Framebuffer picture;
  for (int y = 300; y < 310; ++y) {
    for (int x = 200; x < 240; ++x) {
      const bool edge = y == 300 || y == 309 || x == 200 || x == 239;
      picture.put(x, y, edge ? 2 : 10);
    }
  }
  for (int i = 0; i < 300; ++i) picture.put((i * 97) % 640, (i * 61) % 480, 14);
  return picture;
}

TEST(TerminalPicture, SymbolsInThePicturesOwnColoursWhereItHasThem) {
  PictureEncoder encoder(PixelProtocol::none, false);
  // 64x24 cells: 10x20 pixels of the picture a cell.
  const CellArea area{0, 0, 64, 24};
  CellGrid grid;
  Framebuffer picture = fixture();
  picture.put(505, 47, 14);  // one star, far too small for any block
  encoder.symbols(picture, kVgaPalette, area, grid);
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
      EXPECT_EQ(shows(x, y, 0xFFFF55), x == 50 && y == 2) << x << "," << y;
    }
  }
}

TEST(TerminalPicture, SixelImageIsThePicturePixelForPixel) {
  PictureEncoder encoder(PixelProtocol::sixel, false);
  for (const Framebuffer& picture : {fixture(), saucer_fixture()}) {
    // 80x30 cells of 8x16 pixels: the picture at its own size.
    const std::string image = encoder.image(picture, kVgaPalette, CellArea{0, 0, 80, 30}, 8, 16);
    ASSERT_EQ(image.substr(0, 2), "\x1bP");
    ASSERT_EQ(image.substr(image.size() - 2), "\x1b\\");
    const auto decoded = testing::decode_sixels(image);
    ASSERT_EQ(decoded.size(), 1u);
    ASSERT_EQ(decoded[0].width, 640);
    ASSERT_EQ(decoded[0].height, 480);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const std::uint32_t rgb = decoded[0].pixels[static_cast<std::size_t>(y) * 640 + x];
        wrong += rgb == 0xFFFFFFFFu || nearest_vga_colour(rgb) != picture.get(x, y);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(TerminalPicture, KittyAndITerm2Images) {
  // Both are the picture at its own size as a PNG, a few hundred bytes for this one
  // (png_picture_tests.cpp reads them back).
  struct Case {
    PixelProtocol protocol;
    std::string start;
    std::size_t least;
  };
  const Case cases[] = {
      {PixelProtocol::kitty, "\x1b_G", 300},
      {PixelProtocol::iterm2, "\x1b]1337;File=", 300},
  };
  for (const Case& c : cases) {
    PictureEncoder encoder(c.protocol, false);
    const std::string image = encoder.image(fixture(), kVgaPalette, CellArea{0, 0, 80, 30}, 8, 16);
    EXPECT_EQ(image.substr(0, c.start.size()), c.start);
    EXPECT_GT(image.size(), c.least);
  }
}

}  // namespace
}  // namespace glk
