// Pictures in tests: a failing picture check writes what was drawn as a PNG to look at.
#pragma once

#include <string>

#include "platform/framebuffer.h"

namespace glk::testing {

// Writes `fb` in the standard palette as `<name>-ACTUAL.png` in the test output directory
// (GLK_TEST_OUTPUT, or the temporary directory) and returns the file's path.
std::string save_actual(const Framebuffer& fb, const std::string& name);

// An ASCII picture of the rectangle: '.' for colour 0, the hex digit of the colour else.
std::string ascii_picture(const Framebuffer& fb, int left, int top, int right, int bottom);

}  // namespace glk::testing
