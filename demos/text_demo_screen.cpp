/*
 * Runs the text demos' frames over the shared settings, through which frame_start hands the loop
 * the place to draw at.
 */
#include "demos/text_demo_screen.h"

#include "display/graphics_screen.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "settings/settings.h"

namespace glk {

void apply_demo_colour() {
  Settings& s = settings();
  if (s.demo_colour != 0) {
    setcolor(s.demo_colour);
  } else {
    s.demo_colour = 10;
  }
}

void run_text_demo_screen(const std::function<void()>& frame_start) {
  if (open_graphics_screen()) {
    do {
      frame_start();
      // Clearing comes after frame_start's pause, so the previous frame's text stays visible
      // during it.
      cleardevice();
      tone_off_if_sound_on();
      outtextxy(settings().text_x, settings().text_y, "Windows");
    } while (!key_waiting());
  }
  close_graphics_screen();
}

}  // namespace glk
