// The terminal host's entry point: the whole program in the terminal it was started from.
#pragma once

#include "app/program.h"
#include "hosts/kit/host_options.h"

namespace glk {

// Whether standard input and output are one terminal that can place text (TERM is set
// and not "dumb").
bool terminal_available();

// Runs the program in the terminal and gives its exit code; when there is no terminal to
// run in, says why on stderr and gives 1. A signal that ended the program ends the
// process by that signal, once the terminal is put back.
int run_in_terminal(const HostOptions& options, const RunOptions& run);

}  // namespace glk
