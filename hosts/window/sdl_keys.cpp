/*
 * Sorts an SDL key-down, given as keycode and modifier bits, into key bytes for the program, a
 * command for the window, Ctrl-Break or Pause. The functions keep no state and do not call one
 * another, so the order of asking is the caller's: Ctrl+F5 is a window command and also has an
 * entry in the table of key_bytes, and only a caller that asks window_key first keeps it from the
 * program.
 */
#include "hosts/window/sdl_keys.h"

#include <array>
#include <utility>

#include "hosts/kit/pc_keys.h"

namespace glk {

std::string key_bytes(SDL_Keycode key, std::uint16_t mod) {
  const KeyModifiers mods{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
  static constexpr std::array<std::pair<SDL_Keycode, PcKey>, 27> kKeys = {{
      {SDLK_RETURN, PcKey::enter},
      {SDLK_KP_ENTER, PcKey::enter},
      {SDLK_ESCAPE, PcKey::escape},
      {SDLK_BACKSPACE, PcKey::backspace},
      {SDLK_TAB, PcKey::tab},
      {SDLK_UP, PcKey::up},
      {SDLK_DOWN, PcKey::down},
      {SDLK_LEFT, PcKey::left},
      {SDLK_RIGHT, PcKey::right},
      {SDLK_HOME, PcKey::home},
      {SDLK_END, PcKey::end},
      {SDLK_PAGEUP, PcKey::page_up},
      {SDLK_PAGEDOWN, PcKey::page_down},
      {SDLK_INSERT, PcKey::insert},
      {SDLK_DELETE, PcKey::del},
      {SDLK_F1, PcKey::f1},
      {SDLK_F2, PcKey::f2},
      {SDLK_F3, PcKey::f3},
      {SDLK_F4, PcKey::f4},
      {SDLK_F5, PcKey::f5},
      {SDLK_F6, PcKey::f6},
      {SDLK_F7, PcKey::f7},
      {SDLK_F8, PcKey::f8},
      {SDLK_F9, PcKey::f9},
      {SDLK_F10, PcKey::f10},
      {SDLK_F11, PcKey::f11},
      {SDLK_F12, PcKey::f12},
  }};
  for (const auto& [sym, pc_key] : kKeys) {
    if (sym == key) return pc_key_bytes(pc_key, mods);
  }
  // SDL's letter keycodes are the ASCII codes of the lower-case letters, so the range test holds
  // and the cast loses nothing: Ctrl+C passes 'c'. With Alt held as well the result is empty, as
  // some systems report AltGr as Ctrl with Alt.
  if (mods.ctrl && !mods.alt && key >= SDLK_a && key <= SDLK_z) {
    return ctrl_letter_bytes(static_cast<char>(key));
  }
  return {};
}

WindowKey window_key(SDL_Keycode key, std::uint16_t mod) {
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0) {
    return WindowKey::fullscreen;
  }
  const bool ctrl = (mod & KMOD_CTRL) != 0, alt = (mod & KMOD_ALT) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  // Ctrl+Alt+F5 is the video's key where it reaches the window; most Linux desktops keep
  // Ctrl+Alt+F1...F12 for switching to a console, so Ctrl+Shift+F7 (the recording's key
  // with Shift) is one too.
  if (ctrl && alt && key == SDLK_F5) return WindowKey::video_recording;
  if (ctrl && shift && key == SDLK_F7) return WindowKey::video_recording;
  // From here on further modifiers are not looked at, so both video combinations have to be tested
  // above: Ctrl+Shift+F7 would otherwise start a plain recording.
  if (ctrl && key == SDLK_F5) return WindowKey::screenshot;
  if (ctrl && key == SDLK_F6) return WindowKey::sound_recording;
  if (alt && !ctrl && key == SDLK_F12) return WindowKey::fast_forward;
  if (ctrl && key == SDLK_F7) return WindowKey::recording;
  return WindowKey::none;
}

bool is_ctrl_break(SDL_Keycode key, std::uint16_t mod) {
  return (key == SDLK_PAUSE && (mod & KMOD_CTRL) != 0) || key == SDLK_CANCEL;
}

// The opposite Ctrl test to is_ctrl_break, so no key-down is both.
bool is_pause(SDL_Keycode key, std::uint16_t mod) {
  return key == SDLK_PAUSE && (mod & KMOD_CTRL) == 0;
}

}  // namespace glk
