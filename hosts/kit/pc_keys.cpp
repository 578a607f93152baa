/*
 * Turns named keys, Ctrl letters and typed text into the bytes a program reads, through three
 * functions that share no state and need no order of calls. Extended keys give two bytes starting
 * with zero, so a caller must go by the string's size, not by a terminator.
 */
#include "hosts/kit/pc_keys.h"

#include <cstdint>

#include "platform/cp866.h"

namespace glk {
namespace {

// The braces build a string of two characters; a literal starting with \0 would convert to an
// empty one.
std::string extended(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

}  // namespace

std::string pc_key_bytes(PcKey key, KeyModifiers mods) {
  switch (key) {
    case PcKey::enter: return mods.ctrl ? "\n" : "\r";
    case PcKey::escape: return "\x1b";
    case PcKey::backspace: return mods.ctrl ? "\x7f" : "\b";
    case PcKey::tab: return mods.shift ? extended(15) : "\t";
    // PC scan codes of the cursor block and the function keys.
    case PcKey::up: return extended(72);
    case PcKey::down: return extended(80);
    case PcKey::left: return extended(75);
    case PcKey::right: return extended(77);
    case PcKey::home: return extended(71);
    case PcKey::end: return extended(79);
    case PcKey::page_up: return extended(73);
    case PcKey::page_down: return extended(81);
    case PcKey::insert: return extended(82);
    case PcKey::del: return extended(83);
    case PcKey::f11: return extended(133);
    case PcKey::f12: return extended(134);
    // F1 to F10 land here and rely on their enumerators being consecutive: f3 gives 59 + 2 = 61.
    default: break;
  }
  // F1 to F10 have the scan codes 59 to 68.
  return extended(
      static_cast<std::uint8_t>(59 + static_cast<int>(key) - static_cast<int>(PcKey::f1)));
}

std::string ctrl_letter_bytes(char letter) {
  if (letter >= 'a' && letter <= 'z') return std::string(1, static_cast<char>(letter - 'a' + 1));
  if (letter >= 'A' && letter <= 'Z') return std::string(1, static_cast<char>(letter - 'A' + 1));
  return {};
}

std::string text_bytes(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t ch = cp866::next_utf8(utf8, pos);
    // Line breaks and tabs in the text vanish here; as keys they come from pc_key_bytes.
    if (ch < 0x20 || ch == 0x7F) continue;
    if (const auto byte = cp866::from_unicode(ch)) out += static_cast<char>(*byte);
  }
  return out;
}

}  // namespace glk
