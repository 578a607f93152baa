#include "hosts/web/web_keys.h"

#include <array>
#include <optional>
#include <utility>

#include "hosts/kit/pc_keys.h"
#include "platform/cp866.h"

namespace glk {
namespace {

// The names of the keys without a character, as both `code` and `key` give them.
constexpr std::array<std::pair<std::string_view, PcKey>, 27> kNamedKeys = {{
    {"Enter", PcKey::enter},
    {"NumpadEnter", PcKey::enter},
    {"Escape", PcKey::escape},
    {"Backspace", PcKey::backspace},
    {"Tab", PcKey::tab},
    {"ArrowUp", PcKey::up},
    {"ArrowDown", PcKey::down},
    {"ArrowLeft", PcKey::left},
    {"ArrowRight", PcKey::right},
    {"Home", PcKey::home},
    {"End", PcKey::end},
    {"PageUp", PcKey::page_up},
    {"PageDown", PcKey::page_down},
    {"Insert", PcKey::insert},
    {"Delete", PcKey::del},
    {"F1", PcKey::f1},
    {"F2", PcKey::f2},
    {"F3", PcKey::f3},
    {"F4", PcKey::f4},
    {"F5", PcKey::f5},
    {"F6", PcKey::f6},
    {"F7", PcKey::f7},
    {"F8", PcKey::f8},
    {"F9", PcKey::f9},
    {"F10", PcKey::f10},
    {"F11", PcKey::f11},
    {"F12", PcKey::f12},
}};

std::optional<PcKey> named_key(std::string_view name) {
  for (const auto& [key_name, pc_key] : kNamedKeys) {
    if (key_name == name) return pc_key;
  }
  return std::nullopt;
}

// Reload, full screen and the developer tools stay the browser's.
bool browser_function_key(PcKey key) {
  return key == PcKey::f5 || key == PcKey::f11 || key == PcKey::f12;
}

bool single_character(std::string_view utf8) {
  if (utf8.empty()) return false;
  std::size_t pos = 0;
  cp866::next_utf8(utf8, pos);
  return pos == utf8.size();
}

WebKey press(std::string bytes) {
  if (bytes.empty()) return {};
  return {WebKey::Kind::bytes, std::move(bytes)};
}

}  // namespace

WebKey web_key(std::string_view key, std::string_view code, WebKeyModifiers mods) {
  if ((code == "Pause" && mods.ctrl) || key == "Cancel") return {WebKey::Kind::ctrl_break, {}};
  if (mods.meta) return {};
  if (code == "Pause" || key == "Pause") return {WebKey::Kind::pause, {}};
  std::optional<PcKey> named = named_key(code);
  if (!named) named = named_key(key);
  if (named) {
    if (mods.ctrl || mods.alt || browser_function_key(*named)) return {};
    return press(pc_key_bytes(*named, {mods.shift, false, false}));
  }
  // A character. Ctrl with Alt is how some systems report AltGr, which types characters
  // of its own (@ and the like on many European layouts).
  if (mods.ctrl != mods.alt || !single_character(key)) return {};
  return press(text_bytes(key));
}

}  // namespace glk
