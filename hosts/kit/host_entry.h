// A desktop host's entry, as the desktop program's table of hosts lists it: its name (as
// --NAME asks for it), whether it can run here, and its run. The table is made by the
// build from the hosts it builds (hosts/desktop/CMakeLists.txt); each host's folder
// declares its entry, `glk::NAME_host_entry`, in `hosts/NAME/NAME_main.h`.
#pragma once

#include <string>
#include <string_view>

#include "hosts/kit/host_options.h"

namespace glk {

struct RunOptions;

struct HostEntry {
  std::string_view name;
  // Why the host cannot run here (no display, no terminal), in English; empty when it can.
  std::string (*unusable_reason)();
  // Runs the program on the host and gives its exit code. When the host cannot run after
  // all, it says why on stderr, with `why_not_others` (the other hosts' reasons, in
  // English) beside its own when given, and gives 1.
  int (*run)(const HostOptions& options, const RunOptions& run, std::string_view why_not_others);
};

}  // namespace glk
