/*
 * Checks how SDL key codes and modifiers are sorted into bytes for the program, keys the window
 * keeps for itself, Pause and Ctrl+Break. Each question has a function of its own that looks only
 * at the key and the modifier bits, so no window or event loop is needed. The last test puts the
 * same keys to several of these functions, to show that their answers do not overlap.
 */
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include "hosts/window/sdl_keys.h"

namespace glk {
namespace {

TEST(KeyMap, KeysGiveTheBytesOfADosKeyboard) {
  struct Case {
    SDL_Keycode key;
    std::uint16_t mod;
    std::string bytes;
  };
  const std::string none;
  // Keys without a character give two bytes, a zero and then the key's scan code. Those strings
  // are built with an explicit length of 2, because a literal alone would end at its leading zero.
  // Ctrl with a letter gives the letter's place in the alphabet: c is 3 and z is 26, or 0x1a.
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, "\r"},
      {SDLK_KP_ENTER, KMOD_NONE, "\r"},
      {SDLK_ESCAPE, KMOD_NONE, "\x1b"},
      {SDLK_BACKSPACE, KMOD_NONE, "\b"},
      {SDLK_TAB, KMOD_NONE, "\t"},
      {SDLK_TAB, KMOD_LSHIFT, std::string("\0\x0f", 2)},
      {SDLK_a, KMOD_LCTRL, "\x01"},
      {SDLK_z, KMOD_RCTRL, "\x1a"},
      {SDLK_c, KMOD_LCTRL, "\x03"},
      {SDLK_UP, KMOD_NONE, std::string("\0\x48", 2)},
      {SDLK_DOWN, KMOD_NONE, std::string("\0\x50", 2)},
      {SDLK_LEFT, KMOD_NONE, std::string("\0\x4b", 2)},
      {SDLK_RIGHT, KMOD_NONE, std::string("\0\x4d", 2)},
      {SDLK_HOME, KMOD_NONE, std::string("\0\x47", 2)},
      {SDLK_END, KMOD_NONE, std::string("\0\x4f", 2)},
      {SDLK_PAGEUP, KMOD_NONE, std::string("\0\x49", 2)},
      {SDLK_PAGEDOWN, KMOD_NONE, std::string("\0\x51", 2)},
      {SDLK_INSERT, KMOD_NONE, std::string("\0\x52", 2)},
      {SDLK_DELETE, KMOD_NONE, std::string("\0\x53", 2)},
      {SDLK_F1, KMOD_NONE, std::string("\0\x3b", 2)},
      {SDLK_F10, KMOD_NONE, std::string("\0\x44", 2)},
      // Printable keys come as text input instead.
      {SDLK_a, KMOD_NONE, none},
      {SDLK_a, KMOD_LSHIFT, none},
      {SDLK_1, KMOD_NONE, none},
      {SDLK_SPACE, KMOD_NONE, none},
      {SDLK_LSHIFT, KMOD_LSHIFT, none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_bytes(c.key, c.mod), c.bytes) << SDL_GetKeyName(c.key) << " mod " << c.mod;
  }
}

// Either Enter key with either Alt counts, but Alt with another key does not.
TEST(KeyMap, AltEnterIsTheWindowsOwn) {
  EXPECT_EQ(window_key(SDLK_RETURN, KMOD_LALT), WindowKey::fullscreen);
  EXPECT_EQ(window_key(SDLK_KP_ENTER, KMOD_RALT), WindowKey::fullscreen);
  EXPECT_EQ(window_key(SDLK_RETURN, KMOD_NONE), WindowKey::none);
  EXPECT_EQ(window_key(SDLK_a, KMOD_LALT), WindowKey::none);
}

TEST(KeyMap, CtrlF5AndCtrlF7AreTheWindowsOwn) {
  EXPECT_EQ(window_key(SDLK_F5, KMOD_LCTRL), WindowKey::screenshot);
  EXPECT_EQ(window_key(SDLK_F7, KMOD_RCTRL), WindowKey::recording);
  EXPECT_EQ(window_key(SDLK_F5, KMOD_NONE), WindowKey::none);  // F5 alone goes to the program
  EXPECT_EQ(window_key(SDLK_F7, KMOD_LSHIFT), WindowKey::none);
}

// SDLK_CANCEL is a break without any modifier. Ctrl+C is not one: it reaches the program as the
// byte 3.
TEST(KeyMap, CtrlPauseIsCtrlBreak) {
  EXPECT_TRUE(is_ctrl_break(SDLK_PAUSE, KMOD_LCTRL));
  EXPECT_TRUE(is_ctrl_break(SDLK_CANCEL, KMOD_NONE));
  EXPECT_FALSE(is_ctrl_break(SDLK_PAUSE, KMOD_NONE));
  EXPECT_FALSE(is_ctrl_break(SDLK_c, KMOD_LCTRL));
}

TEST(KeyMap, PauseAloneHoldsCtrlPauseBreaks) {
  enum class Gives { pause, ctrl_break, neither };
  struct Case {
    SDL_Keycode key;
    std::uint16_t mod;
    Gives gives;
  };
  // Lock states arrive in the same bits as held keys, so Pause cannot be recognised by comparing
  // the modifiers with KMOD_NONE: with Num Lock on it would be missed. Ctrl decides alone,
  // whatever else is held with it.
  const Case cases[] = {
      {SDLK_PAUSE, KMOD_NONE, Gives::pause},
      {SDLK_PAUSE, KMOD_LSHIFT, Gives::pause},
      {SDLK_PAUSE, KMOD_RALT, Gives::pause},
      {SDLK_PAUSE, KMOD_NUM, Gives::pause},  // Num Lock on
      {SDLK_PAUSE, KMOD_LCTRL, Gives::ctrl_break},
      {SDLK_PAUSE, KMOD_RCTRL | KMOD_LSHIFT, Gives::ctrl_break},
      {SDLK_CANCEL, KMOD_NONE, Gives::ctrl_break},
      {SDLK_p, KMOD_NONE, Gives::neither},
      {SDLK_SCROLLLOCK, KMOD_NONE, Gives::neither},
  };
  // Both functions are asked about every row, so a key that answered to both would fail.
  for (const Case& c : cases) {
    EXPECT_EQ(is_pause(c.key, c.mod), c.gives == Gives::pause)
        << SDL_GetKeyName(c.key) << " mod " << c.mod;
    EXPECT_EQ(is_ctrl_break(c.key, c.mod), c.gives == Gives::ctrl_break)
        << SDL_GetKeyName(c.key) << " mod " << c.mod;
    // Neither reaches the program as key bytes.
    if (c.gives != Gives::neither) {
      EXPECT_EQ(key_bytes(c.key, c.mod), "");
    }
  }
}

}  // namespace
}  // namespace glk
