// The zoom demos: "Windows" growing and shrinking along an eleven-step path.
#include "demos/zoom_demos.h"

#include "demos/text_demo_screen.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "settings/settings.h"

namespace glk {
namespace {

// Steps count from 1 to 11 and are not checked; a step outside that range would index past the
// table.
void place_text(int step) {
  const ZoomStep& p = zoom_position_table()[static_cast<std::size_t>(step - 1)];
  settings().text_x = p.x;
  settings().text_y = p.y;
}

// The frames both demos share: counters i from 1 and j from 11, and in every frame font 5
// and i counted up before `frame` places, colours and sizes the text and pauses.
void zoom_screen(void (*frame)(std::int16_t& i, std::int16_t& j)) {
  // The counters live here, outside the frame function, so they carry over from frame to frame.
  // The first frame already sees i = 2.
  std::int16_t i = 1;
  std::int16_t j = 11;
  run_text_demo_screen([&] {
    settings().font_number = 5;
    ++i;
    frame(i, j);
  });
}

}  // namespace

const std::array<ZoomStep, 11>& zoom_position_table() {
  static constexpr std::array<ZoomStep, 11> table = {{{275, 215},
                                                      {270, 214},
                                                      {267, 211},
                                                      {252, 203},
                                                      {236, 192},
                                                      {218, 182},
                                                      {198, 171},
                                                      {171, 155},
                                                      {143, 138},
                                                      {88, 106},
                                                      {88, 106}}};
  return table;
}

void zoom_demo() {
  announce(Activity::zoom, settings().language);
  // A cycle takes 20 frames. While i goes from 2 to 11 it picks the place; from 12 on j does,
  // falling from 10 to 1. At j = 1 both are reset before the size is chosen, so that frame uses
  // size 1.
  zoom_screen([](std::int16_t& i, std::int16_t& j) {
    Settings& s = settings();
    if (i <= 11) place_text(i);
    if (i > 11) {
      --j;
      place_text(j);
      if (j == 1) {
        j = 11;
        i = 1;
      }
    }
    reseed_from_clock();
    // After the reset i never passes 21, so this holds only at i = 1: one new colour a cycle.
    if (i % 22 == 1) s.demo_colour = static_cast<std::int16_t>(random_below(16));
    apply_demo_colour();
    settextstyle(s.font_number, 0, i < 11 ? i : j);
    tone_if_sound_on(i < 11 ? static_cast<unsigned>(i * 4 + 400) : j + 400u);
    delay_ms(2000);
  });
}

void hidden_zoom_demo() {
  announce(Activity::hidden_zoom, settings().language);
  zoom_screen([](std::int16_t& i, std::int16_t& j) {
    Settings& s = settings();
    if (i > 11) --j;
    // While i is at most 11, j stays 11, so the text grows in one place, (88, 106). It moves along
    // the path only while shrinking.
    place_text(j);
    if (j == 1) {
      j = 11;
      i = 1;
    }
    // True at i = 1 and i = 12, so the colour is drawn anew twice a cycle.
    if (i % 11 == 1) s.demo_colour = static_cast<std::int16_t>(random_below(16));
    apply_demo_colour();
    // At most one of these two calls runs in a frame. At i = 11 neither does, and size 10 from the
    // frame before stays in force.
    if (i < 11) settextstyle(s.font_number, 0, i);
    if (j < 11) settextstyle(s.font_number, 0, j);
    tone_if_sound_on(500);
    delay_ms(i == 11 ? 2000 : 4500);
  });
}

}  // namespace glk
