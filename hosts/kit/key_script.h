// Keys to press at moments after the program starts, written as text: the replay tool's
// `--keys MS:KEYS` and a web page's link (`?keys=MS:KEYS[,MS:KEYS...]`) both take it, and
// the page writes the keys typed so far in it.
//
// KEYS is characters as typed (UTF-8, each its code page 866 byte), {N} the byte N (0-255),
// {break} Ctrl-Break, {pause} the Pause key and {close} the window (the terminal, the page)
// closed. MS is milliseconds from the program's start, digits only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/kit/messages.h"

namespace glk {

// One key of a script, pressed `at` ms after the program's start.
struct ScriptedKey {
  enum class Kind { typed, ctrl_break, pause, close };
  std::uint64_t at = 0;
  Kind kind = Kind::typed;
  std::string bytes;  // typed: the key's code page 866 byte
  bool operator==(const ScriptedKey&) const = default;
};

// A decimal number of digits only (no sign, no spaces) up to `max`; none otherwise.
std::optional<std::uint64_t> parse_decimal(std::string_view text, std::uint64_t max);

// The faults below are told in the words of `say` (hosts/kit/messages.h).

// Reads a moment MS of at most `max_ms`; on a fault, none, and `error` says why.
std::optional<std::uint64_t> read_script_ms(std::string_view text, std::uint64_t max_ms,
                                            const Messages& say, std::string& error);

// Reads KEYS, pressed at `at`, onto the end of `keys`; the fault's words, or none. At most
// `max_keys` keys are taken in all.
std::optional<std::string> read_script_keys(std::string_view text, std::uint64_t at,
                                            std::vector<ScriptedKey>& keys, const Messages& say,
                                            std::size_t max_keys = SIZE_MAX);

// A schedule: "MS:KEYS[,MS:KEYS...]", in the order written (times need not rise).
struct KeySchedule {
  std::vector<ScriptedKey> keys;
  std::string error;  // why the text was refused (then there are no keys); empty when it was not
};

// A link's schedule takes at most this many keys, and moments up to a day.
inline constexpr std::size_t kMaxScheduledKeys = 4096;
inline constexpr std::uint64_t kMaxScheduleMs = 86'400'000;

KeySchedule parse_key_schedule(std::string_view text, const Messages& say,
                               std::uint64_t max_ms = kMaxScheduleMs,
                               std::size_t max_keys = kMaxScheduledKeys);

// Writes `keys` so that `parse_key_schedule` reads them back: the keys of one moment
// together, and as {N} the bytes that are not printable and the characters that would end an
// item (',', '{', '}').
std::string format_key_schedule(const std::vector<ScriptedKey>& keys);

}  // namespace glk
