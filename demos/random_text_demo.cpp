// "Windows" in the script font at a random place and colour every 17 seconds.
#include "app/screens.h"
#include "app/settings.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace glk {

void random_text_demo() {
  Settings& s = settings();
  if (open_graphics_screen()) {
    do {
      s.text_x = static_cast<std::int16_t>(random_below(480));
      s.text_y = static_cast<std::int16_t>(random_below(430));
      s.demo_colour = static_cast<std::int16_t>(random_below(16));
      if (s.demo_colour != 0) {
        setcolor(s.demo_colour);
      } else {
        s.demo_colour = 10;
      }
      settextstyle(5, 0, 5);
      if (s.sound_on == 1) tone_on(500);
      delay_ms(17000);
      cleardevice();
      if (s.sound_on == 1) tone_off();
      outtextxy(s.text_x, s.text_y, "Windows");
    } while (!key_waiting());
  }
  close_graphics_screen();
}

}  // namespace glk
