#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/kit/typing_queue.h"

namespace glk {

namespace {

// A keyboard of `room` keys that drops what finds it full, as the console's does.
class SmallKeyboard final : public KeyboardInput {
 public:
  explicit SmallKeyboard(std::size_t room) : room_(room) {}
  Press press(std::string_view key) override {
    if (full()) {
      ++dropped;
      return Press::dropped;
    }
    keys.emplace_back(key);
    return Press::taken;
  }
  void press_break() override { keys.emplace_back("BREAK"); }
  void press_pause() override { keys.emplace_back("PAUSE"); }
  bool paused() const override { return false; }
  bool pause_changed() const override { return false; }
  void request_quit() override { keys.emplace_back("QUIT"); }
  bool has_input() const override { return !keys.empty(); }
  bool quit_requested() const override { return false; }
  bool full() const override { return keys.size() >= room_; }
  // The program reads every key.
  void read_all() { keys.clear(); }

  std::vector<std::string> keys;
  int dropped = 0;

 private:
  std::size_t room_;
};

TEST(TypingQueue, PressesComeAsTheyComeTypedKeysWaitForRoom) {
  TypingQueue queue;
  SmallKeyboard keyboard(3);
  queue.type(std::string("ab\0Hc", 5));  // \0H: one extended key
  queue.press("x");
  queue.press_break();
  queue.deliver(keyboard);
  EXPECT_EQ(keyboard.keys, (std::vector<std::string>{"a", "b", std::string("\0H", 2)}));
  EXPECT_EQ(queue.size(), 3u);  // the rest of the typing, then what came after it
  keyboard.read_all();
  queue.deliver(keyboard);
  EXPECT_EQ(keyboard.keys, (std::vector<std::string>{"c", "x", "BREAK"}));
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(keyboard.dropped, 0);
  // Into a full keyboard a press is dropped, a typed key waits.
  queue.press("y");
  queue.type("z");
  queue.deliver(keyboard);
  EXPECT_EQ(keyboard.dropped, 1);
  EXPECT_EQ(queue.size(), 1u);
  keyboard.read_all();
  queue.deliver(keyboard);
  EXPECT_EQ(keyboard.keys, (std::vector<std::string>{"z"}));
}

}  // namespace
}  // namespace glk
