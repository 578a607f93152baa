// Carrying out a replay plan: the real program on the virtual host, fed the plan's keys,
// with its outputs made at their moments (the text screen printed, PNG stills, GIF
// recordings), then the tone log and the exit code printed.
#pragma once

#include "tools/replay_plan.h"

namespace glk {

// Runs `plan`; what it makes is told on standard output, what it cannot make on standard
// error, in `language`. Returns the tool's exit code: 0 when everything asked for was made,
// 1 otherwise.
int run_replay(const ReplayPlan& plan, Language language = Language::english);

}  // namespace glk
