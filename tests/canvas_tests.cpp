/*
 * Checks that a canvas repaints only what changed yet ends with the pixels of a full paint, and
 * that a screenshot of the text screen comes out at 4:3.
 */
#include <gtest/gtest.h>

#include "hosts/kit/canvas.h"
#include "hosts/kit/picture_render.h"
#include "hosts/kit/text_screen_render.h"

namespace glk {
namespace {

// The cursor out of the cells, so that only the screen's content changes what is painted.
TEST(Canvas, PaintsWhatChangedAndEndsAsAWholePaintWould) {
  Canvas canvas(TextMirror::Cursor::elsewhere);
  TextScreen screen;
  canvas.show_text(screen);
  EXPECT_TRUE(canvas.paint(0).whole);
  // Nothing changed since the last paint at the same time, so there is nothing to do.
  EXPECT_TRUE(canvas.paint(0).empty());

  screen.at(2, 3) = {'A', 0x1E};
  screen.at(10, 3) = {'B', 0x0A};
  screen.at(5, 7) = {'C', 0x0C};
  canvas.show_text(screen);
  const Canvas::Painted painted = canvas.paint(0);
  EXPECT_FALSE(painted.whole);
  // One rectangle a row, from its first changed cell to its last, with cells of 9x16 pixels.
  // Columns 2 to 10 of row 3 give x = 9, y = 32 and width 9 * 9 = 81; the bounds reach from y = 32
  // to 96 + 16 = 112, a height of 80.
  const std::vector<PixelRect> rows = {{9, 32, 81, 16}, {36, 96, 9, 16}};
  EXPECT_EQ(painted.rows, rows);
  EXPECT_EQ(painted.bounds(canvas.width(), canvas.height()), (PixelRect{9, 32, 81, 80}));
  std::vector<std::uint32_t> whole;
  render_text_screen(screen, canvas.text().phase(0), whole);
  EXPECT_EQ(canvas.pixels(), whole);

  // A picture is painted whole, once; the text screen after it whole again.
  Framebuffer picture;
  canvas.show_graphics(picture, kVgaPalette);
  EXPECT_TRUE(canvas.paint(0).whole);
  EXPECT_TRUE(canvas.paint(0).empty());
  EXPECT_EQ(canvas.width(), Framebuffer::width);
  canvas.show_text(screen);
  EXPECT_TRUE(canvas.paint(0).whole);
  EXPECT_EQ(canvas.width(), kTextPixelWidth);
  // The content is the same as just painted, so only the request itself can make a paint due.
  canvas.repaint_all();
  EXPECT_TRUE(canvas.needs_paint(0));
}

TEST(Canvas, AScreenshotStretchesTheTextScreenToFourByThree) {
  const struct {
    int width, height, shot_width, shot_height;
  } cases[] = {{kTextPixelWidth, kTextPixelHeight, 1440, 1080}, {640, 480, 640, 480}};
  for (const auto& c : cases) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.width) * c.height, 0xFF102030u);
    // One odd pixel in the first corner shows that the corners stay in place when the picture is
    // stretched.
    pixels[0] = 0xFFFFFFFFu;
    const Still shot = screenshot_of(pixels, c.width, c.height);
    EXPECT_EQ(shot.width, c.shot_width);
    EXPECT_EQ(shot.height, c.shot_height);
    ASSERT_EQ(shot.pixels.size(), static_cast<std::size_t>(c.shot_width) * c.shot_height);
    EXPECT_EQ(shot.pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(shot.pixels.back(), 0xFF102030u);
  }
}

}  // namespace
}  // namespace glk
