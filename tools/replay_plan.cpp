#include "tools/replay_plan.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/cp866.h"

namespace glk {
namespace {

constexpr char kUsage[] =
    "usage: glimmerletterkite-replay [OPTION]...\n"
    "Runs the program on a virtual machine (a virtual clock, keys from a script) and shows\n"
    "its screen at virtual times MS (milliseconds from the start, at most 1000000000000).\n"
    "  --keys MS:KEYS       press KEYS at MS: characters as typed (UTF-8), {N} for the byte\n"
    "                       N (0-255), {break} for Ctrl-Break, {pause} for the Pause key,\n"
    "                       {close} for closing the window\n"
    "  --text MS            print the text screen at MS\n"
    "  --png MS:FILE        write what is shown at MS as a PNG file\n"
    "  --gif FROM-TO:FILE   write what is shown from FROM to TO as an animated GIF\n"
    "  --time HH:MM:SS.hh   the time of day at the start (default 12:00:00.00)\n"
    "  --until MS           end the run at MS (default: a minute after the last time named)\n"
    "  --no-graphics        run on a machine without graphics\n"
    "  --data-dir DIR       look for the driver and font files in DIR after the current\n"
    "                       directory (default: the program's own data directory)\n"
    "  --no-data-dir        look for them in the current directory only\n"
    "  --help               show this text\n"
    "  --version            show the version and the licence\n"
    "Exit code: 0 when all that was asked for was made, 1 when something was not (a file\n"
    "that cannot be written, a moment after the program's end), 2 for a wrong command line.\n";

// Without --until the run ends this long after the last moment named.
constexpr std::uint64_t kRunOnMs = 60000;

// What is wrong with the command line; reading stops at the first fault.
struct Fault {
  std::string why;
};

[[noreturn]] void fault(std::string why) { throw Fault{std::move(why)}; }

// A decimal number of digits only (no sign, no spaces) up to `max`; none otherwise.
std::optional<std::uint64_t> parse_number(std::string_view s, std::uint64_t max) {
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (v > (max - digit) / 10) return std::nullopt;
    v = v * 10 + digit;
  }
  return v;
}

std::uint64_t parse_ms(std::string_view s) {
  if (const auto v = parse_number(s, kReplayMaxMs)) return *v;
  if (!s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos) {
    fault("time out of range: " + std::string(s) + " (at most " + std::to_string(kReplayMaxMs) +
          " ms)");
  }
  fault("not a time in milliseconds: " + std::string(s));
}

// MS:VALUE.
std::pair<std::uint64_t, std::string> split_at(std::string_view arg) {
  const auto colon = arg.find(':');
  if (colon == std::string_view::npos) fault("expected MS:VALUE, got " + std::string(arg));
  return {parse_ms(arg.substr(0, colon)), std::string(arg.substr(colon + 1))};
}

TimeOfDay parse_time(std::string_view s) {
  const auto bad = [&]() {
    fault("not a time of day: " + std::string(s) + " (HH:MM:SS or HH:MM:SS.hh)");
  };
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
    const auto v = parse_number(parts[i], kLimits[i]);
    if (!v || parts[i].size() > 2) bad();
    fields[i] = static_cast<std::uint16_t>(*v);
  }
  return {fields[0], fields[1], fields[2], fields[3]};
}

// FROM-TO:FILE of --gif.
ReplayOutput parse_gif(std::string_view arg, std::string_view v) {
  const auto colon = v.find(':');
  const auto dash = v.find('-');
  if (colon == std::string_view::npos || dash == std::string_view::npos || dash > colon) {
    fault("expected FROM-TO:FILE, got " + std::string(v));
  }
  const std::uint64_t from = parse_ms(v.substr(0, dash));
  const std::uint64_t to = parse_ms(v.substr(dash + 1, colon - dash - 1));
  if (to <= from) fault("a GIF must end after it starts: " + std::string(v));
  if (colon + 1 == v.size()) fault(std::string(arg) + " needs a file name: " + std::string(v));
  return {ReplayOutput::Kind::gif, from, to, std::string(v.substr(colon + 1))};
}

// The keys of one --keys: each character typed (its code page 866 byte), {N} the byte N,
// {break} Ctrl-Break, {pause} the Pause key, {close} the window closed.
void add_keys(std::vector<ScriptedKey>& script, std::uint64_t at, const std::string& keys) {
  std::size_t pos = 0;
  while (pos < keys.size()) {
    if (keys[pos] == '{') {
      const auto close = keys.find('}', pos);
      if (close == std::string::npos) fault("unclosed { in keys: " + keys);
      const std::string name = keys.substr(pos + 1, close - pos - 1);
      if (name == "break") {
        script.push_back({at, ScriptedKey::Kind::ctrl_break, {}});
      } else if (name == "close") {
        script.push_back({at, ScriptedKey::Kind::close, {}});
      } else if (name == "pause") {
        script.push_back({at, ScriptedKey::Kind::pause, {}});
      } else if (const auto v = parse_number(name, 255)) {
        script.push_back({at, ScriptedKey::Kind::typed, std::string(1, static_cast<char>(*v))});
      } else {
        fault("not a key byte: {" + name + "} (a number from 0 to 255, break, pause or close)");
      }
      pos = close + 1;
      continue;
    }
    const std::size_t start = pos;
    cp866::next_utf8(keys, pos);
    script.push_back(
        {at, ScriptedKey::Kind::typed, cp866::from_utf8(keys.substr(start, pos - start))});
  }
}

}  // namespace

ReplayCommand parse_replay_command(std::span<const std::string_view> args,
                                   const std::string& data_directory) {
  ReplayCommand command;
  ReplayPlan& plan = command.plan;
  plan.data_directory = data_directory;
  std::optional<std::uint64_t> until;
  std::vector<std::pair<std::uint64_t, std::string>> keys;
  try {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string_view arg = args[i];
      const auto value = [&]() -> std::string_view {
        if (i + 1 >= args.size()) fault(std::string(arg) + " needs a value");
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
        plan.data_directory = value();
      } else if (arg == "--no-data-dir") {
        plan.data_directory.clear();
      } else if (arg == "--time") {
        plan.start_time = parse_time(value());
      } else if (arg == "--until") {
        until = parse_ms(value());
      } else if (arg == "--keys") {
        keys.push_back(split_at(value()));
      } else if (arg == "--text") {
        plan.outputs.push_back({ReplayOutput::Kind::text, parse_ms(value()), 0, ""});
      } else if (arg == "--png") {
        const std::string_view v = value();
        auto [at, file] = split_at(v);
        if (file.empty()) fault(std::string(arg) + " needs a file name: " + std::string(v));
        plan.outputs.push_back({ReplayOutput::Kind::png, at, at, std::move(file)});
      } else if (arg == "--gif") {
        plan.outputs.push_back(parse_gif(arg, value()));
      } else {
        fault("unknown argument " + std::string(arg));
      }
    }
    for (const auto& [at, k] : keys) add_keys(plan.keys, at, k);
  } catch (const Fault& f) {
    command.action = ReplayCommand::Action::error;
    command.error = f.why;
    return command;
  }
  std::uint64_t last = 0;
  for (const auto& [at, k] : keys) last = std::max(last, at);
  for (const ReplayOutput& out : plan.outputs) last = std::max({last, out.at, out.to});
  plan.end_ms = until.value_or(last + kRunOnMs);
  return command;
}

std::string_view replay_usage() { return kUsage; }

}  // namespace glk
