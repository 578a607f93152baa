// The program on a web page: runs it on the web host, and again whenever the page asks
// to start again after it ended.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "app/program.h"
#include "hosts/kit/run_end.h"
#include "hosts/web/web_host.h"

namespace {

EM_JS(int, js_in_browser, (), { return typeof document != "undefined" ? 1 : 0; });

// Whether one of the page's own controls has the keyboard (its text field, a button, a
// link): their keys are theirs (typed into the field, Tab to the next control). Keys are
// the program's while its picture, or nothing, has the focus.
EM_JS(int, js_typing_in_field, (), {
  const element = document.activeElement;
  return element && element != document.body && element.id != "screen" ? 1 : 0;
});

// The keys a link asks to type (`?keys=`, which the page hands over as `Module.glkKeys`),
// into `out`; false when there are none or they are longer than `size`.
EM_JS(int, js_link_keys, (char* out, int size), {
  const keys = Module["glkKeys"];
  if (typeof keys != "string" || keys == "" || lengthBytesUTF8(keys) >= size) return 0;
  stringToUTF8(keys, out, size);
  return 1;
});

EM_JS(void, js_link_keys_rejected, (const char* why), {
  if (Module["glkKeysRejected"]) Module["glkKeysRejected"](UTF8ToString(why));
});

EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* event, void* user) {
  if (js_typing_in_field() != 0) return EM_FALSE;
  auto* host = static_cast<glk::WebHost*>(user);
  return host->key_down(
             event->key, event->code,
             {event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0, event->metaKey != 0})
             ? EM_TRUE
             : EM_FALSE;
}

}  // namespace

int main() {
  static glk::WebHost host;
  if (js_in_browser() != 0) {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &host, EM_TRUE, on_key_down);
  }
  std::string keys(64 * 1024, '\0');
  if (js_link_keys(keys.data(), static_cast<int>(keys.size())) != 0) {
    glk::KeySchedule schedule = glk::parse_key_schedule(keys.c_str());
    if (schedule.error.empty()) {
      host.schedule_keys(std::move(schedule.keys));
    } else {
      js_link_keys_rejected(schedule.error.c_str());
    }
  }
  for (;;) {
    const glk::ProgramEnd end = glk::run_program(host);
    // The line the program ended on (graphics could not be opened) stays on the page's
    // screen; the console gets it too.
    glk::report_run_end(end.message);
    host.wait_for_restart(end.exit_code);
  }
}
