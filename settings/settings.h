// The settings the program's screens share, owned by the program for its whole run. They
// sit below every screen: the menu (app/) sets them, the word display (display/) and the
// demonstrations (demos/) read them.
#pragma once

#include <cstdint>

#include "platform/text.h"

namespace glk {

struct Settings {
  std::int16_t language = 0;     // 0 Russian, 1 English
  std::int16_t sound_on = 0;     // 1: screens sound tones during their pauses
  std::int16_t font_number = 0;  // font of the word animation
  Text display_word;             // word of the word animation
  std::int16_t text_x = 0;       // text position on the graphics screens
  std::int16_t text_y = 0;
  std::int16_t demo_colour = 0;  // text colour kept by the text demos
};

// The running program's settings; `reset_settings` zeroes them, as at program start.
Settings& settings();
void reset_settings();

// The screens' tones: sounded (and silenced) only while sound is switched on.
void tone_if_sound_on(unsigned hz);
void tone_off_if_sound_on();

// The first text for Russian, the second for English, by `settings().language`.
template <typename T>
const T& by_language(const T& russian, const T& english) {
  return settings().language == 1 ? english : russian;
}

}  // namespace glk
