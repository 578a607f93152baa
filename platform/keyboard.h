// The keyboard service of a PC: the BIOS buffer of 15 keys that hosts fill and the
// console reads, one byte at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <utility>

#include "platform/host.h"

namespace glk {

class Keyboard final : public KeyboardInput {
 public:
  // As many keys as a PC's keyboard buffer holds; an extended key (0 and its scan code)
  // is one key.
  static constexpr int kBufferKeys = 15;

  // `host` sounds the beep of a key that finds the buffer full.
  explicit Keyboard(Host& host) : host_(host) {}

  Press press(std::string_view key) override;
  void press_break() override;
  // As a PC's BIOS does: Pause holds the program until the next key, which it swallows;
  // Ctrl-Break ends the hold too. A hold keeps every waiting key for afterwards.
  void press_pause() override;
  void request_quit() override { quit_requested_ = true; }
  bool has_input() const override;
  bool full() const override { return keys_ >= kBufferKeys; }

  bool key_waiting() const { return !bytes_.empty(); }
  // The next byte; only when `key_waiting`.
  std::uint8_t take();
  // Drops every waiting key (as DOS does on Ctrl-Break).
  void discard();
  bool break_pressed() const { return break_pressed_; }
  void clear_break() { break_pressed_ = false; }
  bool quit_requested() const override { return quit_requested_; }

  bool pause_changed() const override { return pause_changed_; }
  bool paused() const override { return paused_; }
  // When the hold began, on the host's clock.
  std::uint64_t paused_at_ms() const { return paused_at_ms_; }
  // Whether a hold began or ended since this was last called. Both are input, so that a
  // wait for input wakes for them.
  bool take_pause_change() { return std::exchange(pause_changed_, false); }

 private:
  struct Byte {
    std::uint8_t value;
    bool ends_key;  // the last byte of its key press
  };
  Host& host_;
  std::deque<Byte> bytes_;
  int keys_ = 0;  // key presses in `bytes_`
  bool break_pressed_ = false;
  bool quit_requested_ = false;
  bool paused_ = false;
  bool pause_changed_ = false;
  std::uint64_t paused_at_ms_ = 0;
};

}  // namespace glk
