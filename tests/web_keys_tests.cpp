#include <gtest/gtest.h>

#include "hosts/kit/pc_keys.h"
#include "hosts/web/web_keys.h"

namespace glk {
namespace {

using Kind = WebKey::Kind;

struct Case {
  const char* key;
  const char* code;
  WebKeyModifiers mods;
  WebKey want;
};

WebKey bytes(std::string b) { return {Kind::bytes, std::move(b)}; }
// A key without a character: the kit's PC key (its bytes are checked in pc_keys_tests.cpp).
WebKey pc(PcKey key, KeyModifiers mods = {}) { return bytes(pc_key_bytes(key, mods)); }
// Typed text: the kit's bytes for it.
WebKey text(const char* utf8) { return bytes(text_bytes(utf8)); }
const WebKey kBrowser{};
const WebKeyModifiers kShift{true, false, false, false};
const WebKeyModifiers kCtrl{false, true, false, false};
const WebKeyModifiers kAlt{false, false, true, false};
const WebKeyModifiers kMeta{false, false, false, true};
const WebKeyModifiers kAltGr{false, true, true, false};

TEST(WebKeys, KeyEventsAreTheirPcKeysOrTheirText) {
  const Case cases[] = {
      // Characters come from `key`: the layout decides, Cyrillic becomes code page 866.
      {"a", "KeyA", {}, text("a")},
      {"A", "KeyA", kShift, text("A")},
      {"6", "Digit6", {}, text("6")},
      {" ", "Space", {}, text(" ")},
      {"ж", "Semicolon", {}, text("ж")},
      {"Ж", "Semicolon", kShift, text("Ж")},
      {"ё", "Backquote", {}, text("ё")},
      {"q", "KeyA", {}, text("q")},  // a French layout's A key
      {"@", "KeyQ", kAltGr, text("@")},
      {"8", "Numpad8", {}, text("8")},
      // Keys without a character: their code, or their key where the place differs.
      {"Enter", "Enter", {}, pc(PcKey::enter)},
      {"Enter", "NumpadEnter", {}, pc(PcKey::enter)},
      {"Escape", "Escape", {}, pc(PcKey::escape)},
      {"Backspace", "Backspace", {}, pc(PcKey::backspace)},
      {"Backspace", "", {}, pc(PcKey::backspace)},  // a phone's keyboard may give no code
      {"Tab", "Tab", {}, pc(PcKey::tab)},
      {"Tab", "Tab", kShift, pc(PcKey::tab, {true, false, false})},
      {"ArrowUp", "ArrowUp", {}, pc(PcKey::up)},
      {"ArrowUp", "Numpad8", {}, pc(PcKey::up)},
      {"ArrowLeft", "ArrowLeft", kShift, pc(PcKey::left)},
      {"Home", "Home", {}, pc(PcKey::home)},
      {"PageDown", "PageDown", {}, pc(PcKey::page_down)},
      {"Delete", "Delete", {}, pc(PcKey::del)},
      {"F1", "F1", {}, pc(PcKey::f1)},
      {"F10", "F10", {}, pc(PcKey::f10)},
      // Ctrl-Break.
      {"Pause", "Pause", kCtrl, {Kind::ctrl_break, {}}},
      {"Cancel", "Pause", kCtrl, {Kind::ctrl_break, {}}},
      {"Cancel", "Pause", {}, {Kind::ctrl_break, {}}},  // some systems drop the Ctrl
      // Pause without Ctrl: the PC's Pause key, Shift or Alt held or not; a touch key
      // gives its name without a code.
      {"Pause", "Pause", {}, {Kind::pause, {}}},
      {"Pause", "Pause", kShift, {Kind::pause, {}}},
      {"Pause", "Pause", kAlt, {Kind::pause, {}}},
      {"Pause", "", {}, {Kind::pause, {}}},
      // The browser's own: shortcuts, keys that type nothing the code page has, lone
      // modifiers, dead keys and keys of an input method.
      {"Pause", "Pause", kMeta, kBrowser},
      {"c", "KeyC", kCtrl, kBrowser},
      {"r", "KeyR", kCtrl, kBrowser},
      {"t", "KeyT", kMeta, kBrowser},
      {"ArrowLeft", "ArrowLeft", kAlt, kBrowser},
      {"Tab", "Tab", kCtrl, kBrowser},
      {"PageDown", "PageDown", kCtrl, kBrowser},
      {"Enter", "Enter", kAlt, kBrowser},
      {"f", "KeyF", kAlt, kBrowser},
      {"F5", "F5", {}, kBrowser},
      {"F11", "F11", {}, kBrowser},
      {"F12", "F12", {}, kBrowser},
      {"€", "KeyE", kAltGr, kBrowser},
      {"Shift", "ShiftLeft", kShift, kBrowser},
      {"Dead", "Quote", {}, kBrowser},
      {"Process", "KeyA", {}, kBrowser},
      {"Unidentified", "", {}, kBrowser},
      {"", "", {}, kBrowser},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(web_key(c.key, c.code, c.mods), c.want) << "key " << c.key << " code " << c.code;
  }
}

}  // namespace
}  // namespace glk
