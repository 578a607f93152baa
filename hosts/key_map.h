// What a DOS keyboard service would give for a key pressed in the window: printable
// characters as their code page 866 bytes, control keys as their ASCII codes, cursor and
// function keys as 0 followed by the PC scan code.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace glk {

// Bytes for a key-down that produces no text (Enter, Esc, cursor keys, Ctrl+letter ...);
// empty when the key gives nothing or its character comes as text input instead.
std::string key_bytes(SDL_Keycode key, std::uint16_t mod);

// Bytes for typed text (SDL's UTF-8 text input); characters the code page lacks are left
// out.
std::string text_bytes(std::string_view utf8);

// Whether the key is Ctrl-Break (Ctrl+Pause, or the Break key itself).
bool is_ctrl_break(SDL_Keycode key, std::uint16_t mod);

// Whether the key switches the window to and from full screen (Alt+Enter); the program
// never sees it.
bool is_fullscreen_toggle(SDL_Keycode key, std::uint16_t mod);

// The PC keyboard buffer holds 15 keys, an extended key (0 and its scan code) being one;
// whether a key of `bytes` still fits behind the waiting bytes `queued`.
inline constexpr int kKeyboardBufferKeys = 15;
bool fits_keyboard_buffer(const std::deque<std::uint8_t>& queued, std::string_view bytes);

}  // namespace glk
