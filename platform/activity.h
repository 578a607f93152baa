// What the program is doing, as the host's own chrome (a window's title, a terminal's
// title, a page's status line) tells the user. The DOS screen itself never shows it.
#pragma once

#include <cstdint>

namespace glk {

// The screen the program shows, or the wait it is in.
enum class Activity : std::uint8_t {
  menu,
  font_entry,
  word_entry,
  word_animation,
  saucer,
  random_text,
  zoom,
  hidden_zoom,
  help,
  exit_question,
  error_screen,
  graphics_failure,  // the failure line of a graphics screen, waiting for a key
};

struct Status {
  Activity activity = Activity::menu;
  std::int16_t language = 0;  // 0 Russian, 1 English, as the program's setting
  bool paused = false;        // held by the Pause key
  bool operator==(const Status&) const = default;
};

}  // namespace glk
