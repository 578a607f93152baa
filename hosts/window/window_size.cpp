/*
 * Picks the opening window size from the desktop size by integer arithmetic alone.
 */
#include "hosts/window/window_size.h"

#include <algorithm>

namespace glk {

WindowSize first_window_size(int desktop_width, int desktop_height) {
  const long long room_w = std::max(0LL, static_cast<long long>(desktop_width) * 9 / 10);
  const long long room_h = std::max(0LL, static_cast<long long>(desktop_height) * 9 / 10);
  // The largest 4:3 rectangle in the room, in whole units of 4x3 pixels.
  const long long unit = std::min(room_w / 4, room_h / 3);
  long long w = unit * 4, h = unit * 3;
  const long long whole = std::min(room_w / 640, room_h / 480);
  // A 1920x1080 desktop fits 1296x972, and 1280 is wide enough, so 1280x960 wins; 1366x768 fits
  // 920x690, where 640 is too narrow.
  if (whole >= 1 && 640 * whole * 8 >= w * 7) {
    w = 640 * whole;
    h = 480 * whole;
  }
  if (w < kSmallestWindow.width || h < kSmallestWindow.height) return kSmallestWindow;
  return {static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace glk
