// The window host: the program in a desktop window through SDL2. The text screen and the
// graphics picture share one resizable window, kept at 4:3 and scaled sharply (every source
// pixel the same size); keys become DOS key bytes; tones are a square wave on the sound
// device, if there is one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/desktop/command_line.h"
#include "hosts/kit/gif_recorder.h"
#include "hosts/kit/sharp_scaler.h"
#include "hosts/kit/text_screen_render.h"
#include "hosts/kit/tone_generator.h"
#include "platform/host.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace glk {

class WindowHost : public Host {
 public:
  // Opens the window; on failure `open` gives nothing and `error` says why. The sound
  // device (when sound is wanted) is opened once the first picture is on the screen, so
  // looking for a device never holds up the start.
  static std::unique_ptr<WindowHost> open(const DesktopOptions& options, std::string& error);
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
  void show_status(const Status& status) override { status_ = status; }

  // Keeps showing what is shown, blinking included, until a key is pressed or the window
  // is closed: after the program has ended with a message the user must be able to read.
  void hold();

  // The largest window side the host paints; a window made larger is left unpainted.
  static constexpr int kMaxPaintedSide = 16384;

 private:
  WindowHost() = default;
  void handle(const SDL_Event& event, KeyboardInput& keyboard);
  // Brings the window up to date: everything after a change of mode or size, otherwise
  // only the text cells that changed (the cursor's blink is one cell).
  void repaint();
  // Scales the source rectangle of `pixels_` into the window surface; gives the window
  // pixels painted.
  PixelRect paint(SDL_Surface* surface, PixelRect source);
  bool text_needs_paint(std::uint64_t now) const;

  // Ctrl+F5 and Ctrl+F7: a screenshot, the start or end of a recording, each confirmed
  // in the window's title for two seconds.
  void take_screenshot();
  void toggle_recording();
  void say_in_title(const std::string& what);

  void open_sound();
  // The audio thread sleeps while the speaker is silent, and wakes for the next sound.
  void wake_speaker();
  void rest_speaker_if_silent(std::uint64_t now);

  SDL_Window* window_ = nullptr;
  bool graphics_available_ = true;

  bool sound_wanted_ = true;
  bool sound_tried_ = false;
  std::uint32_t audio_device_ = 0;
  bool speaker_resting_ = false;        // the audio thread is held asleep
  std::uint64_t speaker_check_at_ = 0;  // when to see whether the speaker has gone quiet
  ToneGenerator speaker_{48000};        // drained by SDL's audio thread

  bool graphics_ = false;
  TextScreen text_;                    // what the program shows
  TextScreen painted_text_;            // what the window shows
  BlinkPhase painted_phase_;           // the blink phase it was painted in
  std::vector<std::uint32_t> pixels_;  // the picture at its own size, 0xAARRGGBB
  int pixels_width_ = 0, pixels_height_ = 0;
  SharpScaler scaler_;
  std::vector<std::uint32_t> staging_;  // for window surfaces of another pixel format
  bool full_repaint_ = true;
  bool painted_once_ = false;

  std::unique_ptr<GifRecorder> recording_;
  std::string recording_name_;
  std::uint64_t title_reset_at_ = 0;  // when the title says "Glimmerletterkite" again
  Status status_;                     // what the program last announced
};

}  // namespace glk
