#include "platform/presenter.h"

namespace glk {

Presenter::Presenter(Host& host) : host_(host) {
  // A DOS program starts on whatever the screen showed; ours starts on a blank one.
  for (auto& cell : text_.cells) cell = Cell{' ', 0x07};
}

void Presenter::show_graphics(const Palette& palette) {
  palette_ = palette;
  graphics_ = true;
  picture_dirty_ = true;
}

void Presenter::show_text() {
  graphics_ = false;
  text_dirty_ = true;
}

void Presenter::present() {
  if (graphics_) {
    if (picture_dirty_) host_.show_graphics(picture_, palette_);
    picture_dirty_ = false;
  } else if (text_dirty_) {
    host_.show_text(text_);
    text_dirty_ = false;
  }
}

}  // namespace glk
