// What the user did, waiting for the keyboard: key presses that reach it as they come (a
// key that finds the keyboard full is dropped with a beep, as on a PC), and keys typed as
// the keyboard takes them (a text pasted or scripted at once is typed a key whenever the
// keyboard has room, and what comes after it waits until all of it is typed).
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/host.h"

namespace glk {

class TypingQueue {
 public:
  // One key press (its bytes, as `KeyboardInput::press` takes them).
  void press(std::string key);
  // Keys typed one after another as the keyboard has room: one key a byte, but the byte 0
  // and the byte after it are one extended key.
  void type(std::string keys);
  void press_break();
  void press_pause();
  void request_quit();

  // Hands `keyboard` what it can take now, in order.
  void deliver(KeyboardInput& keyboard);

  // How many presses and typings wait (a typing counts once, however long).
  std::size_t size() const { return waiting_.size(); }
  bool empty() const { return waiting_.empty(); }
  void clear() { waiting_.clear(); }

 private:
  struct Input {
    enum class Kind { key, typed, ctrl_break, pause, quit } kind;
    std::string bytes;  // of a key, or the keys still to be typed
  };
  std::deque<Input> waiting_;
};

}  // namespace glk
