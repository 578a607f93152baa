/*
 * Keeps the user's actions in one queue, and deliver passes them on from the front until it is
 * empty or a typing finds the keyboard full. Only typings wait for room; the other kinds are
 * handed over at once when their turn comes.
 */
#include "hosts/kit/typing_queue.h"

#include <string_view>

namespace glk {

void TypingQueue::press(std::string key) { waiting_.push_back({Input::Kind::key, std::move(key)}); }

void TypingQueue::type(std::string keys) {
  if (!keys.empty()) waiting_.push_back({Input::Kind::typed, std::move(keys)});
}

void TypingQueue::press_break() { waiting_.push_back({Input::Kind::ctrl_break, {}}); }

void TypingQueue::press_pause() { waiting_.push_back({Input::Kind::pause, {}}); }

void TypingQueue::request_quit() { waiting_.push_back({Input::Kind::quit, {}}); }

void TypingQueue::deliver(KeyboardInput& keyboard) {
  while (!waiting_.empty()) {
    Input& input = waiting_.front();
    switch (input.kind) {
      case Input::Kind::key: keyboard.press(input.bytes); break;
      case Input::Kind::ctrl_break: keyboard.press_break(); break;
      case Input::Kind::pause: keyboard.press_pause(); break;
      case Input::Kind::quit: keyboard.request_quit(); break;
      case Input::Kind::typed: {
        std::size_t taken = 0;
        while (taken < input.bytes.size() && !keyboard.full()) {
          const std::size_t length =
              input.bytes[taken] == '\0' && taken + 1 < input.bytes.size() ? 2 : 1;
          keyboard.press(std::string_view(input.bytes).substr(taken, length));
          taken += length;
        }
        input.bytes.erase(0, taken);
        // The untyped rest stays at the front, holding back even a quit queued after it.
        if (!input.bytes.empty()) return;
        break;
      }
    }
    waiting_.pop_front();
  }
}

}  // namespace glk
