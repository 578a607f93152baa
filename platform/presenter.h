// What the host shows: the text screen, or the graphics picture while graphics mode is
// open. Like a display adapter, the presenter holds both (the console writes the text
// screen, the graphics library draws the picture) and hands the host whichever is shown,
// only when it changed, just before the program blocks.
#pragma once

#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/screen.h"

namespace glk {

class Presenter {
 public:
  explicit Presenter(Host& host);

  // Whether the host can show graphics at all (a display adapter is detected).
  bool can_show_graphics() const { return host_.can_show_graphics(); }

  TextScreen& text() { return text_; }
  const TextScreen& text() const { return text_; }
  void text_changed() { text_dirty_ = true; }

  Framebuffer& picture() { return picture_; }
  const Framebuffer& picture() const { return picture_; }
  void picture_changed() { picture_dirty_ = true; }

  // Graphics mode on, with `palette`; text mode again.
  void show_graphics(const Palette& palette);
  void show_text();
  bool showing_graphics() const { return graphics_; }

  // Hands the host what it does not show yet.
  void present();

 private:
  Host& host_;
  TextScreen text_;
  Framebuffer picture_;
  Palette palette_{};
  bool graphics_ = false;
  bool text_dirty_ = true;
  bool picture_dirty_ = false;
};

}  // namespace glk
