// The program on a web page: runs it on the web host, and again whenever the page asks
// to start again after it ended.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/program.h"
#include "hosts/kit/run_end.h"
#include "hosts/web/web_host.h"

namespace {

EM_JS(int, js_in_browser, (), { return typeof document != "undefined" ? 1 : 0; });

// Whether the page"s own text field has the keyboard: its keys are typed into the field,
// which hands the program the text.
EM_JS(int, js_typing_in_field, (), {
  const element = document.activeElement;
  return element && (element.tagName == "INPUT" || element.tagName == "TEXTAREA") ? 1 : 0;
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
  for (;;) {
    const glk::ProgramEnd end = glk::run_program(host);
    // The line the program ended on (graphics could not be opened) stays on the page's
    // screen; the console gets it too.
    glk::report_run_end(end.message);
    host.wait_for_restart(end.exit_code);
  }
}
