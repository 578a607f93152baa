// The web host: the program on a web page, built with emscripten. The program's blocking
// calls run unchanged under Asyncify: a wait hands control back to the browser until its
// deadline, the next blink of blinking text or the next key, whichever comes first.
//
// What the host shows goes to the page's canvas (the cursor, which the page blinks over the
// canvas, apart), the text screen as text for screen readers, tones to the page's speaker,
// what the program is doing (its status) to the status line: the calls of
// page_contract.h. Key presses come from the browser's key-down events and from the page's
// own keys and text field. The page (page/) answers those calls; without it (under node,
// say) the host shows and sounds nothing and the program runs all the same.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/kit/canvas.h"
#include "hosts/kit/fast_forward.h"
#include "hosts/kit/gif_recorder.h"
#include "hosts/kit/key_recorder.h"
#include "hosts/kit/key_script.h"
#include "hosts/kit/typing_queue.h"
#include "hosts/kit/wait_loop.h"
#include "hosts/web/web_keys.h"
#include "platform/host.h"

namespace glk {

class WebHost : public Host, private WaitAnswers {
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
  // Tells the page (`Module.glkStatus`) what the program is doing, in its language.
  void show_status(const Status& status) override;

  // A key-down from the browser; whether the program takes it (then the browser's own
  // action is prevented). Called while the program waits.
  bool key_down(std::string_view key, std::string_view code, WebKeyModifiers mods);

  // After the program ended with `code`: keeps its last screen, tells the page, and
  // blocks until the page asks to start again. Keys pressed meanwhile are dropped.
  void wait_for_restart(int code);

  // Types `keys` at their moments after the program's first start (a link's `?keys=`).
  void schedule_keys(std::vector<ScriptedKey> keys);

  // At most this many key presses and texts wait in the host between two waits of the
  // program; the keyboard's own buffer holds 15 keys, so more are only a burst to drop.
  static constexpr std::size_t kMaxPending = 64;
  // At most this many bytes of one text from the page's field wait to be typed.
  static constexpr std::size_t kMaxText = 1024;

 private:
  void queue(WebKey key);
  // Takes what the page sent (its keys, its text field, "Start again").
  void take_page_input();

  // The wait's answers (hosts/kit/wait_loop.h). `pump` hands the keyboard what was
  // pressed since the last wait, in order: keys as they came (the keyboard drops what
  // finds it full), text as fast as the keyboard takes it, and what follows a text only
  // once all of it is typed. `paint` brings the canvas up to date: everything after a
  // change of mode, otherwise only the text cells whose look changed; and the page's
  // cursor. `sleep_until` hands control back to the browser until then or a key.
  void pump(KeyboardInput& keyboard) override;
  bool paint(std::uint64_t now) override;
  std::optional<std::uint64_t> next_wake(std::uint64_t now) override;
  void sleep_until(std::uint64_t now, std::uint64_t wake, bool for_deadline) override;
  // Shows the part `area` of what is shown on the page's canvas.
  void paint_area(PixelRect area);
  // The scheduled keys whose moment has come, queued as if pressed.
  void release_scheduled_keys(std::uint64_t now);
  // "Save picture": what is shown, as the desktop's screenshot has it, to the page.
  void save_picture();
  // "Record": an animated GIF of what is shown, handed to the page when it stops.
  void start_recording();
  void stop_recording();
  // Fast-forward (hosts/kit/fast_forward.h) on or off, the speaker silent meanwhile.
  void set_fast(bool on);
  static std::uint64_t real_us();

  TypingQueue pending_;
  bool restart_ = false;
  std::vector<ScriptedKey> scheduled_;  // sorted by time
  std::size_t next_scheduled_ = 0;
  KeyRecorder typed_;             // what the keyboard took since the program's last start
  std::uint64_t started_ms_ = 0;  // the program's first wait
  bool clock_started_ = false;
  std::unique_ptr<GifRecorder> recorder_;

  Canvas canvas_{TextMirror::Cursor::elsewhere};  // the page blinks the cursor
  std::optional<TextScreen> mirrored_;            // the text screen the page's mirror has
  struct Cursor {
    int column = 0, row = 0;  // 0: none, while graphics are shown
    std::uint32_t rgb = 0;
    bool operator==(const Cursor&) const = default;
  };
  Cursor painted_cursor_;
  std::vector<std::uint32_t> rgba_;  // what is shown as the page's canvas takes it (R, G, B, A)
  Status status_;                    // what the program last announced
  FastForward fast_;
  unsigned tone_hz_ = 0;  // the tone the program has on (0: none), heard unless fast
};

}  // namespace glk
