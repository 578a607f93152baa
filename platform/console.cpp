/*
 * Writes program text into a grid of character cells that belongs to the presenter, and turns
 * waits, key reads and delays into calls on the host. Changes to the grid are only marked as they
 * happen; `wait` presents them, so output reaches the host when the program next polls, reads a
 * key or delays. Quit and Pause are acted on in that same wait, Ctrl-Break at the next write or
 * key read. The free functions at the end forward to the running program's console.
 */
#include "platform/console.h"

#include <algorithm>
#include <string>

#include "platform/machine.h"
#include "platform/program_exit.h"

namespace glk {

Console::Console(Host& host, Presenter& presenter)
    : host_(host), presenter_(presenter), screen_(presenter.text()), keyboard_(host) {}

void Console::clear_screen() {
  // Blanks take the current attribute, so a colour set before clearing applies to the whole
  // screen.
  for (auto& cell : screen_.cells) cell = Cell{' ', attr_};
  screen_.cursor_column = 1;
  screen_.cursor_row = 1;
  presenter_.text_changed();
}

void Console::goto_xy(int column, int row) {
  // A position off the screen is ignored whole: the cursor keeps both its old column and its old
  // row.
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  screen_.cursor_column = column;
  screen_.cursor_row = row;
  presenter_.text_changed();
}

void Console::set_text_colour(int colour) {
  // The background stays black; colours from 16 on are colour mod 16, blinking.
  const int c = colour & 0xFF;
  // Colour 20, for example, gives 20 & 15 = 4 with the blink bit set.
  attr_ = static_cast<std::uint8_t>((c & 0x0F) | (c >= 16 ? Cell::kBlink : 0));
}

void Console::next_row() {
  if (screen_.cursor_row < kRows) {
    ++screen_.cursor_row;
    return;
  }
  // On the last row the cursor stays put and the text moves up one row instead; the top row is
  // lost.
  std::copy(screen_.cells.begin() + kColumns, screen_.cells.end(), screen_.cells.begin());
  std::fill(screen_.cells.end() - kColumns, screen_.cells.end(), Cell{' ', attr_});
}

// Leaves `text_changed` to its callers, so a long text is marked once, not per byte.
void Console::put_byte(std::uint8_t byte) {
  switch (byte) {
    case 7: host_.bell(); return;
    case 8:
      if (screen_.cursor_column > 1) --screen_.cursor_column;
      return;
    case 10: next_row(); return;
    case 13: screen_.cursor_column = 1; return;
    default:
      screen_.at(screen_.cursor_column, screen_.cursor_row) = Cell{byte, attr_};
      // The wrap comes at once, not with the next character: filling the last cell of the bottom
      // row already scrolls the screen.
      if (++screen_.cursor_column > kColumns) {
        screen_.cursor_column = 1;
        next_row();
      }
  }
}

void Console::write_text(std::string_view bytes) {
  check_break();
  for (char c : bytes) put_byte(static_cast<std::uint8_t>(c));
  presenter_.text_changed();
}

void Console::write_number(long value) { write_text(std::to_string(value)); }

void Console::write_line(std::string_view bytes) {
  write_text(bytes);
  // Both bytes are needed: 13 only returns to column 1, and 10 only moves down, keeping the
  // column.
  write_text("\r\n");
}

std::uint64_t Console::wait(std::optional<std::uint64_t> deadline_ms, bool until_input) {
  presenter_.present();
  host_.wait(deadline_ms, until_input, keyboard_);
  // Quit is tested before Pause, so a program asked to end is not held first.
  if (keyboard_.quit_requested()) end_program(0);
  const std::uint64_t held = keyboard_.paused() ? hold() : 0;
  keyboard_.take_pause_change();
  return held;
}

// The time is counted from the key press, not from entry here. With a delay due at 1000, Pause at
// 900 and release at 5000, this returns 4100; the delay then ends at 5100, with its 100 ms still
// to run.
std::uint64_t Console::hold() {
  // The program stands still: a frame's pause goes on after the hold for as long as it
  // had left when Pause was pressed. The speaker keeps sounding, as a PC's does.
  const std::uint64_t since = keyboard_.paused_at_ms();
  Status held = status_;
  held.paused = true;
  set_status(held);
  while (keyboard_.paused()) {
    keyboard_.take_pause_change();
    host_.wait(std::nullopt, true, keyboard_);
    if (keyboard_.quit_requested()) end_program(0);
  }
  held.paused = false;
  set_status(held);
  const std::uint64_t now = host_.now_ms();
  // The test keeps the unsigned subtraction from wrapping to a huge hold.
  return now > since ? now - since : 0;
}

void Console::set_status(const Status& status) {
  // `status_shown_` lets the first status through even when it equals the default one.
  if (status_shown_ && status == status_) return;
  status_ = status;
  status_shown_ = true;
  host_.show_status(status_);
}

void Console::announce(Activity activity, std::int16_t language) {
  set_status(Status{activity, language, false});
}

void Console::check_break() {
  if (!keyboard_.break_pressed()) return;
  // As DOS does: the waiting keys are dropped, "^C" and a line end are written, and the
  // program ends with exit code 255.
  keyboard_.clear_break();
  keyboard_.discard();
  for (std::uint8_t byte : std::string_view("^C\r\n")) put_byte(byte);
  presenter_.text_changed();
  presenter_.present();
  end_program(255);
}

bool Console::key_waiting() {
  // A deadline of now takes in pending input without a real delay, and also presents the screen,
  // so a polling loop stays visible.
  wait(host_.now_ms(), false);
  // Ctrl-Break leaves an empty key in the keyboard buffer, so a screen that polls for
  // keys stops and the next read notices the break.
  return keyboard_.key_waiting() || keyboard_.break_pressed();
}

std::uint8_t Console::read_key() {
  check_break();
  // A wait can end with no key to take, after a Pause for instance, hence the loop; the break test
  // after each wait keeps Ctrl-Break from being waited through.
  while (!keyboard_.key_waiting()) {
    wait(std::nullopt, true);
    check_break();
  }
  return keyboard_.take();
}

void Console::delay_ms(std::uint32_t ms) {
  std::uint64_t deadline = host_.now_ms() + ms;
  // The body runs at least once, so even a delay of 0 presents the screen and looks at the
  // keyboard.
  do {
    deadline += wait(deadline, false);
  } while (host_.now_ms() < deadline);
}

void Console::tone_on(unsigned hz) {
  // A lower frequency is dropped without touching the host, so it doesn't silence a tone already
  // sounding.
  if (hz >= 19) host_.tone_on(hz);
}

void Console::tone_off() { host_.tone_off(); }

TimeOfDay Console::time_of_day() { return host_.time_of_day(); }

void Console::reseed_from_clock() {
  const TimeOfDay t = time_of_day();
  // Seconds and hundredths form the high 16 bits, hours and minutes the low: 12:34:56.78 gives
  // 14414 * 65536 + 3106.
  generator_.reseed((static_cast<std::uint32_t>(t.seconds) * 256u + t.hundredths) * 65536u +
                    static_cast<std::uint32_t>(t.hours) * 256u + t.minutes);
}

Console& active_console() { return active_machine().console; }

void clear_screen() { active_console().clear_screen(); }
void goto_xy(int column, int row) { active_console().goto_xy(column, row); }
void set_text_colour(int colour) { active_console().set_text_colour(colour); }
void write_text(std::string_view bytes) { active_console().write_text(bytes); }
void write_text(long value) { active_console().write_number(value); }
void write_line(std::string_view bytes) { active_console().write_line(bytes); }
bool key_waiting() { return active_console().key_waiting(); }
std::uint8_t read_key() { return active_console().read_key(); }
void delay_ms(std::uint32_t ms) { active_console().delay_ms(ms); }
void tone_on(unsigned hz) { active_console().tone_on(hz); }
void tone_off() { active_console().tone_off(); }
TimeOfDay time_of_day() { return active_console().time_of_day(); }
std::uint16_t random_below(std::uint16_t n) { return active_console().random_below(n); }
void reseed_from_clock() { active_console().reseed_from_clock(); }
void announce(Activity activity, std::int16_t language) {
  active_console().announce(activity, language);
}

}  // namespace glk
