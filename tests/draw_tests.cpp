#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <utility>

#include "platform/draw.h"
#include "platform/stroke_font.h"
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

bool same_picture(const Framebuffer& a, const Framebuffer& b) {
  return std::memcmp(a.data(), b.data(), Framebuffer::width * Framebuffer::height) == 0;
}

// Reference steppers: the plain algorithms, which walk every point of a shape, on the
// screen or not, and drop those off it. The drawing routines must light exactly their
// pixels while stepping only through the part on the screen.
int ref_clamp(int v) { return std::clamp(v, -32768, 32767); }

void ref_line(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
  x1 = ref_clamp(x1), y1 = ref_clamp(y1), x2 = ref_clamp(x2), y2 = ref_clamp(y2);
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    fb.put(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

void ref_circle(Framebuffer& fb, int cx, int cy, int radius, int colour) {
  cx = ref_clamp(cx), cy = ref_clamp(cy);
  int x = std::abs(ref_clamp(radius)), y = 0, err = 1 - x;
  while (x >= y) {
    for (const auto& [px, py] :
         {std::pair{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}}) {
      fb.put(cx + px, cy + py, colour);
    }
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

// Angles as `draw::ellipse` takes them; radii 1 or more.
void ref_ellipse(Framebuffer& fb, int cx, int cy, int start, int end, int rx, int ry, int colour) {
  cx = ref_clamp(cx), cy = ref_clamp(cy);
  start = (start % 360 + 360) % 360;
  end = (end % 360 + 360) % 360;
  if (end <= start) end += 360;
  const auto put4 = [&](long long x, long long y) {
    for (const auto& [px, py] : {std::pair{x, y}, {-x, y}, {-x, -y}, {x, -y}}) {
      double angle = std::atan2(static_cast<double>(-py) / ry, static_cast<double>(px) / rx) *
                     180.0 / 3.14159265358979323846;
      if (angle < 0) angle += 360.0;
      if (angle < start) angle += 360.0;
      if (end - start >= 360 || angle <= end + 1e-9) {
        fb.put(static_cast<int>(cx + px), static_cast<int>(cy + py), colour);
      }
    }
  };
  const long long a2 = static_cast<long long>(rx) * rx, b2 = static_cast<long long>(ry) * ry;
  long long x = 0, y = ry, d1 = 4 * b2 - 4 * a2 * ry + a2;
  while (b2 * x <= a2 * y) {
    put4(x, y);
    if (d1 < 0) {
      d1 += 4 * b2 * (2 * x + 3);
    } else {
      d1 += 4 * b2 * (2 * x + 3) - 8 * a2 * (y - 1);
      --y;
    }
    ++x;
  }
  long long d2 = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    put4(x, y);
    if (d2 > 0) {
      d2 += 4 * a2 * (3 - 2 * y);
    } else {
      d2 += 8 * b2 * (x + 1) + 4 * a2 * (3 - 2 * y);
      ++x;
    }
    --y;
  }
}

// Coordinates near the screen, well beyond it, beyond the 16-bit range, and at the ends of
// the int range.
int random_coordinate(std::mt19937& rng) {
  switch (rng() % 8) {
    case 0: return std::uniform_int_distribution(-2000000000, 2000000000)(rng);
    case 1: return std::uniform_int_distribution(-40000, 40000)(rng);
    case 2:
    case 3: return std::uniform_int_distribution(-3000, 3000)(rng);
    case 4: return rng() % 2 ? INT_MIN : INT_MAX;
    default: return std::uniform_int_distribution(-40, 680)(rng);
  }
}

// Draws one shape with `draw` and its reference, and checks the pictures are the same and
// that the routine stepped through no more than `slack` points off the screen.
template <class Draw, class Reference>
void expect_like_reference(Draw draw, Reference reference, std::uint64_t slack,
                           const std::string& what) {
  static Framebuffer got, want;
  draw::reset_work();
  draw(got);
  const draw::Work work = draw::work();
  reference(want);
  EXPECT_TRUE(same_picture(got, want)) << what;
  EXPECT_LE(work.stepped, work.on_screen + slack) << what;
  got.clear();
  want.clear();
}

TEST(Line, LightsTheReferencePixelsAndStepsOnlyOnTheScreen) {
  std::mt19937 rng(9);
  for (int i = 0; i < 3000; ++i) {
    // Some lines short and about the screen (where ties in the rounding are common), some
    // from far away through it, some with an end on its edge.
    const bool short_line = i % 4 == 0;
    const int x1 =
        short_line ? std::uniform_int_distribution(-5, 645)(rng) : random_coordinate(rng);
    const int y1 =
        short_line ? std::uniform_int_distribution(-5, 485)(rng) : random_coordinate(rng);
    int x2 = short_line ? x1 + std::uniform_int_distribution(-9, 9)(rng) : random_coordinate(rng);
    const int y2 =
        short_line ? y1 + std::uniform_int_distribution(-9, 9)(rng) : random_coordinate(rng);
    if (i % 7 == 0) x2 = (i % 2) ? 639 : 0;
    const std::string what = "line " + std::to_string(x1) + "," + std::to_string(y1) + " to " +
                             std::to_string(x2) + "," + std::to_string(y2);
    expect_like_reference([&](Framebuffer& fb) { draw::line(fb, x1, y1, x2, y2, 1 + i % 15); },
                          [&](Framebuffer& fb) { ref_line(fb, x1, y1, x2, y2, 1 + i % 15); }, 0,
                          what);
  }
}

TEST(Circle, LightsTheReferencePixelsAndStepsOnlyOnTheScreen) {
  std::mt19937 rng(10);
  for (int i = 0; i < 600; ++i) {
    const int cx = random_coordinate(rng), cy = random_coordinate(rng);
    const int r = i % 3 == 0 ? static_cast<int>(rng() % 400) : random_coordinate(rng);
    const std::string what = "circle at " + std::to_string(cx) + "," + std::to_string(cy) +
                             " radius " + std::to_string(r);
    expect_like_reference([&](Framebuffer& fb) { draw::circle(fb, cx, cy, r, 3); },
                          [&](Framebuffer& fb) { ref_circle(fb, cx, cy, r, 3); }, 1, what);
  }
}

TEST(Ellipse, LightsTheReferencePixelsAndStepsOnlyOnTheScreen) {
  // Every small shape whole, then random ones, arcs among them.
  for (int rx = 1; rx <= 40; ++rx) {
    for (int ry = 1; ry <= 40; ++ry) {
      expect_like_reference(
          [&](Framebuffer& fb) { draw::ellipse(fb, 300, 200, 0, 360, rx, ry, 5); },
          [&](Framebuffer& fb) { ref_ellipse(fb, 300, 200, 0, 360, rx, ry, 5); }, 0,
          "ellipse " + std::to_string(rx) + "x" + std::to_string(ry));
    }
  }
  std::mt19937 rng(11);
  for (int i = 0; i < 300; ++i) {
    const int cx = random_coordinate(rng), cy = random_coordinate(rng);
    // Radii as given, and as the routine takes them (16 bits, no sign); none is 0.
    const auto radius = [&] {
      const int r = i % 3 == 0 ? static_cast<int>(rng() % 400) : random_coordinate(rng);
      return r == 0 ? 1 : r;
    };
    const int rx = radius(), ry = radius();
    const int ref_rx = std::abs(ref_clamp(rx)), ref_ry = std::abs(ref_clamp(ry));
    const int start = i % 2 ? 0 : std::uniform_int_distribution(-720, 720)(rng);
    const int end = i % 2 ? 360 : std::uniform_int_distribution(-720, 720)(rng);
    const std::string what = "ellipse at " + std::to_string(cx) + "," + std::to_string(cy) +
                             " radii " + std::to_string(rx) + "x" + std::to_string(ry) + " from " +
                             std::to_string(start) + " to " + std::to_string(end);
    expect_like_reference(
        [&](Framebuffer& fb) { draw::ellipse(fb, cx, cy, start, end, rx, ry, 6); },
        [&](Framebuffer& fb) { ref_ellipse(fb, cx, cy, start, end, ref_rx, ref_ry, 6); }, 4, what);
  }
}

TEST(StrokeText, AGlyphIsDrawnWhereverItsPenStandsIfItReachesTheScreen) {
  // At 255 pixels a design unit, "A" moves the pen 32,385 pixels to the right, and "B"
  // strokes 127 units to the left of its pen: back at the text's own left edge.
  StrokeFont font;
  font.first = 'A';
  font.x_num = 255;
  font.glyphs = {StrokeGlyph{127, {}}, StrokeGlyph{0, {{-127, 0, false}, {-127, 10, true}}},
                 StrokeGlyph{0, {{127, 0, false}, {127, 10, true}}}};
  struct Case {
    int x;
    const char* text;
    int lit_column;  // -1: nothing on the screen
  };
  const Case cases[] = {
      {0, "AB", 0},           // from far right back onto the screen
      {5, "AB", 5},           //
      {0, "AAB", -1},         // two advances: still far right
      {-32385 + 7, "C", 7},   // from far left, reaching right onto the screen
      {-32385 - 1, "C", -1},  // one pixel short of it
  };
  for (const Case& c : cases) {
    Framebuffer fb;
    draw_stroke_text(fb, font, c.x, 100, c.text, 1, 1, 9);
    const Points points = lit(fb);
    if (c.lit_column < 0) {
      EXPECT_TRUE(points.empty()) << c.x << " " << c.text;
      continue;
    }
    EXPECT_EQ(points.size(), 11u) << c.x << " " << c.text;
    for (const auto& [x, y] : points) EXPECT_EQ(x, c.lit_column) << c.x << " " << c.text;
  }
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

TEST(FloodFill, ReachesEveryPartOfAConcaveRegion) {
  // Each region is a union of rectangles cut out of a block of border colour; the fill
  // starts in the first one and has to turn up, down and back to reach the others.
  struct Rect {
    int x1, y1, x2, y2;  // inclusive
  };
  struct Case {
    const char* name;
    std::vector<Rect> region;
  };
  const Case cases[] = {
      // A U open at the top, seeded in its left arm: down, across, up the right arm.
      {"U", {{110, 110, 140, 290}, {110, 260, 290, 290}, {260, 110, 290, 290}}},
      // The same U upside down, seeded at the foot of its left leg.
      {"n", {{110, 110, 140, 290}, {110, 110, 290, 140}, {260, 110, 290, 290}}},
      // A staircase climbing to the right, seeded on its lowest step.
      {"staircase",
       {{110, 250, 160, 290}, {150, 210, 200, 260}, {190, 170, 240, 220}, {230, 130, 280, 180}}},
      // A staircase going down to the right under an overhang, seeded on its top step.
      {"overhang",
       {{110, 110, 160, 150}, {150, 140, 200, 190}, {190, 180, 240, 230}, {230, 220, 280, 270}}},
      // A comb: teeth up and down from one spine, seeded at the tip of the first tooth.
      {"comb",
       {{110, 110, 120, 190},
        {110, 190, 290, 210},
        {150, 210, 160, 290},
        {190, 110, 200, 190},
        {230, 210, 240, 290},
        {270, 110, 280, 190}}},
      // A spiral inwards, seeded at its outer end.
      {"spiral",
       {{110, 110, 290, 120},
        {280, 110, 290, 290},
        {130, 280, 290, 290},
        {130, 140, 140, 290},
        {130, 140, 260, 150},
        {250, 140, 260, 260},
        {160, 250, 260, 260}}},
  };
  constexpr int kInside[] = {0, 5, 10};  // what the inside holds before: the fill colour too
  for (const Case& c : cases) {
    Framebuffer fb;
    const auto inside = [&c](int x, int y) {
      for (const Rect& r : c.region) {
        if (x >= r.x1 && x <= r.x2 && y >= r.y1 && y <= r.y2) return true;
      }
      return false;
    };
    for (int y = 100; y <= 300; ++y) {
      for (int x = 100; x <= 300; ++x) fb.put(x, y, inside(x, y) ? kInside[(x * 7 + y) % 3] : 2);
    }
    draw::flood_fill(fb, c.region[0].x1 + 1, c.region[0].y1 + 1, 10, 2);
    int missed = 0, spilled = 0;
    for (int y = 0; y < Framebuffer::height; ++y) {
      for (int x = 0; x < Framebuffer::width; ++x) {
        const bool in_block = x >= 100 && x <= 300 && y >= 100 && y <= 300;
        if (inside(x, y)) {
          missed += fb.get(x, y) != 10;
        } else {
          spilled += fb.get(x, y) != (in_block ? 2 : 0);
        }
      }
    }
    EXPECT_EQ(missed, 0) << c.name;
    EXPECT_EQ(spilled, 0) << c.name;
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

TEST(Image, AnImageMostlyOffTheScreenCostsOnlyItsPartOnIt) {
  // A 4000x20 image whose pixel at column c, row r has colour (c + r) % 15 + 1.
  constexpr int kWidth = 4000, kHeight = 20;
  std::vector<std::uint8_t> image = {kWidth & 0xFF, kWidth >> 8, kHeight, 0};
  for (int r = 0; r < kHeight; ++r) {
    for (int c = 0; c < kWidth; ++c) image.push_back(static_cast<std::uint8_t>((c + r) % 15 + 1));
  }
  struct Case {
    int x, y;
    std::uint64_t visible;  // pixels of the image on the screen
  };
  const Case cases[] = {{-3990, 5, 10 * 20},   {630, 470, 10 * 10}, {-3990, -15, 10 * 5},
                        {-200, 100, 640 * 20}, {-32768, 0, 0},      {640, 0, 0}};
  for (const Case& c : cases) {
    Framebuffer fb;
    draw::reset_work();
    draw::put_image(fb, c.x, c.y, image, draw::PutOp::copy);
    EXPECT_LE(draw::work().stepped, c.visible) << c.x << "," << c.y;
    EXPECT_EQ(lit(fb).size(), c.visible) << c.x << "," << c.y;
    for (const auto& [x, y] : lit(fb)) {
      ASSERT_EQ(fb.get(x, y), (x - c.x + y - c.y) % 15 + 1) << x << "," << y;
    }
  }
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
