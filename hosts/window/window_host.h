// The window host: the program in a desktop window through SDL2. The text screen and the
// graphics picture share one resizable window, kept at 4:3 and scaled sharply (every source
// pixel the same size); keys become DOS key bytes; tones are a square wave on the sound
// device, if there is one.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_rect.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/kit/canvas.h"
#include "hosts/kit/fast_forward.h"
#include "hosts/kit/host_options.h"
#include "hosts/kit/messages.h"
#include "hosts/kit/sharp_scaler.h"
#include "hosts/kit/speaker.h"
#include "hosts/kit/wait_loop.h"
#include "hosts/sound/sdl_sound_device.h"
#include "hosts/window/window_captures.h"
#include "platform/host.h"

struct SDL_Window;
struct SDL_Surface;

namespace glk {

class WindowHost : public Host, private WaitAnswers {
 public:
  // Opens the window; on failure `open` gives nothing and `error` says why. The sound
  // device (when sound is wanted) is opened at the first sound, so looking for a device
  // never holds up the start.
  static std::unique_ptr<WindowHost> open(const HostOptions& options, std::string& error);
  ~WindowHost() override;

  void show_text(const TextScreen& screen) override;
  void show_graphics(const Framebuffer& picture, const Palette& palette) override;
  bool can_show_graphics() const override { return graphics_available_; }
  std::uint64_t now_ms() override;
  TimeOfDay time_of_day() override;
  void wait(std::optional<std::uint64_t> deadline_ms, bool until_input,
            KeyboardInput& keyboard) override;
  void tone_on(unsigned hz) override;
  void tone_off() override;
  void bell() override;
  // Said in the window's title, in the program's language.
  void show_status(const Status& status) override;

  // Keeps showing what is shown, blinking included, until a key is pressed or the window
  // is closed: after the program has ended on `line`, which the user must be able to read.
  // The title says the line and that a key closes the window.
  void hold(const std::string& line);

  // The largest window side the host paints; a window made larger is left unpainted.
  static constexpr int kMaxPaintedSide = 16384;

 private:
  explicit WindowHost(const HostOptions& options)
      : graphics_available_(options.graphics),
        sound_(options.sound ? std::make_unique<SdlSoundDevice>() : nullptr) {}

  // The wait's answers (hosts/kit/wait_loop.h).
  void pump(KeyboardInput& keyboard) override;
  bool paint(std::uint64_t now) override;
  std::optional<std::uint64_t> next_wake(std::uint64_t now) override;
  void sleep_until(std::uint64_t now, std::uint64_t wake, bool for_deadline) override;

  void handle(const SDL_Event& event, KeyboardInput& keyboard);
  // Brings the window up to date: everything after a change of mode or size, otherwise
  // only the text cells that changed (the cursor's blink is one cell).
  void repaint();
  // Scales the source rectangle of the canvas into the window surface; gives the window
  // pixels painted.
  PixelRect paint_scaled(SDL_Surface* surface, PixelRect source);

  ShownPixels shown() const { return {canvas_.pixels(), canvas_.width(), canvas_.height()}; }
  // Says `what` in the window's title for two seconds.
  void say_in_title(const std::string& what);
  // Sets the title to what it must say now, when that changed.
  void update_title();
  // Shows `lines` over the picture for a few seconds (see window_notice.h).
  void show_notice(std::vector<std::string> lines);
  // Draws the notice over the picture on `surface`; gives where.
  SDL_Rect draw_notice(SDL_Surface* surface);
  // A capture's line in the title, and in a notice with the folder it went to.
  void say_capture(const std::string& line);
  Language language() const;
  // Alt+Enter: full screen and back.
  void toggle_fullscreen();
  // Whether the window covers the screen (its title out of sight).
  bool fullscreen() const;
  // Alt+F12 held: the program runs fast (hosts/kit/fast_forward.h).
  void set_fast(bool on);
  // Shows the status over the picture, in full screen, unless a capture's notice is read.
  void show_status_notice();
  // The real monotonic clock, which the window's own timers (the title's message, the
  // notice, the speaker, the captures) keep to; `now_ms` is the program's.
  static std::uint64_t real_ms();
  // The program's clock at the real moment `real` (in the future: as things stand).
  std::uint64_t program_ms_at(std::uint64_t real) const;

  SDL_Window* window_ = nullptr;
  bool graphics_available_ = true;
  Speaker sound_;
  WindowCaptures captures_;
  FastForward fast_;
  std::optional<SDL_Event> woken_by_;  // the event that ended the last sleep

  Canvas canvas_{TextMirror::Cursor::in_cells};
  SharpScaler scaler_;
  std::vector<std::uint32_t> staging_;  // for window surfaces of another pixel format
  bool painted_once_ = false;
  std::uint64_t title_reset_at_ = 0;  // when the title stops saying `title_message_`
  std::string title_message_;
  std::string title_;                    // what the title says
  std::optional<Status> status_;         // what the program last announced
  std::optional<std::string> end_line_;  // the line the program ended on, while held
  std::vector<std::string> notice_;      // shown over the picture until `notice_until_`
  std::uint64_t notice_until_ = 0;
  bool notice_is_status_ = false;  // the notice says a status, not a capture
  // Full screen made by moving and resizing the window, where no window manager acts on
  // the request; `windowed_` is where the window was before.
  bool own_fullscreen_ = false;
  SDL_Rect windowed_{0, 0, 0, 0};
};

}  // namespace glk
