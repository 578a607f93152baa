// Where the desktop program's own lines go on Windows.
#pragma once

namespace glk {

// A Windows desktop program has no console of its own, so what it writes goes nowhere.
// Started from cmd or PowerShell, its --help, --version and error lines go to that console
// instead; output already sent elsewhere (a file, a pipe) stays there. Elsewhere it does
// nothing: standard output and error are the terminal's or where they were sent.
void write_to_parent_console();

}  // namespace glk
