/*
 * Turns the text form of a key schedule into a list of keys and back. The parser takes the text
 * item by item, splits each into a time and its keys, and at the first fault drops what it has
 * read and returns only a reason. The writer puts neighbouring keys of one moment under one time
 * and falls back on {N} for a byte that would not read back as itself.
 */
#include "hosts/web/key_schedule.h"

#include "platform/cp866.h"

namespace glk {
namespace {

// A decimal number of digits only, at most `max`.
std::optional<std::uint64_t> number(std::string_view s, std::uint64_t max) {
  if (s.empty() || s.size() > 20) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so with the limits used here (255 and a day) a long number is
    // refused well before `v` could overflow.
    if (v > max) return std::nullopt;
  }
  return v;
}

KeySchedule refused(std::string why) { return {{}, std::move(why)}; }

}  // namespace

KeySchedule parse_key_schedule(std::string_view text) {
  KeySchedule schedule;
  std::size_t start = 0;
  // With `<=` the empty item after a last comma is looked at too, so "5:a," is refused, and so is
  // an empty text.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    // Only the first colon divides an item: "5:a:b" types a, a colon and b at 5 ms.
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) {
      return refused("expected MS:KEYS, got \"" + std::string(item) + "\"");
    }
    const auto at = number(item.substr(0, colon), kMaxScheduleMs);
    if (!at)
      return refused("not a time in milliseconds: \"" + std::string(item.substr(0, colon)) + "\"");
    const std::string_view keys = item.substr(colon + 1);
    std::size_t pos = 0;
    while (pos < keys.size()) {
      if (schedule.keys.size() >= kMaxScheduledKeys) {
        return refused("more than " + std::to_string(kMaxScheduledKeys) + " keys");
      }
      if (keys[pos] == '{') {
        const std::size_t close = keys.find('}', pos);
        if (close == std::string_view::npos)
          return refused("unclosed { in \"" + std::string(keys) + "\"");
        const std::string_view name = keys.substr(pos + 1, close - pos - 1);
        if (name == "break") {
          schedule.keys.push_back({*at, true, 0});
        } else if (const auto byte = number(name, 255)) {
          schedule.keys.push_back({*at, false, static_cast<std::uint8_t>(*byte)});
        } else {
          return refused("not a key byte: {" + std::string(name) + "}");
        }
        pos = close + 1;
        continue;
      }
      const std::size_t from = pos;
      cp866::next_utf8(keys, pos);
      for (char byte : cp866::from_utf8(keys.substr(from, pos - from))) {
        schedule.keys.push_back({*at, false, static_cast<std::uint8_t>(byte)});
      }
    }
    start = end + 1;
  }
  return schedule;
}

std::string format_key_schedule(const std::vector<ScheduledKey>& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const ScheduledKey& key = keys[i];
    // The time is written only where it differs from the key before: a and b at 100 and byte 13 at
    // 250 give "100:ab,250:{13}".
    if (i == 0 || key.at_ms != keys[i - 1].at_ms) {
      if (i != 0) out += ',';
      out += std::to_string(key.at_ms) + ':';
    }
    if (key.ctrl_break) {
      out += "{break}";
      continue;
    }
    const char byte = static_cast<char>(key.byte);
    const bool plain =
        (key.byte >= 0x20 && key.byte < 0x7F && byte != ',' && byte != '{' && byte != '}') ||
        key.byte >= 0x80;
    // Code page 866 letters go as UTF-8, but only those that come back as the same byte.
    std::string utf8 = plain ? cp866::to_utf8(std::string_view(&byte, 1)) : std::string();
    if (plain && cp866::from_utf8(utf8) == std::string_view(&byte, 1)) {
      out += utf8;
    } else {
      out += '{' + std::to_string(key.byte) + '}';
    }
  }
  return out;
}

}  // namespace glk
