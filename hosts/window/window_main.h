// The window host's entry point: the whole program in a desktop window.
#pragma once

#include <string>
#include <string_view>

#include "app/program.h"
#include "hosts/kit/host_entry.h"
#include "hosts/kit/host_options.h"

namespace glk {

// Whether a display to open a window on is set in the environment.
bool display_available();
// Why there is none, in English; empty when there is.
std::string window_unusable_reason();

// Runs the program in a window and gives its exit code; when no window can be opened,
// says why on stderr and gives 1. `no_terminal`, when given, is why the terminal could not
// be used instead (in English), told beside the window's reason.
int run_in_window(const HostOptions& options, const RunOptions& run,
                  std::string_view no_terminal = {});

// The window in the desktop program's table of hosts.
extern const HostEntry window_host_entry;

}  // namespace glk
