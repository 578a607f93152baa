// The text console, keyboard, speaker, delay, clock and random numbers, as the program
// uses them. `Console` models the DOS services on top of a `Host`; the free functions
// below act on the console of the running program.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/framebuffer.h"
#include "platform/host.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace glk {

class Console {
 public:
  explicit Console(Host& host);

  void clear_screen();
  void goto_xy(int column, int row);
  void set_text_colour(int colour);
  void write_text(std::string_view bytes);
  void write_number(long value);
  void write_line(std::string_view bytes);

  bool key_waiting();
  std::uint8_t read_key();
  void delay_ms(std::uint32_t ms);

  void tone_on(unsigned hz);
  void tone_off();
  TimeOfDay time_of_day();

  std::uint16_t random_below(std::uint16_t n) { return generator_.random_below(n); }
  void reseed_from_clock();

  // Which screen the host shows: the text screen, or the graphics picture from
  // `show_graphics` on until `show_text`. `picture_changed` says the picture was drawn on.
  void show_graphics(const Framebuffer& picture, const Palette& palette);
  void show_text();
  void picture_changed() { picture_dirty_ = true; }

  // Hands the host what it does not show yet; the program's end does this, so its last
  // words (a failure line, "^C") stay visible.
  void flush() { present(); }

  const TextScreen& screen() const { return screen_; }
  Host& host() { return host_; }

 private:
  void put_byte(std::uint8_t byte);
  void next_row();
  void present();
  void check_quit() const;
  void check_break();

  Host& host_;
  TextScreen screen_;
  std::uint8_t attr_ = 0x07;
  Input input_;
  Generator generator_;
  const Framebuffer* picture_ = nullptr;
  Palette palette_{};
  bool text_dirty_ = true;
  bool picture_dirty_ = false;
};

// The console of the running program (see `Machine`).
Console& active_console();

void clear_screen();
void goto_xy(int column, int row);
void set_text_colour(int colour);
void write_text(std::string_view bytes);
inline void write_text(const Text& text) { write_text(text.view()); }
void write_text(long value);
void write_line(std::string_view bytes = {});
inline void write_line(const Text& text) { write_line(text.view()); }
bool key_waiting();
std::uint8_t read_key();
void delay_ms(std::uint32_t ms);
void tone_on(unsigned hz);
void tone_off();
TimeOfDay time_of_day();
std::uint16_t random_below(std::uint16_t n);
void reseed_from_clock();

}  // namespace glk
