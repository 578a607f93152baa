#include "platform/keyboard.h"

namespace glk {

KeyboardInput::Press Keyboard::press(std::string_view key) {
  if (key.empty()) return Press::dropped;
  if (paused_) {
    paused_ = false;
    pause_changed_ = true;
    return Press::swallowed;
  }
  if (full()) {
    host_.bell();
    return Press::dropped;
  }
  for (std::size_t i = 0; i < key.size(); ++i) {
    bytes_.push_back({static_cast<std::uint8_t>(key[i]), i + 1 == key.size()});
  }
  ++keys_;
  return Press::taken;
}

void Keyboard::press_break() {
  break_pressed_ = true;
  if (paused_) {
    paused_ = false;
    pause_changed_ = true;
  }
}

void Keyboard::press_pause() {
  if (paused_) return;
  paused_ = true;
  pause_changed_ = true;
  paused_at_ms_ = host_.now_ms();
}

bool Keyboard::has_input() const {
  // While held, waiting keys are no input: a wait for input sleeps until the hold ends.
  return (!paused_ && !bytes_.empty()) || pause_changed_ || break_pressed_ || quit_requested_;
}

std::uint8_t Keyboard::take() {
  const Byte byte = bytes_.front();
  bytes_.pop_front();
  // A key leaves the buffer with its last byte: an extended key when its scan code is taken.
  if (byte.ends_key) --keys_;
  return byte.value;
}

void Keyboard::discard() {
  bytes_.clear();
  keys_ = 0;
}

}  // namespace glk
