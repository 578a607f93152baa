#include <gtest/gtest.h>

#include "hosts/window/window_size.h"

namespace glk {
namespace {

TEST(FirstWindowSize, LargestFourByThreeOrAWholeMultipleClose) {
  struct Case {
    int desktop_w, desktop_h;
    WindowSize window;
  };
  const Case cases[] = {
      {1366, 768, {920, 690}},                                // 640x480 would be 70 % of what fits
      {1920, 1080, {1280, 960}},                              // twice 640x480, 99 % of 1296x972
      {1280, 1024, {1152, 864}},                              // width bound
      {800, 600, {640, 480}},                                 // 89 % of 720x540
      {1600, 1200, {1280, 960}},                              // 89 % of 1440x1080
      {2560, 1440, {1728, 1296}},                             // twice would be 74 %
      {3840, 2160, {2560, 1920}},                             // four times
      {1024, 768, {920, 690}},    {1920, 1200, {1280, 960}},  // taller desktop: height still bounds
      {3440, 1440, {1728, 1296}},                             // ultra-wide: height bounds
      {640, 480, {576, 432}},  // nine tenths of the graphics screen itself
      {400, 300, {360, 270}},     {300, 200, {320, 240}},  // never below the smallest window
      {0, 0, {320, 240}},         {-5, 100000, {320, 240}},
  };
  for (const Case& c : cases) {
    const WindowSize got = first_window_size(c.desktop_w, c.desktop_h);
    EXPECT_EQ(got, c.window) << c.desktop_w << "x" << c.desktop_h << " gave " << got.width << "x"
                             << got.height;
    // Always 4:3 and inside nine tenths of a desktop that has room for the smallest window.
    EXPECT_EQ(got.width * 3, got.height * 4);
    if (c.desktop_w * 9 / 10 >= 320 && c.desktop_h * 9 / 10 >= 240) {
      EXPECT_LE(got.width, c.desktop_w * 9 / 10);
      EXPECT_LE(got.height, c.desktop_h * 9 / 10);
    }
  }
}

}  // namespace
}  // namespace glk
