// The web host: the program on a web page, built with emscripten. The program's blocking
// calls run unchanged under Asyncify: a wait hands control back to the browser until its
// deadline, the next blink of blinking text or the next key, whichever comes first.
//
// What the host shows goes to the page's canvas through `Module.glkPaint` (the cursor, which
// the page blinks over the canvas, through `Module.glkCursor`), the text screen as text to
// `Module.glkText`, tones to `Module.speaker`. Key presses come from the browser's key-down
// events and from the page's own keys and text field (`Module.glkInput`). The page
// (page/index.html, page/page.js) provides those; without them (under node, say) the host
// shows and sounds nothing and the program runs all the same.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "hosts/kit/vga_blink.h"
#include "hosts/web/web_keys.h"
#include "platform/host.h"

namespace glk {

class WebHost : public Host {
 public:
  WebHost();

  void show_text(const TextScreen& screen) override;
  void show_graphics(const Framebuffer& picture, const Palette& palette) override;
  bool can_show_graphics() const override { return true; }
  std::uint64_t now_ms() override;
  TimeOfDay time_of_day() override;
  void wait(std::optional<std::uint64_t> deadline_ms, bool until_input,
            KeyboardInput& keyboard) override;
  void tone_on(unsigned hz) override;
  void tone_off() override;
  void bell() override;
  void show_status(const Status& status) override { status_ = status; }

  // A key-down from the browser; whether the program takes it (then the browser's own
  // action is prevented). Called while the program waits.
  bool key_down(std::string_view key, std::string_view code, WebKeyModifiers mods);

  // After the program ended with `code`: keeps its last screen, tells the page, and
  // blocks until the page asks to start again. Keys pressed meanwhile are dropped.
  void wait_for_restart(int code);

  // At most this many key presses and texts wait in the host between two waits of the
  // program; the keyboard's own buffer holds 15 keys, so more are only a burst to drop.
  static constexpr std::size_t kMaxPending = 64;
  // At most this many bytes of one text from the page's field wait to be typed.
  static constexpr std::size_t kMaxText = 1024;

 private:
  struct Input {
    enum class Kind { key, ctrl_break, text } kind;
    std::string bytes;  // of a key, or code page 866 text to be typed key by key
  };
  void queue(Input input);
  void queue(WebKey key);
  // Takes what the page sent (its keys, its text field, "Start again").
  void take_page_input();
  // Hands the keyboard what was pressed since the last wait, in order: keys as they came
  // (the keyboard drops what finds it full), text as fast as the keyboard takes it, and
  // what follows a text only once all of it is typed.
  void deliver(KeyboardInput& keyboard);
  // Brings the canvas up to date: everything after a change of mode, otherwise only the
  // text cells whose look changed; and the page's cursor.
  void repaint(std::uint64_t now);
  // Sleeps until `until` on `now_ms`'s clock, or until the next blink of the text screen's
  // blinking characters, or until input arrives.
  void sleep_until(std::uint64_t now, std::uint64_t until);
  void paint(int x, int y, int w, int h);

  std::deque<Input> pending_;
  bool restart_ = false;

  bool graphics_ = false;
  bool picture_dirty_ = false;
  bool full_repaint_ = true;
  TextScreen text_;             // what the program shows
  bool blinking_text_ = false;  // whether any of its cells blinks
  TextScreen painted_text_;     // what the canvas shows
  BlinkPhase painted_phase_;
  struct Cursor {
    int column = 0, row = 0;  // 0: none, while graphics are shown
    std::uint32_t rgb = 0;
    bool operator==(const Cursor&) const = default;
  };
  Cursor painted_cursor_;
  int width_ = 0, height_ = 0;         // of the canvas's picture
  std::vector<std::uint32_t> pixels_;  // 0xAARRGGBB, as the kit renders
  std::vector<std::uint32_t> rgba_;    // the same as the canvas takes them (R, G, B, A bytes)
  Status status_;                      // what the program last announced
};

}  // namespace glk
