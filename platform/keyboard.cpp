#include "platform/keyboard.h"

namespace glk {

void Keyboard::press(std::string_view key) {
  if (key.empty()) return;
  if (full()) {
    host_.bell();
    return;
  }
  for (std::size_t i = 0; i < key.size(); ++i) {
    bytes_.push_back({static_cast<std::uint8_t>(key[i]), i + 1 == key.size()});
  }
  ++keys_;
}

bool Keyboard::has_input() const { return !bytes_.empty() || break_pressed_ || quit_requested_; }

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
