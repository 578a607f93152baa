#include "hosts/web/page_contract.h"

#include <emscripten.h>

// The JavaScript of each call. The names on `Module` are those page/contract.js sets. (No
// arrow functions and no `===` here: the preprocessor would split the one, clang-format
// the other.)
namespace {

EM_JS(int, js_in_browser, (), { return typeof document != "undefined" ? 1 : 0; });

// Like `emscripten_sleep`, but `Module.glkWake()` ends it early, so a key is seen at once.
// Asyncify's own sleep, with no promises between the timer and the program: the timer
// resumes the program itself; a wake resumes it from a microtask, after whatever woke it
// (a key-down the program itself took) has returned. (js_sleep is one of ASYNCIFY_IMPORTS.)
EM_JS(void, js_sleep, (double ms), {
  Asyncify.handleSleep(function(resume) {
    const timer = setTimeout(
        function() {
          Module["glkWake"] = null;
          resume();
        },
        ms);
    Module["glkWake"] = function() {
      clearTimeout(timer);
      Module["glkWake"] = null;
      queueMicrotask(resume);
    };
  });
});

EM_JS(void, js_wake, (), {
  if (Module["glkWake"]) Module["glkWake"]();
});

// The local time of day in milliseconds since midnight, as the browser's clock and time
// zone have it: one call, where the C library's would make three.
EM_JS(int, js_time_of_day_ms, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
         now.getMilliseconds();
});

EM_JS(void, js_paint, (const void* rgba, int width, int height, int x, int y, int w, int h), {
  if (Module["glkPaint"]) {
    Module["glkPaint"](HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y, w, h);
  }
});

EM_JS(void, js_show_text, (const char* utf8), {
  if (Module["glkText"]) Module["glkText"](utf8 ? UTF8ToString(utf8) : null);
});

EM_JS(void, js_show_text_row, (int row, const char* utf8), {
  if (Module["glkTextRow"]) Module["glkTextRow"](row, UTF8ToString(utf8));
});

EM_JS(void, js_cursor, (int column, int row, int rgb), {
  if (Module["glkCursor"]) Module["glkCursor"](column, row, rgb);
});

EM_JS(void, js_cursor_blink, (double cycle_ms), {
  if (Module["glkCursorBlink"]) Module["glkCursorBlink"](cycle_ms);
});

EM_JS(void, js_speaker_shape, (double level, double ramp_seconds, double smoothing_hz, int bell_hz),
      {
        const speaker = Module["speaker"];
        if (speaker && speaker.shape) speaker.shape(level, ramp_seconds, smoothing_hz, bell_hz);
      });

EM_JS(void, js_tone, (int hz), {
  if (Module["speaker"]) Module["speaker"].tone(hz);
});

EM_JS(void, js_bell, (int ms), {
  if (Module["speaker"]) Module["speaker"].bell(ms);
});

EM_JS(void, js_status, (const char* utf8, const char* language, int paused), {
  if (Module["glkStatus"])
    Module["glkStatus"](UTF8ToString(utf8), UTF8ToString(language), paused != 0);
});

// An item's kind as a number of the table (anything else is -1, skipped); a key's `key`
// and `code`, or a text, copied out.
EM_JS(int, js_next_input, (char* key, int key_size, char* code, int code_size), {
  const queue = Module["glkInput"];
  if (!queue || queue.length == 0) return 0;
  const input = queue.shift() || {};
  const kind = input.kind;
  if (kind == 1) {
    stringToUTF8(String(input.key || ""), key, key_size);
    stringToUTF8(String(input.code || ""), code, code_size);
  } else if (kind == 2) {
    stringToUTF8(String(input.text || ""), key, key_size);
  }
  return Number.isInteger(kind) && kind >= 1 && kind <= 8 ? kind : -1;
});

EM_JS(int, js_control_has_keys, (), {
  const element = document.activeElement;
  return element && element != document.body && element.id != "screen" ? 1 : 0;
});

EM_JS(void, js_shot, (const void* rgba, int width, int height), {
  if (Module["glkShot"]) {
    Module["glkShot"](HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
  }
});

EM_JS(void, js_recorded, (const char* path), {
  const name = UTF8ToString(path);
  try {
    if (Module["glkRecorded"]) Module["glkRecorded"](FS.readFile(name));
  } finally {
    FS.unlink(name);
  }
});

EM_JS(void, js_keys_typed, (const char* schedule), {
  if (Module["glkKeysTyped"]) Module["glkKeysTyped"](UTF8ToString(schedule));
});

EM_JS(int, js_link_keys, (char* out, int size), {
  const keys = Module["glkKeys"];
  if (typeof keys != "string" || keys == "") return 0;
  if (lengthBytesUTF8(keys) >= size) return -1;
  stringToUTF8(keys, out, size);
  return 1;
});

EM_JS(int, js_page_in_russian, (), { return Module["glkLanguage"] == "ru" ? 1 : 0; });

EM_JS(void, js_link_keys_rejected, (const char* why), {
  if (Module["glkKeysRejected"]) Module["glkKeysRejected"](UTF8ToString(why));
});

EM_JS(void, js_program_started, (), {
  if (Module["onProgramStart"]) Module["onProgramStart"]();
});

EM_JS(void, js_program_ended, (int code), {
  out("Glimmerletterkite ended with exit code " + code);
  if (Module["onProgramEnd"]) Module["onProgramEnd"](code);
});

}  // namespace

namespace glk::page {

bool in_browser() { return js_in_browser() != 0; }
void sleep(double ms) { js_sleep(ms); }
void wake() { js_wake(); }
int time_of_day_ms() { return js_time_of_day_ms(); }
void paint(const void* rgba, int width, int height, int x, int y, int w, int h) {
  js_paint(rgba, width, height, x, y, w, h);
}
void show_text(const char* utf8) { js_show_text(utf8); }
void show_text_row(int row, const char* utf8) { js_show_text_row(row, utf8); }
void cursor(int column, int row, int rgb) { js_cursor(column, row, rgb); }
void cursor_blink(double cycle_ms) { js_cursor_blink(cycle_ms); }
void speaker_shape(double level, double ramp_seconds, double smoothing_hz, int bell_hz) {
  js_speaker_shape(level, ramp_seconds, smoothing_hz, bell_hz);
}
void tone(int hz) { js_tone(hz); }
void bell(int ms) { js_bell(ms); }
void status(const char* utf8, const char* language, bool paused) {
  js_status(utf8, language, paused ? 1 : 0);
}
Input next_input(char* key, int key_size, char* code, int code_size) {
  return static_cast<Input>(js_next_input(key, key_size, code, code_size));
}
bool control_has_keys() { return js_control_has_keys() != 0; }
void shot(const void* rgba, int width, int height) { js_shot(rgba, width, height); }
void recorded(const char* path) { js_recorded(path); }
void keys_typed(const char* schedule) { js_keys_typed(schedule); }
int link_keys(char* out, int size) { return js_link_keys(out, size); }
bool page_in_russian() { return js_page_in_russian() != 0; }
void link_keys_rejected(const char* why) { js_link_keys_rejected(why); }
void program_started() { js_program_started(); }
void program_ended(int code) { js_program_ended(code); }

}  // namespace glk::page
