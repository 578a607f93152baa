// Running the program on a host.
#pragma once

#include "platform/host.h"

namespace glk {

// Runs the whole program on `host` from a fresh start (settings zeroed, generator at its
// start value) until it ends, and returns its exit code. Anything else thrown from the
// host (a test host's end of script, say) passes through after the speaker is silenced.
int run_program(Host& host);

}  // namespace glk
