// Which of the build's desktop hosts runs the program: the one asked for, or the first that
// can run here.
#pragma once

#include <span>

#include "app/program.h"
#include "hosts/desktop/command_line.h"
#include "hosts/kit/host_entry.h"
#include "hosts/kit/messages.h"

namespace glk {

// The hosts this build has, in the order they are tried (made by the build from
// GLK_DESKTOP_HOSTS in the top CMakeLists.txt).
std::span<const HostEntry* const> desktop_hosts();

// Runs the program on the host `options` asks for, or else on the first of `hosts` that can
// run here; when none can, the first says why, with the others' reasons. A host the build
// does not have is told in `language`. Gives the exit code.
int run_on_desktop(const DesktopOptions& options, const RunOptions& run,
                   std::span<const HostEntry* const> hosts, Language language);

}  // namespace glk
