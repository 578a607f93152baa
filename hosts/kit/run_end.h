// How every entry point speaks on stderr, and reports the end of a run: the line a run
// ended on (graphics could not be opened) is said where a terminal sees it, then the host
// keeps it readable (the window holds it, the web page waits to start again).
#pragma once

#include <string_view>

namespace glk {

// Writes "glimmerletterkite: LINE" and a newline on stderr.
void say_on_stderr(std::string_view line);

// Says `failure_line`, the line a run ended on, on stderr; nothing when it is empty. Gives
// whether there was one, for a host that then keeps it on its screen.
bool report_run_end(std::string_view failure_line);

}  // namespace glk
