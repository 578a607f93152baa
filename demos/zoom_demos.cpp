// The zoom demos: "Windows" growing and shrinking along an eleven-step path.
#include <array>
#include <cstdint>

#include "app/screens.h"
#include "app/settings.h"
#include "demos/zoom_position_table.h"
#include "platform/console.h"
#include "platform/graphics.h"

namespace glk {
namespace {

void place_text(int step) {
  const ZoomStep& p = zoom_position_table()[static_cast<std::size_t>(step - 1)];
  settings().text_x = p.x;
  settings().text_y = p.y;
}

// The colour rule of both demos: a colour of 0 is replaced by 10 for later frames and
// leaves this frame's drawing colour as it was.
void apply_demo_colour() {
  Settings& s = settings();
  if (s.demo_colour != 0) {
    setcolor(s.demo_colour);
  } else {
    s.demo_colour = 10;
  }
}

// The screen both demos share: the opening, the counters (i from 1, j from 11), the
// frames until a key is waiting, each ending with its text drawn, and the closing.
// `middle` runs the part of a frame in which the demos differ, from the position to the
// pause, with the counters already stepped by i := i + 1.
template <typename Middle>
void zoom_screen(Middle middle) {
  Settings& s = settings();
  if (open_graphics_screen()) {
    std::int16_t i = 1;
    std::int16_t j = 11;
    do {
      s.font_number = 5;
      ++i;
      middle(i, j);
      cleardevice();
      if (s.sound_on == 1) tone_off();
      outtextxy(s.text_x, s.text_y, "Windows");
    } while (!key_waiting());
  }
  close_graphics_screen();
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
    if (i % 22 == 1) s.demo_colour = static_cast<std::int16_t>(random_below(16));
    apply_demo_colour();
    settextstyle(s.font_number, 0, i < 11 ? i : j);
    if (s.sound_on == 1) tone_on(i < 11 ? static_cast<unsigned>(i * 4 + 400) : j + 400u);
    delay_ms(2000);
  });
}

void hidden_zoom_demo() {
  zoom_screen([](std::int16_t& i, std::int16_t& j) {
    Settings& s = settings();
    if (i > 11) --j;
    place_text(j);
    if (j == 1) {
      j = 11;
      i = 1;
    }
    if (i % 11 == 1) s.demo_colour = static_cast<std::int16_t>(random_below(16));
    apply_demo_colour();
    if (i < 11) settextstyle(s.font_number, 0, i);
    if (j < 11) settextstyle(s.font_number, 0, j);
    if (s.sound_on == 1) tone_on(500);
    delay_ms(i == 11 ? 2000 : 4500);
  });
}

}  // namespace glk
