// The word animation: the word jumps along a fixed path in random colours.
#include "display/graphics_screen.h"
#include "display/word_display.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/program_exit.h"
#include "settings/settings.h"

namespace glk {

// The position is kept in the settings, so it outlasts the call; every pass of the outer loop
// starts it again at 0,0.
void word_animation() {
  Settings& s = settings();
  announce(Activity::word_animation, s.language);
  if (const GraphicsOpening opening = open_graphics_screen(); !opening) {
    end_program(0, opening.failure_line);
  }
  for (;;) {
    s.text_x = 0;
    s.text_y = 0;
    for (std::int16_t frame = 1; frame <= 361; ++frame) {
      // Frames 1 to 179 move down and right to 358,358. Frame 180 turns left, and frame 182,
      // finding y at 362, jumps to 400,0; from there the word slides down and left to 46,354 at
      // frame 359. Frames 360 and 361 draw it there again.
      switch (frame / 180) {
        case 0:
          s.text_x += 2;
          s.text_y += 2;
          break;
        case 1:
          if (s.text_y <= 360) {
            s.text_x -= 2;
            s.text_y += 2;
          } else {
            s.text_x = 400;
            s.text_y = 0;
          }
          break;
        default: break;
      }
      setcolor(random_below(16));
      tone_if_sound_on(1000);
      delay_ms(700);
      tone_off_if_sound_on();
      settextstyle(s.font_number, 0, 8);
      outtextxy(s.text_x, s.text_y, s.display_word.view());
      delay_ms(700);
      cleardevice();
      // Keys are looked for once a frame, after both delays. The key is left unread here because
      // close_graphics_screen reads it.
      if (key_waiting()) {
        close_graphics_screen();
        return;
      }
    }
  }
}

}  // namespace glk
