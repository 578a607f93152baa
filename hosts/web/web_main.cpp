// The program on a web page: runs it on the web host, and again whenever the page asks
// to start again after it ended.
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "app/program.h"
#include "hosts/kit/run_end.h"
#include "hosts/web/page_contract.h"
#include "hosts/web/web_host.h"

namespace {

EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* event, void* user) {
  if (glk::page::control_has_keys()) return EM_FALSE;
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
  if (glk::page::in_browser()) {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &host, EM_TRUE, on_key_down);
  }
  // A link's keys, read in the page's language; longer ones than this are refused, and
  // the page says so.
  constexpr int kLinkKilobytes = 64;
  std::string keys(kLinkKilobytes * 1024, '\0');
  const glk::Messages& say = glk::messages(glk::page::in_browser() && glk::page::page_in_russian()
                                               ? glk::Language::russian
                                               : glk::Language::english);
  const int link = glk::page::link_keys(keys.data(), static_cast<int>(keys.size()));
  if (link < 0) {
    glk::page::link_keys_rejected(
        glk::fill(say.link_too_long, std::to_string(kLinkKilobytes)).c_str());
  } else if (link > 0) {
    glk::KeySchedule schedule = glk::parse_key_schedule(keys.c_str(), say);
    if (schedule.error.empty()) {
      host.schedule_keys(std::move(schedule.keys));
    } else {
      glk::page::link_keys_rejected(schedule.error.c_str());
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
