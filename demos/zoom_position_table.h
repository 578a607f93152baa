// The eleven steps of the zoom demos' path: top-left corners of the text.
#pragma once

#include <array>
#include <cstdint>

namespace glk {

struct ZoomStep {
  std::int16_t x;
  std::int16_t y;
};

const std::array<ZoomStep, 11>& zoom_position_table();

}  // namespace glk
