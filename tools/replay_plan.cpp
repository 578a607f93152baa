/*
 * Turns the command line into a plan in one pass over the arguments, followed by a pass over the
 * key scripts. The helpers hand back only valid values: at a fault they throw, and
 * parse_replay_command alone catches it and turns it into the error action. The end of the run is
 * worked out last, as it depends on the keys and outputs gathered before.
 */
#include "tools/replay_plan.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "hosts/kit/messages.h"
#include "hosts/kit/wav_write.h"
#include "tools/clip_format.h"

namespace glk {
namespace {

// Without --until the run ends this long after the last moment named.
constexpr std::uint64_t kRunOnMs = 60000;

// What is wrong with the command line; reading stops at the first fault.
struct Fault {
  std::string why;
};

// Being noreturn, it lets callers such as parse_ms end on it without returning a value.
[[noreturn]] void fault(std::string why) { throw Fault{std::move(why)}; }

std::uint64_t parse_ms(std::string_view s, const Messages& say) {
  std::string error;
  if (const auto v = read_script_ms(s, kReplayMaxMs, say, error)) return *v;
  fault(error);
}

// MS:VALUE.
std::pair<std::uint64_t, std::string> split_at(std::string_view arg, const Messages& say) {
  // Only the first colon splits, so the value may hold more of them: "500:C:a.png" gives 500 and
  // "C:a.png".
  const auto colon = arg.find(':');
  if (colon == std::string_view::npos) fault(glk::fill(say.expected_ms_value, arg));
  return {parse_ms(arg.substr(0, colon), say), std::string(arg.substr(colon + 1))};
}

// Takes two colons and an optional fraction: "12:30:05.50" gives 12, 30, 5, 50, and without the
// fraction the last field stays 0. "12:30" has too few parts.
TimeOfDay parse_time(std::string_view s, const Messages& say) {
  const auto bad = [&]() { fault(glk::fill(say.not_time_of_day, s)); };
  std::vector<std::string_view> parts;
  std::string_view rest = s;
  for (char separator : {':', ':', '.'}) {
    const auto at = rest.find(separator);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest = rest.substr(at + 1);
  }
  parts.push_back(rest);
  if (parts.size() < 3) bad();
  static constexpr std::uint64_t kLimits[] = {23, 59, 59, 99};
  std::uint16_t fields[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto v = parse_decimal(parts[i], kLimits[i]);
    // The length test also refuses padded numbers such as "012". The fraction is read as a plain
    // number, so ".5" means 5 and not 50.
    if (!v || parts[i].size() > 2) bad();
    fields[i] = static_cast<std::uint16_t>(*v);
  }
  return {fields[0], fields[1], fields[2], fields[3]};
}

// FROM-TO:FILE of --gif, --wav and --video.
ReplayOutput parse_stretch(ReplayOutput::Kind kind, std::string_view arg, std::string_view v,
                           const Messages& say) {
  const auto colon = v.find(':');
  const auto dash = v.find('-');
  // A dash after the colon belongs to the file name, as in "1000:my-clip.gif", and does not make a
  // stretch.
  if (colon == std::string_view::npos || dash == std::string_view::npos || dash > colon) {
    fault(glk::fill(say.expected_from_to, v));
  }
  const std::uint64_t from = parse_ms(v.substr(0, dash), say);
  // In "1000-5000:a.gif" the dash is at 4 and the colon at 9, so the four characters from 5 on are
  // the end.
  const std::uint64_t to = parse_ms(v.substr(dash + 1, colon - dash - 1), say);
  // An empty stretch is refused too; past this point to - from cannot wrap below zero.
  if (to <= from) {
    fault(glk::fill(
        kind == ReplayOutput::Kind::gif ? say.gif_ends_too_soon : say.clip_ends_too_soon, v));
  }
  if (colon + 1 == v.size()) fault(glk::fill(say.needs_file_name, arg, v));
  const std::string_view file = v.substr(colon + 1);
  if (kind == ReplayOutput::Kind::wav) {
    if (!has_extension(file, ".wav")) fault(glk::fill(say.wav_file_type, file));
    // At 48 samples a millisecond, 4000 ms need 192000 samples.
    if ((to - from) * 48 > WavWriter::kMaxSamples) {
      fault(glk::fill(say.wav_too_long, std::to_string(WavWriter::kMaxSamples / 48), v));
    }
  }
  if (kind == ReplayOutput::Kind::video) {
#ifndef GLK_VIDEO
    fault(std::string(say.video_not_built));
#endif
    // VideoRecording dereferences clip_container's result for this name without testing it, so it
    // relies on this check.
    if (!clip_container(file)) fault(glk::fill(say.video_file_type, file));
  }
  return {kind, from, to, std::string(file)};
}

}  // namespace

ReplayCommand parse_replay_command(std::span<const std::string_view> args,
                                   const std::string& data_directory, Language language) {
  const Messages& say = messages(language);
  ReplayCommand command;
  ReplayPlan& plan = command.plan;
  plan.data_directory = data_directory;
  std::optional<std::uint64_t> until;
  std::vector<std::pair<std::uint64_t, std::string>> keys;
  try {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string_view arg = args[i];
      // Steps i past the value, so the loop never reads it as an option: "--data-dir --help" names
      // a directory called "--help".
      const auto value = [&]() -> std::string_view {
        if (i + 1 >= args.size()) fault(glk::fill(say.needs_value, arg));
        return args[++i];
      };
      if (arg == "--help" || arg == "-h") {
        command.action = ReplayCommand::Action::help;
        return command;
      } else if (arg == "--version") {
        command.action = ReplayCommand::Action::version;
        return command;
      } else if (arg == "--no-graphics") {
        plan.graphics = false;
      } else if (arg == "--data-dir") {
        // This and --no-data-dir overwrite the same field, so the last one given wins.
        plan.data_directory = value();
      } else if (arg == "--no-data-dir") {
        plan.data_directory.clear();
      } else if (arg == "--time") {
        plan.start_time = parse_time(value(), say);
      } else if (arg == "--until") {
        until = parse_ms(value(), say);
      } else if (arg == "--keys") {
        keys.push_back(split_at(value(), say));
      } else if (arg == "--text") {
        plan.outputs.push_back({ReplayOutput::Kind::text, parse_ms(value(), say), 0, ""});
      } else if (arg == "--png") {
        const std::string_view v = value();
        auto [at, file] = split_at(v, say);
        if (file.empty()) fault(glk::fill(say.needs_file_name, arg, v));
        plan.outputs.push_back({ReplayOutput::Kind::png, at, at, std::move(file)});
      } else if (arg == "--gif") {
        plan.outputs.push_back(parse_stretch(ReplayOutput::Kind::gif, arg, value(), say));
      } else if (arg == "--wav") {
        plan.outputs.push_back(parse_stretch(ReplayOutput::Kind::wav, arg, value(), say));
      } else if (arg == "--video") {
        plan.outputs.push_back(parse_stretch(ReplayOutput::Kind::video, arg, value(), say));
      } else {
        fault(glk::fill(say.unknown_argument, arg));
      }
    }
    // Scripts are read in the order of their --keys options, not sorted by time.
    for (const auto& [at, k] : keys) {
      if (auto why = read_script_keys(k, at, plan.keys, say)) fault(*why);
    }
  } catch (const Fault& f) {
    command.action = ReplayCommand::Action::error;
    command.error = f.why;
    return command;
  }
  std::uint64_t last = 0;
  for (const auto& [at, k] : keys) last = std::max(last, at);
  // A text output has 0 as its `to`, so its `at` is what counts here.
  for (const ReplayOutput& out : plan.outputs) last = std::max({last, out.at, out.to});
  // With keys at 2000 and a GIF of 1000-5000 the run ends at 65000. --until is taken as it stands,
  // even before the last output; run_replay then reports what was not reached and returns 1.
  plan.end_ms = until.value_or(last + kRunOnMs);
  return command;
}

std::string_view replay_usage(Language language) { return messages(language).replay_usage; }

}  // namespace glk
