// The window host: the program in a desktop window through SDL2. The text screen and the
// graphics picture share one resizable window, kept at 4:3 and drawn sharp; keys become
// DOS key bytes; tones are a square wave on the sound device, if there is one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/desktop/command_line.h"
#include "hosts/kit/text_screen_render.h"
#include "hosts/kit/tone_generator.h"
#include "platform/host.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace glk {

class WindowHost : public Host {
 public:
  // Opens the window (and the sound device, when there is one and sound is wanted); on
  // failure `open` gives nothing and `error` says why.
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

 private:
  WindowHost() = default;
  void handle(const SDL_Event& event, KeyboardInput& keyboard);
  // Brings the window up to date: everything after a change of mode or size, otherwise
  // only the text cells that changed (the cursor's blink is one cell).
  void repaint();
  SDL_Rect paint_rect(SDL_Surface* surface, int x, int y, int w, int h);

  SDL_Window* window_ = nullptr;
  std::uint32_t audio_device_ = 0;
  ToneGenerator speaker_{48000};  // drained by SDL's audio thread

  bool graphics_available_ = true;
  bool graphics_ = false;
  TextScreen text_;                    // what the program shows
  TextScreen painted_text_;            // what the window shows
  BlinkPhase painted_phase_;           // the blink phase it was painted in
  std::vector<std::uint32_t> pixels_;  // the picture at its own size, 0xAARRGGBB
  int pixels_width_ = 0, pixels_height_ = 0;
  bool full_repaint_ = true;
};

}  // namespace glk
