// Running the program on a host.
#pragma once

#include <string>

#include "platform/host.h"

namespace glk {

struct RunOptions {
  // Where the graphics library looks for its driver and font files when the current
  // directory has none; empty: only in the current directory.
  std::string data_directory;
};

struct ProgramEnd {
  int exit_code = 0;
  // The failure line the program ended on (graphics could not be opened for the word
  // animation), for a host that must keep it readable; empty otherwise.
  std::string message;
};

// Runs the whole program on `host` from a fresh start (settings zeroed, generator at its
// start value) until it ends. Anything else thrown from the host (a test host's end of
// script, say) passes through after the speaker is silenced.
ProgramEnd run_program(Host& host, const RunOptions& options = {});

}  // namespace glk
