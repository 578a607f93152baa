// Browser key events as the key bytes of a DOS keyboard (see hosts/kit/pc_keys.h), and the
// keys the page leaves to the browser.
//
// Text comes from `KeyboardEvent.key`, so the system's own layout decides the character
// (a Russian layout gives Cyrillic, which becomes code page 866). Keys without a character
// come from `KeyboardEvent.code`, or from `key` for keys whose place differs (the keypad's
// arrows with Num Lock off). Keys held with Ctrl, Alt or Meta are the browser's shortcuts
// (copy, reload, new tab, back ...), which the program never uses, as are F5 (reload), F11
// (full screen) and F12 (developer tools); the one exception is Ctrl+Pause, Ctrl-Break.
// Pause without Ctrl is the PC's Pause key, which holds the program until the next key.
#pragma once

#include <string>
#include <string_view>

namespace glk {

struct WebKeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

struct WebKey {
  enum class Kind {
    browser,     // not the program's: the browser keeps the key for itself
    bytes,       // one key press for the program, `bytes` as `KeyboardInput::press` takes it
    ctrl_break,  // Ctrl-Break
    pause,       // the Pause key, as `KeyboardInput::press_pause` takes it
  };
  Kind kind = Kind::browser;
  std::string bytes;
  bool operator==(const WebKey&) const = default;
};

// What a key-down with `KeyboardEvent.key` `key` and `KeyboardEvent.code` `code` is to the
// program.
WebKey web_key(std::string_view key, std::string_view code, WebKeyModifiers mods = {});

}  // namespace glk
