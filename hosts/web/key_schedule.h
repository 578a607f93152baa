// Keys to type at moments after the program starts, written as the replay tool takes them:
// "MS:KEYS[,MS:KEYS...]", KEYS being characters (UTF-8, typed as code page 866 bytes),
// {N} for the byte N (0-255) and {break} for Ctrl-Break. A page's link carries them in
// `?keys=`, so that a lesson can open the program at a chosen screen; the page also writes
// the keys typed so far in the same form, for a link that types them again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glk {

struct ScheduledKey {
  std::uint64_t at_ms = 0;  // from the program's start
  bool ctrl_break = false;
  std::uint8_t byte = 0;  // the key's byte, unless Ctrl-Break
  bool operator==(const ScheduledKey&) const = default;
};

struct KeySchedule {
  std::vector<ScheduledKey> keys;  // in the order written (times need not rise)
  std::string error;               // why the text was refused; empty when it was not
};

// At most this many keys, and times up to this many milliseconds (a day), are taken.
inline constexpr std::size_t kMaxScheduledKeys = 4096;
inline constexpr std::uint64_t kMaxScheduleMs = 86'400'000;

// Reads a schedule; a text that is not one gives no keys and says why.
KeySchedule parse_key_schedule(std::string_view text);

// Writes `keys` so that `parse_key_schedule` reads them back: keys of one moment together,
// characters that would end an item (',', '{', '}') and bytes that are not printable as
// {N}.
std::string format_key_schedule(const std::vector<ScheduledKey>& keys);

}  // namespace glk
