#include <gtest/gtest.h>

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
const WebKey kBrowser{};
const WebKeyModifiers kShift{true, false, false, false};
const WebKeyModifiers kCtrl{false, true, false, false};
const WebKeyModifiers kAlt{false, false, true, false};
const WebKeyModifiers kMeta{false, false, false, true};
const WebKeyModifiers kAltGr{false, true, true, false};

TEST(WebKeys, KeyEventsGiveTheBytesOfADosKeyboard) {
  const Case cases[] = {
      // Characters come from `key`: the layout decides, Cyrillic becomes code page 866.
      {"a", "KeyA", {}, bytes("a")},
      {"A", "KeyA", kShift, bytes("A")},
      {"6", "Digit6", {}, bytes("6")},
      {" ", "Space", {}, bytes(" ")},
      {"ж", "Semicolon", {}, bytes("\xa6")},
      {"Ж", "Semicolon", kShift, bytes("\x86")},
      {"ё", "Backquote", {}, bytes("\xf1")},
      {"q", "KeyA", {}, bytes("q")},  // a French layout's A key
      {"@", "KeyQ", kAltGr, bytes("@")},
      {"8", "Numpad8", {}, bytes("8")},
      // Keys without a character: their code, or their key where the place differs.
      {"Enter", "Enter", {}, bytes("\r")},
      {"Enter", "NumpadEnter", {}, bytes("\r")},
      {"Escape", "Escape", {}, bytes("\x1b")},
      {"Backspace", "Backspace", {}, bytes("\b")},
      {"Backspace", "", {}, bytes("\b")},  // a phone's keyboard may give no code
      {"Tab", "Tab", {}, bytes("\t")},
      {"Tab", "Tab", kShift, bytes(std::string("\0\x0f", 2))},
      {"ArrowUp", "ArrowUp", {}, bytes(std::string("\0\x48", 2))},
      {"ArrowUp", "Numpad8", {}, bytes(std::string("\0\x48", 2))},
      {"ArrowLeft", "ArrowLeft", kShift, bytes(std::string("\0\x4b", 2))},
      {"Home", "Home", {}, bytes(std::string("\0\x47", 2))},
      {"PageDown", "PageDown", {}, bytes(std::string("\0\x51", 2))},
      {"Delete", "Delete", {}, bytes(std::string("\0\x53", 2))},
      {"F1", "F1", {}, bytes(std::string("\0\x3b", 2))},
      {"F10", "F10", {}, bytes(std::string("\0\x44", 2))},
      // Ctrl-Break.
      {"Pause", "Pause", kCtrl, {Kind::ctrl_break, {}}},
      {"Cancel", "Pause", kCtrl, {Kind::ctrl_break, {}}},
      // The browser's own: shortcuts, keys that type nothing the code page has, lone
      // modifiers, dead keys and keys of an input method.
      {"Pause", "Pause", {}, kBrowser},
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
