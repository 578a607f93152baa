// Carrying out a replay plan: the real program on the virtual host, fed the plan's keys,
// with its outputs made at their moments (the text screen printed, PNG stills, GIF
// recordings), then the tone log and the exit code printed.
#pragma once

#include "hosts/kit/messages.h"
#include "tools/replay_plan.h"

namespace glk {

// Runs `plan`; what it makes is told on standard output, what it cannot make on standard
// error, in `language`, and with `show_progress` a long run's progress on a line of
// standard error that is written over and erased at the end. Returns the tool's exit code:
// 0 when everything asked for was made, 1 otherwise.
int run_replay(const ReplayPlan& plan, Language language = Language::english,
               bool show_progress = false);

}  // namespace glk
