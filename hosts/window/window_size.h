// The size the window opens at when none is asked for.
#pragma once

namespace glk {

struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The smallest window the host allows.
inline constexpr WindowSize kSmallestWindow{320, 240};

// For a desktop of `desktop_width` x `desktop_height` usable pixels: the largest 4:3 window
// within nine tenths of it, or a whole multiple of 640x480 instead when one comes to at
// least seven eighths of that width (every graphics pixel then the same whole size, which
// is worth a slightly smaller window). Never below `kSmallestWindow`.
WindowSize first_window_size(int desktop_width, int desktop_height);

}  // namespace glk
