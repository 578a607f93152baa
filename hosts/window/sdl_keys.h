// SDL's key events as the key bytes of a DOS keyboard (see hosts/kit/pc_keys.h), and the
// keys the window keeps for itself.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <cstdint>
#include <string>

namespace glk {

// Bytes for a key-down that produces no text (Enter, Esc, cursor keys, Ctrl+letter ...);
// empty when the key gives nothing or its character comes as text input instead.
std::string key_bytes(SDL_Keycode key, std::uint16_t mod);

// Whether the key is Ctrl-Break (Ctrl+Pause, or the Break key itself).
bool is_ctrl_break(SDL_Keycode key, std::uint16_t mod);

// Whether the key is Pause without Ctrl, which holds the program as on a PC.
bool is_pause(SDL_Keycode key, std::uint16_t mod);

// The keys the window keeps for itself; the program never sees them.
enum class WindowKey {
  none,
  fullscreen,
  screenshot,
  recording,
  sound_recording,
  video_recording,
  fast_forward
};
// Alt+Enter switches full screen, Ctrl+F5 takes a screenshot, Ctrl+F7 starts and stops a
// recording, Ctrl+F6 a recording of the sound, Ctrl+Alt+F5 or Ctrl+Shift+F7 a video;
// Alt+F12 held down runs the program fast (its release is F12's key-up, whatever the
// modifiers then).
WindowKey window_key(SDL_Keycode key, std::uint16_t mod);

}  // namespace glk
