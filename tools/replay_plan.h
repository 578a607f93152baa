// The replay tool's command line, read into a plan: which keys the virtual machine gets
// and when, and what is to be shown of its run (see `replay_usage`). Reading it runs
// nothing; `run_replay` (tools/replay_run.h) carries a plan out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/kit/key_script.h"
#include "hosts/kit/messages.h"
#include "platform/host.h"

namespace glk {

// The latest virtual time a command line may name: far beyond any run, and far from
// overflowing the clock's arithmetic.
inline constexpr std::uint64_t kReplayMaxMs = 1'000'000'000'000;

// Something to show of the run: the text screen printed, a PNG, a GIF, the speaker's
// sound (WAV) or a video clip written.
struct ReplayOutput {
  enum class Kind { text, png, gif, wav, video };
  Kind kind = Kind::text;
  std::uint64_t at = 0;  // the moment; for a stretch of time (GIF, WAV, video), its start
  std::uint64_t to = 0;  // for a PNG its moment again, for a stretch its end, else 0
  std::string file;      // for all but the text
  bool operator==(const ReplayOutput&) const = default;
};

struct ReplayPlan {
  bool graphics = true;        // false: a machine without graphics
  std::string data_directory;  // empty: the current directory only
  TimeOfDay start_time{12, 0, 0, 0};
  std::uint64_t end_ms = 0;  // the run ends when the clock would pass it
  std::vector<ScriptedKey> keys;
  std::vector<ReplayOutput> outputs;  // in the command line's order
  bool operator==(const ReplayPlan&) const = default;
};

struct ReplayCommand {
  enum class Action { run, help, version, error };
  Action action = Action::run;
  ReplayPlan plan;    // for `run`
  std::string error;  // for `error`: one line saying what is wrong
};

// Reads the arguments after the program's name; `data_directory` is where the driver and
// font files are looked for unless --data-dir or --no-data-dir says otherwise. The first
// fault in the order of the arguments is the one told; faults in the keys are told only
// when all arguments are well-formed, and --help wins over every later fault. The fault is
// told in `language`.
ReplayCommand parse_replay_command(std::span<const std::string_view> args,
                                   const std::string& data_directory,
                                   Language language = Language::english);

// The text of --help.
std::string_view replay_usage(Language language = Language::english);

}  // namespace glk
