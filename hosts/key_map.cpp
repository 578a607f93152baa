/*
 * Translates SDL key events and typed text into the bytes a DOS program reads, and answers
 * questions about special key combinations and buffer room. A key press goes through key_bytes and
 * typed text through text_bytes; a plain letter gives nothing in the first, so it is not entered
 * twice. The functions keep no state between calls.
 */
#include "hosts/key_map.h"

#include <array>
#include <utility>

#include "platform/cp866.h"

namespace glk {
namespace {

// Built from a list of characters because a string made from a literal would end at the zero byte.
std::string extended(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

}  // namespace

std::string key_bytes(SDL_Keycode key, std::uint16_t mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ctrl ? "\n" : "\r";
    case SDLK_ESCAPE: return "\x1b";
    case SDLK_BACKSPACE: return ctrl ? "\x7f" : "\b";
    case SDLK_TAB: return shift ? extended(15) : "\t";
    default: break;
  }
  // PC scan codes of the cursor block and the function keys.
  static constexpr std::array<std::pair<SDL_Keycode, std::uint8_t>, 22> kExtended = {{
      {SDLK_UP, 72},   {SDLK_DOWN, 80},   {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},  {SDLK_HOME, 71},
      {SDLK_END, 79},  {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
      {SDLK_F1, 59},   {SDLK_F2, 60},     {SDLK_F3, 61},       {SDLK_F4, 62},     {SDLK_F5, 63},
      {SDLK_F6, 64},   {SDLK_F7, 65},     {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
      {SDLK_F11, 133}, {SDLK_F12, 134},
  }};
  for (const auto& [sym, scan] : kExtended) {
    if (sym == key) return extended(scan);
  }
  // Ctrl+A to Ctrl+Z become 1 to 26: for Ctrl+C, 'c' - 'a' + 1 is 3. With Alt also held the key
  // gives nothing here.
  if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) {
    return std::string(1, static_cast<char>(key - SDLK_a + 1));
  }
  return {};
}

std::string text_bytes(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t ch = cp866::next_utf8(utf8, pos);
    // Control characters are dropped, as Enter, Tab and the like already come from key_bytes.
    if (ch < 0x20 || ch == 0x7F) continue;
    if (const auto byte = cp866::from_unicode(ch)) out += static_cast<char>(*byte);
  }
  return out;
}

// Has to be asked before key_bytes, which ignores Alt for Enter and would give "\r".
bool is_fullscreen_toggle(SDL_Keycode key, std::uint16_t mod) {
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

// Counts keys, not bytes: 0, 72, 65 is two keys. With 15 waiting, another key is refused, but
// empty `bytes` adds nothing and still fits.
bool fits_keyboard_buffer(const std::deque<std::uint8_t>& queued, std::string_view bytes) {
  int keys = 0;
  for (std::size_t i = 0; i < queued.size(); ++i, ++keys) {
    if (queued[i] == 0) ++i;  // the scan code that follows belongs to the same key
  }
  return keys + (bytes.empty() ? 0 : 1) <= kKeyboardBufferKeys;
}

bool is_ctrl_break(SDL_Keycode key, std::uint16_t mod) {
  return (key == SDLK_PAUSE && (mod & KMOD_CTRL) != 0) || key == SDLK_CANCEL;
}

}  // namespace glk
