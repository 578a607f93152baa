// The text console, keyboard, speaker, delay, clock and random numbers, as the program
// uses them. `Console` models the DOS services on top of a `Host`; the free functions
// below act on the console of the running program.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace glk {

class Console {
 public:
  // Writes its text screen into `presenter`'s.
  Console(Host& host, Presenter& presenter);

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

  // Tells the host what the program is doing now, in `language`, for its chrome.
  void announce(Activity activity, std::int16_t language);

  std::uint16_t random_below(std::uint16_t n) { return generator_.random_below(n); }
  void reseed_from_clock();

  // Hands the host what it does not show yet; the program's end does this, so its last
  // words (a failure line, "^C") stay visible.
  void flush() { presenter_.present(); }

  const TextScreen& screen() const { return presenter_.text(); }

 private:
  void put_byte(std::uint8_t byte);
  void next_row();
  // Hands the host what changed, then waits as `Host::wait` does and acts on a quit.
  // Returns how long a Pause held the program meanwhile, which a delay adds to its end.
  std::uint64_t wait(std::optional<std::uint64_t> deadline_ms, bool until_input);
  // Holds the program while the keyboard is paused; returns how long since the pause.
  std::uint64_t hold();
  void set_status(const Status& status);
  void check_break();

  Host& host_;
  Presenter& presenter_;
  TextScreen& screen_;
  Keyboard keyboard_;
  std::uint8_t attr_ = 0x07;
  Generator generator_;
  Status status_;
  bool status_shown_ = false;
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
void announce(Activity activity, std::int16_t language);

}  // namespace glk
