#include <gtest/gtest.h>

#include <string>

#include "hosts/virtual/virtual_host.h"
#include "platform/keyboard.h"

namespace glk {
namespace {

int bells(const VirtualHost& host) {
  int n = 0;
  for (const auto& e : host.sounds()) n += e.what == VirtualHost::Sound::bell;
  return n;
}

TEST(KeyboardBuffer, HoldsFifteenKeysCountingAnExtendedKeyAsOne) {
  VirtualHost host;
  Keyboard keyboard(host);
  for (int i = 0; i < 14; ++i) keyboard.press("a");
  EXPECT_FALSE(keyboard.full());
  keyboard.press(std::string("\0\x48", 2));  // the 15th key, two bytes
  EXPECT_TRUE(keyboard.full());
  keyboard.press("b");  // dropped with a beep
  EXPECT_EQ(bells(host), 1);
  std::string read;
  while (keyboard.key_waiting()) read += static_cast<char>(keyboard.take());
  EXPECT_EQ(read, std::string(14, 'a') + std::string("\0\x48", 2));
  EXPECT_FALSE(keyboard.full());
}

TEST(KeyboardBuffer, AKeyLeavesWithItsLastByte) {
  VirtualHost host;
  Keyboard keyboard(host);
  for (int i = 0; i < 15; ++i) keyboard.press(std::string("\0\x3b", 2));
  keyboard.take();  // the first half of the first key: it still fills its place
  keyboard.press("x");
  EXPECT_EQ(bells(host), 1);
  keyboard.take();
  keyboard.press("x");
  EXPECT_EQ(bells(host), 1);
  // A lone byte 0 is a key of its own.
  Keyboard other(host);
  other.press(std::string(1, '\0'));
  other.press("a");
  other.take();
  other.take();
  EXPECT_FALSE(other.key_waiting());
  for (int i = 0; i < 15; ++i) other.press("a");
  EXPECT_TRUE(other.full());
}

TEST(KeyboardBuffer, DiscardEmptiesIt) {
  VirtualHost host;
  Keyboard keyboard(host);
  for (int i = 0; i < 15; ++i) keyboard.press("a");
  keyboard.discard();
  EXPECT_FALSE(keyboard.key_waiting());
  EXPECT_FALSE(keyboard.full());
}

}  // namespace
}  // namespace glk
