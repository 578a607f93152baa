// The window host's entry point: the whole program in a desktop window.
#pragma once

#include <string>

#include "app/program.h"
#include "hosts/kit/host_options.h"

namespace glk {

// Whether a display to open a window on is set in the environment.
bool display_available();

// Runs the program in a window and gives its exit code; when no window can be opened,
// says why on stderr and gives 1.
int run_in_window(const HostOptions& options, const RunOptions& run);

}  // namespace glk
