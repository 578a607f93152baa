#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform/draw.h"
#include "tests/support/image_compare.h"

namespace glk {
namespace {

using Points = std::set<std::pair<int, int>>;

Points lit(const Framebuffer& fb) {
  Points out;
  for (int y = 0; y < Framebuffer::height; ++y) {
    for (int x = 0; x < Framebuffer::width; ++x) {
      if (fb.get(x, y) != 0) out.insert({x, y});
    }
  }
  return out;
}

TEST(Line, DrawsBothEndsAndOnePixelPerStepOfTheLongerAxis) {
  const int cases[][4] = {{10, 10, 10, 10}, {10, 10, 50, 10}, {50, 10, 10, 10}, {10, 10, 10, 60},
                          {10, 10, 50, 30}, {50, 30, 10, 10}, {10, 60, 40, 0},  {107, 34, 110, 28}};
  for (const auto& c : cases) {
    Framebuffer fb;
    draw::line(fb, c[0], c[1], c[2], c[3], 4);
    const Points points = lit(fb);
    EXPECT_TRUE(points.count({c[0], c[1]})) << c[0] << "," << c[1];
    EXPECT_TRUE(points.count({c[2], c[3]})) << c[2] << "," << c[3];
    const std::size_t steps =
        static_cast<std::size_t>(std::max(std::abs(c[2] - c[0]), std::abs(c[3] - c[1])) + 1);
    EXPECT_EQ(points.size(), steps);
  }
}

TEST(Circle, IsSymmetricAndLiesOnItsRadius) {
  for (int r : {0, 1, 2, 5, 37, 200}) {
    Framebuffer fb;
    draw::circle(fb, 320, 240, r, 2);
    const Points points = lit(fb);
    ASSERT_FALSE(points.empty());
    for (const auto& [x, y] : points) {
      const int dx = x - 320, dy = y - 240;
      EXPECT_TRUE(points.count({320 - dx, 240 + dy}) && points.count({320 + dx, 240 - dy}) &&
                  points.count({320 + dy, 240 + dx}))
          << "r " << r << " at " << dx << "," << dy;
      EXPECT_NEAR(std::hypot(dx, dy), r, 0.75) << "r " << r;
    }
    EXPECT_TRUE(points.count({320 + r, 240}) && points.count({320, 240 - r}));
  }
}

TEST(Ellipse, WholeEllipseIsSymmetricAndTouchesItsFourEnds) {
  Framebuffer fb;
  draw::ellipse(fb, 100, 40, 0, 360, 20, 8, 2);
  const Points points = lit(fb);
  for (const auto& [x, y] : points) {
    EXPECT_TRUE(points.count({200 - x, y}) && points.count({x, 80 - y})) << x << "," << y;
  }
  for (const auto& p : {std::pair{80, 40}, {120, 40}, {100, 32}, {100, 48}}) {
    EXPECT_TRUE(points.count(p)) << p.first << "," << p.second;
  }
}

TEST(Ellipse, ArcsRunCounterClockwiseFromTheRight) {
  struct Case {
    int start, end;
    std::pair<int, int> has, lacks;  // offsets from the centre, y down
  };
  const Case cases[] = {
      {0, 90, {30, 0}, {-30, 0}},     // upper right quarter: right end, not left
      {0, 90, {0, -10}, {0, 10}},     // top, not bottom
      {90, 180, {-30, 0}, {30, 0}},   // upper left
      {180, 270, {0, 10}, {0, -10}},  // lower left reaches the bottom
      {270, 360, {30, 0}, {-30, 0}},  // lower right
      {270, 90, {30, 0}, {-30, 0}},   // through 0: the right half
      {-90, 90, {0, 10}, {-30, 0}},   // negative start, same right half
      {190, 357, {0, 10}, {0, -10}},  // the saucer's arc: bottom, not top
  };
  for (const Case& c : cases) {
    Framebuffer fb;
    draw::ellipse(fb, 300, 200, c.start, c.end, 30, 10, 7);
    EXPECT_NE(fb.get(300 + c.has.first, 200 + c.has.second), 0) << c.start << "-" << c.end;
    EXPECT_EQ(fb.get(300 + c.lacks.first, 200 + c.lacks.second), 0) << c.start << "-" << c.end;
  }
}

TEST(FloodFill, FillsAllOfTheInsideAndNothingBeyondTheBorder) {
  Framebuffer fb;
  draw::circle(fb, 200, 200, 50, 2);
  fb.put(200, 200, 5);  // a pixel of another colour inside is filled over
  draw::flood_fill(fb, 200, 200, 10, 2);
  for (int y = 140; y <= 260; ++y) {
    for (int x = 140; x <= 260; ++x) {
      const double d = std::hypot(x - 200, y - 200);
      if (d < 49) {
        EXPECT_EQ(fb.get(x, y), 10) << x << "," << y;
      } else if (d > 51) {
        EXPECT_EQ(fb.get(x, y), 0) << x << "," << y;
      }
    }
  }
}

TEST(FloodFill, TheWholeScreenFillsWithoutDeepRecursion) {
  Framebuffer fb;
  draw::flood_fill(fb, 0, 0, 3, 15);
  EXPECT_EQ(lit(fb).size(), static_cast<std::size_t>(Framebuffer::width * Framebuffer::height));
}

TEST(FloodFill, FillColourAlreadyInsideDoesNotStopOrLoop) {
  Framebuffer fb;
  for (int x = 0; x < 640; x += 2) draw::line(fb, x, 0, x, 479, 10);
  draw::flood_fill(fb, 1, 1, 10, 2);
  EXPECT_EQ(lit(fb).size(), static_cast<std::size_t>(640 * 480));
}

TEST(FloodFill, SeedOnTheBorderOrOffTheScreenDoesNothing) {
  Framebuffer fb;
  draw::line(fb, 0, 5, 639, 5, 2);
  draw::flood_fill(fb, 10, 5, 9, 2);
  draw::flood_fill(fb, -1, 0, 9, 2);
  draw::flood_fill(fb, 640, 479, 9, 2);
  EXPECT_EQ(lit(fb).size(), 640u);
}

TEST(Image, XorPutTwiceRestoresTheScreenExactly) {
  Framebuffer fb;
  for (int i = 0; i < 2000; ++i) fb.put((i * 37) % 640, (i * 91) % 480, i % 16);
  const Framebuffer before = fb;
  std::vector<std::uint8_t> image(draw::image_size(10, 10, 52, 33));
  draw::get_image(fb, 10, 10, 52, 33, image);
  for (const auto& [x, y] : {std::pair{100, 100}, {0, 0}, {620, 470}, {-20, -5}}) {
    draw::put_image(fb, x, y, image, draw::PutOp::exclusive_or);
    draw::put_image(fb, x, y, image, draw::PutOp::exclusive_or);
    EXPECT_TRUE(std::equal(fb.data(), fb.data() + 640 * 480, before.data())) << x << "," << y;
  }
}

TEST(Image, XorOfAnImageWithItselfClearsIt) {
  Framebuffer fb;
  draw::circle(fb, 30, 30, 10, 14);
  std::vector<std::uint8_t> image(draw::image_size(15, 15, 45, 45));
  draw::get_image(fb, 15, 15, 45, 45, image);
  draw::put_image(fb, 15, 15, image, draw::PutOp::exclusive_or);
  EXPECT_TRUE(lit(fb).empty());
}

TEST(Image, SizeIsHeaderPlusAPixelEach) {
  EXPECT_EQ(draw::image_size(79, 26, 121, 49), 4u + 43u * 24u);
  EXPECT_EQ(draw::image_size(121, 49, 79, 26), 4u + 43u * 24u);
}

TEST(Image, ShortOrLyingBuffersAreIgnored) {
  Framebuffer fb;
  std::vector<std::uint8_t> small(10, 0xAA);
  draw::get_image(fb, 0, 0, 20, 20, small);
  EXPECT_EQ(small, std::vector<std::uint8_t>(10, 0xAA));
  const std::vector<std::uint8_t> lying = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
  draw::put_image(fb, 0, 0, lying, draw::PutOp::copy);
  draw::put_image(fb, 0, 0, std::span<const std::uint8_t>(lying.data(), 2), draw::PutOp::copy);
  EXPECT_TRUE(lit(fb).empty());
}

TEST(Clipping, NoArgumentWritesOutsideTheScreen) {
  // Any write outside the framebuffer would be caught by the sanitizers; the pictures
  // checked here are what must remain of each shape.
  constexpr int kFar = 2'000'000'000;
  struct Case {
    const char* name;
    void (*draw)(Framebuffer&);
    std::size_t expected_pixels;  // 0: only "nothing crashed"
  };
  const Case cases[] = {
      {"row across", [](Framebuffer& fb) { draw::line(fb, -kFar, 240, kFar, 240, 1); }, 640},
      {"column across", [](Framebuffer& fb) { draw::line(fb, 320, -kFar, 320, kFar, 1); }, 480},
      {"line all outside", [](Framebuffer& fb) { draw::line(fb, -5, -5, -500, 9000, 1); }, 0},
      {"corner", [](Framebuffer& fb) { draw::line(fb, -10, -10, 0, 0, 1); }, 1},
      {"huge circle", [](Framebuffer& fb) { draw::circle(fb, 0, 0, kFar, 1); }, 0},
      {"circle around a corner", [](Framebuffer& fb) { draw::circle(fb, 639, 479, 3, 1); }, 0},
      {"huge ellipse",
       [](Framebuffer& fb) { draw::ellipse(fb, kFar, -kFar, 0, 360, kFar, kFar, 1); }, 0},
      {"flat ellipse", [](Framebuffer& fb) { draw::ellipse(fb, 10, 10, 0, 360, 5, 0, 1); }, 11},
      {"point ellipse", [](Framebuffer& fb) { draw::ellipse(fb, 10, 10, 45, 10, 0, 0, 1); }, 1},
      {"image far away",
       [](Framebuffer& fb) {
         std::vector<std::uint8_t> image(draw::image_size(0, 0, 9, 9), 15);
         image[0] = 10;
         image[1] = 0;
         image[2] = 10;
         image[3] = 0;
         draw::put_image(fb, kFar, kFar, image, draw::PutOp::copy);
         draw::put_image(fb, -kFar, 5, image, draw::PutOp::copy);
         draw::put_image(fb, 635, 475, image, draw::PutOp::copy);
       },
       25},
      {"get beyond the edge",
       [](Framebuffer& fb) {
         std::vector<std::uint8_t> image(draw::image_size(630, 470, 700, 500));
         draw::get_image(fb, 630, 470, 700, 500, image);
         draw::put_image(fb, 630, 470, image, draw::PutOp::exclusive_or);
       },
       0},
  };
  for (const Case& c : cases) {
    Framebuffer fb;
    c.draw(fb);
    if (c.expected_pixels != 0) {
      EXPECT_EQ(lit(fb).size(), c.expected_pixels) << c.name;
    }
  }
}

}  // namespace
}  // namespace glk
