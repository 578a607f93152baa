/*
 * Checks how an SDL key code with its modifier mask is sorted: into bytes for the program, an
 * action of the window, Ctrl-Break or Pause. Each of these questions has a function of its own,
 * which takes plain values, so no window is opened and no event is sent. The tests are mostly
 * tables of a key, a mask and the answer wanted, and the last one asks several functions about the
 * same key to see that their answers do not overlap.
 */
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include "hosts/kit/pc_keys.h"
#include "hosts/window/sdl_keys.h"

namespace glk {
namespace {

TEST(KeyMap, KeysAreTheirPcKeys) {
  // Which PC key each SDL key is; the PC key's bytes are the kit's (pc_keys_tests.cpp).
  struct Case {
    SDL_Keycode key;
    std::uint16_t mod;
    std::string bytes;
  };
  // The answer for a key that gives no bytes from its key event.
  const std::string none;
  const KeyModifiers shift{true, false, false};
  // SDL has separate mask bits for the left and right modifier keys, so the rows mix the sides:
  // code that looked at KMOD_LCTRL alone would fail on z with KMOD_RCTRL.
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, pc_key_bytes(PcKey::enter)},
      {SDLK_KP_ENTER, KMOD_NONE, pc_key_bytes(PcKey::enter)},
      {SDLK_ESCAPE, KMOD_NONE, pc_key_bytes(PcKey::escape)},
      {SDLK_BACKSPACE, KMOD_NONE, pc_key_bytes(PcKey::backspace)},
      {SDLK_TAB, KMOD_NONE, pc_key_bytes(PcKey::tab)},
      {SDLK_TAB, KMOD_LSHIFT, pc_key_bytes(PcKey::tab, shift)},
      {SDLK_a, KMOD_LCTRL, ctrl_letter_bytes('a')},
      {SDLK_z, KMOD_RCTRL, ctrl_letter_bytes('z')},
      {SDLK_c, KMOD_LCTRL, ctrl_letter_bytes('c')},
      {SDLK_UP, KMOD_NONE, pc_key_bytes(PcKey::up)},
      {SDLK_DOWN, KMOD_NONE, pc_key_bytes(PcKey::down)},
      {SDLK_LEFT, KMOD_NONE, pc_key_bytes(PcKey::left)},
      {SDLK_RIGHT, KMOD_NONE, pc_key_bytes(PcKey::right)},
      {SDLK_HOME, KMOD_NONE, pc_key_bytes(PcKey::home)},
      {SDLK_END, KMOD_NONE, pc_key_bytes(PcKey::end)},
      {SDLK_PAGEUP, KMOD_NONE, pc_key_bytes(PcKey::page_up)},
      {SDLK_PAGEDOWN, KMOD_NONE, pc_key_bytes(PcKey::page_down)},
      {SDLK_INSERT, KMOD_NONE, pc_key_bytes(PcKey::insert)},
      {SDLK_DELETE, KMOD_NONE, pc_key_bytes(PcKey::del)},
      {SDLK_F1, KMOD_NONE, pc_key_bytes(PcKey::f1)},
      {SDLK_F10, KMOD_NONE, pc_key_bytes(PcKey::f10)},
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

TEST(KeyMap, AltEnterIsTheWindowsOwn) {
  // Either Enter key with either Alt will do; Enter without Alt and Alt with a letter are left
  // alone.
  EXPECT_EQ(window_key(SDLK_RETURN, KMOD_LALT), WindowKey::fullscreen);
  EXPECT_EQ(window_key(SDLK_KP_ENTER, KMOD_RALT), WindowKey::fullscreen);
  EXPECT_EQ(window_key(SDLK_RETURN, KMOD_NONE), WindowKey::none);
  EXPECT_EQ(window_key(SDLK_a, KMOD_LALT), WindowKey::none);
}

TEST(KeyMap, CtrlF5AndCtrlF7AreTheWindowsOwn) {
  EXPECT_EQ(window_key(SDLK_F5, KMOD_LCTRL), WindowKey::screenshot);
  EXPECT_EQ(window_key(SDLK_F7, KMOD_RCTRL), WindowKey::recording);
  EXPECT_EQ(window_key(SDLK_F5, KMOD_NONE), WindowKey::none);  // F5 alone goes to the program
  // The modifier must be Ctrl: Shift with F7 is no window key.
  EXPECT_EQ(window_key(SDLK_F7, KMOD_LSHIFT), WindowKey::none);
}

TEST(KeyMap, SoundVideoAndFastForwardKeysAreTheWindowsOwn) {
  struct Case {
    SDL_Keycode key;
    std::uint16_t mod;
    WindowKey want;
  };
  // The whole mask decides, not one bit of it. Ctrl with F5 is a screenshot but Ctrl and Alt with
  // F5 is a video, so code that tested for Ctrl first and stopped there would give the wrong
  // action. F12 works the other way round: Alt alone is fast forward, and adding Ctrl takes that
  // away.
  const Case cases[] = {
      {SDLK_F6, KMOD_LCTRL, WindowKey::sound_recording},
      {SDLK_F6, KMOD_NONE, WindowKey::none},
      {SDLK_F5, KMOD_LCTRL | KMOD_LALT, WindowKey::video_recording},    // not a screenshot
      {SDLK_F7, KMOD_LCTRL | KMOD_RSHIFT, WindowKey::video_recording},  // not the GIF
      {SDLK_F12, KMOD_LALT, WindowKey::fast_forward},
      {SDLK_F12, KMOD_RALT, WindowKey::fast_forward},
      {SDLK_F12, KMOD_NONE, WindowKey::none},  // F12 alone goes to the program
      {SDLK_F12, KMOD_LCTRL | KMOD_LALT, WindowKey::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_key(c.key, c.mod), c.want) << c.key << " " << c.mod;
  }
}

TEST(KeyMap, CtrlPauseIsCtrlBreak) {
  EXPECT_TRUE(is_ctrl_break(SDLK_PAUSE, KMOD_LCTRL));
  // The Cancel key is Ctrl-Break by itself, with no Ctrl in the mask.
  EXPECT_TRUE(is_ctrl_break(SDLK_CANCEL, KMOD_NONE));
  EXPECT_FALSE(is_ctrl_break(SDLK_PAUSE, KMOD_NONE));
  // Ctrl-C stays a letter with Ctrl, which key_bytes turns into bytes for the program.
  EXPECT_FALSE(is_ctrl_break(SDLK_c, KMOD_LCTRL));
}

TEST(KeyMap, PauseAloneHoldsCtrlPauseBreaks) {
  // One answer for each row, checked against both functions below, so no key can count as a pause
  // and a break at once.
  enum class Gives { pause, ctrl_break, neither };
  struct Case {
    SDL_Keycode key;
    std::uint16_t mod;
    Gives gives;
  };
  // Ctrl alone tells the two apart. Lock states share the mask with held keys, so Pause with Num
  // Lock on has a mask that is not zero and must still pause; Shift added to Ctrl still breaks.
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
