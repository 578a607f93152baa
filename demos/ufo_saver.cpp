// The flying saucer screen saver: a saucer image flown over a growing star field.
#include "demos/ufo_saver.h"

#include <cstdint>
#include <new>
#include <vector>

#include "display/graphics_screen.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "settings/settings.h"

namespace glk {
namespace {

constexpr int kCentreX = 100;
constexpr int kCentreY = 40;
// The size of the captured image, ends included: x from 79 to 121 is 43 pixels and y from 26 to 49
// is 24. Change these together with the corners in ufo_saver.
constexpr std::int16_t kWidth = 43;
constexpr std::int16_t kHeight = 24;

void draw_saucer() {
  setcolor(2);
  ellipse(kCentreX, kCentreY, 0, 360, 20, 8);
  ellipse(kCentreX, kCentreY - 4, 190, 357, 20, 6);
  line(kCentreX + 7, kCentreY - 6, kCentreX + 10, kCentreY - 12);
  line(kCentreX - 7, kCentreY - 6, kCentreX - 10, kCentreY - 12);
  circle(kCentreX + 10, kCentreY - 12, 2);
  circle(kCentreX - 10, kCentreY - 12, 2);
  setfillstyle(1, 10);
  // The fill is bounded by colour 2, so the outlines must be drawn first. Its seed, (101, 44),
  // lies between the inner arc, which reaches down to y = 42, and the hull's lower edge at y = 48.
  floodfill(kCentreX + 1, kCentreY + 4, 2);
}

void draw_star(std::int16_t field_width, std::int16_t field_height) {
  const int sx = random_below(static_cast<std::uint16_t>(field_width));
  const int sy = random_below(static_cast<std::uint16_t>(field_height));
  putpixel(sx, sy, 14);
}

}  // namespace

void ufo_saver() {
  announce(Activity::saucer, settings().language);
  if (!open_graphics_screen()) return;
  draw_saucer();
  const int left = kCentreX - 21, top = kCentreY - 14, right = kCentreX + 21, bottom = kCentreY + 9;
  std::vector<std::uint8_t> saucer;
  try {
    saucer.resize(imagesize(left, top, right, bottom));
  } catch (const std::bad_alloc&) {
    // Without memory for the image there is no saucer to fly: the screen shows its stars
    // and waits for the key as usual.
    saucer.clear();
  }
  getimage(left, top, right, bottom, saucer);
  // XORing the image onto itself gives zero, which wipes the model from the screen and leaves only
  // the copy in memory.
  putimage(left, top, saucer, kXorPut);

  // Rounded down to an even number: a getmaxx() of 639 gives 638.
  const std::int16_t field_width = static_cast<std::int16_t>(2 * (getmaxx() / 2));
  const std::int16_t field_height = static_cast<std::int16_t>(2 * (getmaxy() / 2));
  std::int16_t x = field_width / 2;
  std::int16_t y = field_height / 2;
  std::int16_t dx = 10;
  std::int16_t dy = 10;
  std::int32_t frame = 0;
  for (int star = 0; star < 300; ++star) draw_star(field_width, field_height);
  do {
    ++frame;
    // New stars are added while the saucer is off the screen. The two XOR draws below then cancel
    // out and leave every star as it was.
    if (frame % 8 == 0) draw_star(field_width, field_height);
    putimage(x, y, saucer, kXorPut);
    tone_if_sound_on(1400);
    delay_ms(1400);
    tone_off_if_sound_on();
    putimage(x, y, saucer, kXorPut);
    for (;;) {
      x = static_cast<std::int16_t>(x + dx);
      y = static_cast<std::int16_t>(y + dy);
      const bool fits =
          x >= 0 && x + kWidth <= field_width && y >= 0 && y + kHeight + 1 <= field_height;
      if (fits) break;
      // Undoing the step returns to a place that fits, so a small enough new step will pass. With
      // a 640 by 480 screen dx falls in -63 to 63 and dy in -15 to 15; both may be 0, and the
      // saucer then stays where it is.
      x = static_cast<std::int16_t>(x - dx);
      y = static_cast<std::int16_t>(y - dy);
      dx = static_cast<std::int16_t>(getmaxx() / 10 -
                                     random_below(static_cast<std::uint16_t>(getmaxx() / 5)));
      dy = static_cast<std::int16_t>(getmaxy() / 30 -
                                     random_below(static_cast<std::uint16_t>(getmaxy() / 15)));
    }
  } while (!key_waiting());
  close_graphics_screen();
}

}  // namespace glk
