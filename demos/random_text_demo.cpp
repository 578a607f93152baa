// "Windows" in the script font at a random place and colour every 17 seconds.
#include "demos/random_text_demo.h"

#include "demos/text_demo_screen.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "settings/settings.h"

namespace glk {

void random_text_demo() {
  announce(Activity::random_text, settings().language);
  run_text_demo_screen([] {
    Settings& s = settings();
    s.text_x = static_cast<std::int16_t>(random_below(480));
    s.text_y = static_cast<std::int16_t>(random_below(430));
    s.demo_colour = static_cast<std::int16_t>(random_below(16));
    apply_demo_colour();
    settextstyle(5, 0, 5);
    tone_if_sound_on(500);
    delay_ms(17000);
  });
}

}  // namespace glk
