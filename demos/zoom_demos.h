// The zoom demos: "Windows" in the script font growing and shrinking along an eleven-step
// path. `zoom_demo` is menu key 9; `hidden_zoom_demo` is Space on the help page.
#pragma once

#include <array>
#include <cstdint>

namespace glk {

void zoom_demo();
void hidden_zoom_demo();

// The eleven steps of the path: top-left corners of the text.
struct ZoomStep {
  std::int16_t x;
  std::int16_t y;
};

const std::array<ZoomStep, 11>& zoom_position_table();

}  // namespace glk
