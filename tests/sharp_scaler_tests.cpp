/*
 * Checks the scaler by properties of its output instead of stored pictures: whole factors copy
 * pixels exactly, fractional ones give each source pixel an equal share of light, and a partial
 * repaint matches a full one. A scaler must be given its two sizes with resize before it is asked
 * to scale. Pixels are 32-bit values with opaque alpha on top, and where brightness is summed only
 * the low colour byte is read, which is enough for white on black.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "hosts/kit/screenshot.h"
#include "hosts/kit/sharp_scaler.h"
#include "hosts/kit/text_screen_render.h"

namespace glk {
namespace {

std::vector<std::uint32_t> scaled(const SharpScaler& s, const std::vector<std::uint32_t>& src) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(s.destination_width()) *
                                 static_cast<std::size_t>(s.destination_height()));
  // The rectangle is in destination pixels, and the last argument is the length of an output row
  // in pixels, not bytes.
  s.scale(src.data(), {0, 0, s.destination_width(), s.destination_height()}, out.data(),
          s.destination_width());
  return out;
}

std::vector<std::uint32_t> noise(int w, int h, unsigned seed) {
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (auto& p : px) p = 0xFF000000u | (rng() & 0xFFFFFFu);
  return px;
}

TEST(SharpScaler, WholeFactorsRepeatEachPixel) {
  const auto src = noise(64, 48, 1);
  for (int k : {1, 2, 3}) {
    SharpScaler s;
    s.resize(64, 48, 64 * k, 48 * k);
    const auto out = scaled(s, src);
    for (int y = 0; y < 48 * k; ++y) {
      for (int x = 0; x < 64 * k; ++x) {
        // With k = 2, column 5 of the output must repeat source column 2.
        ASSERT_EQ(out[static_cast<std::size_t>(y * 64 * k + x)],
                  src[static_cast<std::size_t>((y / k) * 64 + x / k)])
            << k << " at " << x << "," << y;
      }
    }
  }
}

// A white dot on black: the light it spreads over the destination is the same for every
// dot, wherever it stands, so no pixel comes out bigger than another.
TEST(SharpScaler, EverySourcePixelGetsTheSameShare) {
  struct Case {
    int src_w, src_h, dst_w, dst_h;
  };
  const Case cases[] = {
      {720, 400, 1280, 960}, {720, 400, 960, 720}, {640, 480, 960, 720}, {640, 480, 1000, 750}};
  for (const Case& c : cases) {
    SharpScaler s;
    s.resize(c.src_w, c.src_h, c.dst_w, c.dst_h);
    // The dot's full brightness times the area it should cover: from 720x400 to 1280x960 that is
    // 255 * 1.78 * 2.4, about 1088. The 3 % allowed below leaves room for rounding in each pixel.
    const double expected = 255.0 * c.dst_w / c.src_w * c.dst_h / c.src_h;
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {5, 7}, {100, 200}, {c.src_w - 1, 3}}) {
      std::vector<std::uint32_t> src(static_cast<std::size_t>(c.src_w) * c.src_h, 0xFF000000u);
      src[static_cast<std::size_t>(y * c.src_w + x)] = 0xFFFFFFFFu;
      double light = 0;
      for (std::uint32_t p : scaled(s, src)) light += p & 0xFF;
      EXPECT_NEAR(light, expected, expected * 0.03)
          << c.dst_w << "x" << c.dst_h << " dot " << x << "," << y;
    }
  }
}

// Text rows of full blocks, scaled to 4:3 (a 1280x960 window, a 1440x1080 screenshot):
// every row is as tall as the others.
TEST(SharpScaler, TextRowsComeOutTheSameHeight) {
  TextScreen screen;
  // Rows count from 1 and every second one is filled, so each measured row has only black
  // neighbours.
  for (int row = 1; row <= kRows; row += 2) screen.at(1, row) = Cell{0xDB, 15};
  screen.cursor_column = 80;  // out of the way of the column measured
  std::vector<std::uint32_t> px;
  render_text_screen(screen, {true, true}, px);
  for (const auto& [w, h] : {std::pair{1280, 960}, {kTextShotWidth, kTextShotHeight}}) {
    SharpScaler s;
    s.resize(kTextPixelWidth, kTextPixelHeight, w, h);
    const auto out = scaled(s, px);
    // Not a whole number: 38.4 pixels at a height of 960. Equal rows are therefore possible only
    // with blended edges.
    const double row_height = h / 25.0;
    std::vector<double> heights;
    for (int row = 0; row < kRows; row += 2) {
      double light = 0;
      // Two pixels more on each side take in the blended edges. Row 2 at height 960 spans 76.8 to
      // 115.2, and rows 74 to 116 are summed.
      const int top = row * h / 25 - 2, bottom = (row + 1) * h / 25 + 2;
      for (int y = std::max(top, 0); y < std::min(bottom, h); ++y) {
        // Column 4 lies within the first character cell at both sizes. Each pixel adds the
        // fraction of it that is lit, so the sum is the row's height in pixels.
        light += (out[static_cast<std::size_t>(y) * w + 4] & 0xFF) / 255.0;
      }
      heights.push_back(light);
    }
    for (std::size_t i = 0; i < heights.size(); ++i) {
      EXPECT_NEAR(heights[i], row_height, 0.05)
          << w << "x" << h << ", row " << 2 * i + 1 << ": 16 dots make " << row_height << " pixels";
    }
  }
}

TEST(SharpScaler, APartRepaintsExactlyAsTheWhole) {
  const auto src = noise(720, 400, 2);
  SharpScaler s;
  s.resize(720, 400, 1280, 960);
  const auto whole = scaled(s, src);
  // A cell inside the picture, the top left and bottom right corners, where there are no
  // neighbours on two sides, and a strip many cells wide.
  for (const PixelRect cell : {PixelRect{9 * 5, 16 * 3, 9, 16}, PixelRect{0, 0, 9, 16},
                               PixelRect{711, 384, 9, 16}, PixelRect{90, 160, 300, 16}}) {
    const PixelRect d = s.destination_of(cell);
    std::vector<std::uint32_t> part(whole.size(), 0);
    // The output pointer stands at the start of row d.y, not at column d.x: scale adds the
    // rectangle's x itself but writes its first row at the pointer.
    s.scale(src.data(), d, part.data() + static_cast<std::size_t>(d.y) * 1280, 1280);
    for (int y = d.y; y < d.y + d.h; ++y) {
      for (int x = d.x; x < d.x + d.w; ++x) {
        ASSERT_EQ(part[static_cast<std::size_t>(y) * 1280 + x],
                  whole[static_cast<std::size_t>(y) * 1280 + x]);
      }
    }
    // Pixels outside the rectangle it gives do not depend on the cell at all.
    auto changed = src;
    // Flipping all colour bits changes every pixel of the cell for certain and leaves alpha alone.
    for (int y = cell.y; y < cell.y + cell.h; ++y) {
      for (int x = cell.x; x < cell.x + cell.w; ++x)
        changed[static_cast<std::size_t>(y) * 720 + x] ^= 0xFFFFFF;
    }
    const auto after = scaled(s, changed);
    for (int y = 0; y < 960; ++y) {
      for (int x = 0; x < 1280; ++x) {
        const bool inside = x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h;
        if (!inside) {
          ASSERT_EQ(after[static_cast<std::size_t>(y) * 1280 + x],
                    whole[static_cast<std::size_t>(y) * 1280 + x]);
        }
      }
    }
  }
}

}  // namespace
}  // namespace glk
