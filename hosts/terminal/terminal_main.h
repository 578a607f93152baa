// The terminal host's entry point: the whole program in the terminal it was started from.
#pragma once

#include <string>

#include "app/program.h"
#include "hosts/kit/host_entry.h"
#include "hosts/kit/host_options.h"

namespace glk {

// Why standard input and output are not a terminal that can place text (TERM unset or
// "dumb", or not a terminal at all), in English; empty when they are one.
std::string terminal_unusable_reason();

// Runs the program in the terminal and gives its exit code; when there is no terminal to
// run in, says why on stderr and gives 1. A signal that ended the program ends the
// process by that signal, once the terminal is put back.
int run_in_terminal(const HostOptions& options, const RunOptions& run);

// The terminal in the desktop program's table of hosts.
extern const HostEntry terminal_host_entry;

}  // namespace glk
