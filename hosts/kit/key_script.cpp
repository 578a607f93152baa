/*
 * Turns key scripts into lists of keys and back. `parse_key_schedule` cuts the text at commas and
 * each item at its first colon, has `read_script_ms` check the moment and lets `read_script_keys`
 * append the keys; the first fault ends the reading and leaves only an error.
 * `format_key_schedule` goes the other way. Both directions use `kNamedKeys`, so a name that is
 * written can be read again.
 */
#include "hosts/kit/key_script.h"

#include "platform/cp866.h"

namespace glk {
namespace {

struct Named {
  std::string_view name;
  ScriptedKey::Kind kind;
};
// A new kind in `ScriptedKey::Kind` needs a row here: without one its name is refused in a script
// and `format_key_schedule` writes nothing for it.
constexpr Named kNamedKeys[] = {{"break", ScriptedKey::Kind::ctrl_break},
                                {"pause", ScriptedKey::Kind::pause},
                                {"close", ScriptedKey::Kind::close}};

}  // namespace

std::optional<std::uint64_t> parse_decimal(std::string_view text, std::uint64_t max) {
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so that `v` does not overflow. With `max` 255 and `v` 25, a 5
    // passes, (255 - 5) / 10 being 25, and a 6 fails, 249 / 10 being 24.
    if (v > (max - digit) / 10) return std::nullopt;
    v = v * 10 + digit;
  }
  return v;
}

std::optional<std::uint64_t> read_script_ms(std::string_view text, std::uint64_t max_ms,
                                            const Messages& say, std::string& error) {
  if (const auto v = parse_decimal(text, max_ms)) return v;
  // Digits alone that were still refused mean a number too big; anything else, empty text too, is
  // no number.
  const bool digits =
      !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  error = digits ? glk::fill(say.time_out_of_range, text, std::to_string(max_ms))
                 : glk::fill(say.not_milliseconds, text);
  return std::nullopt;
}

std::optional<std::string> read_script_keys(std::string_view text, std::uint64_t at,
                                            std::vector<ScriptedKey>& keys, const Messages& say,
                                            std::size_t max_keys) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // `keys` still holds what earlier items gave, so the limit is for the whole schedule.
    if (keys.size() >= max_keys) return glk::fill(say.too_many_keys, std::to_string(max_keys));
    if (text[pos] == '{') {
      const std::size_t close = text.find('}', pos);
      if (close == std::string_view::npos) return glk::fill(say.unclosed_brace, text);
      const std::string_view name = text.substr(pos + 1, close - pos - 1);
      pos = close + 1;
      // Numbers are tried before names, and leading zeros are allowed: {065} is byte 65.
      if (const auto byte = parse_decimal(name, 255)) {
        keys.push_back({at, ScriptedKey::Kind::typed, std::string(1, static_cast<char>(*byte))});
        continue;
      }
      bool known = false;
      for (const Named& named : kNamedKeys) {
        if (name != named.name) continue;
        keys.push_back({at, named.kind, {}});
        known = true;
      }
      if (!known) return glk::fill(say.not_key_byte, name);
      continue;
    }
    const std::size_t start = pos;
    cp866::next_utf8(text, pos);
    keys.push_back(
        {at, ScriptedKey::Kind::typed, cp866::from_utf8(text.substr(start, pos - start))});
  }
  return std::nullopt;
}

KeySchedule parse_key_schedule(std::string_view text, const Messages& say, std::uint64_t max_ms,
                               std::size_t max_keys) {
  KeySchedule schedule;
  const auto refused = [&](std::string why) {
    schedule.keys.clear();
    schedule.error = std::move(why);
    return schedule;
  };
  std::size_t start = 0;
  // With `<=` the empty item after a last comma is read too, and empty text is one empty item:
  // having no colon, both are refused.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) return refused(glk::fill(say.expected_ms_value, item));
    std::string error;
    const auto at = read_script_ms(item.substr(0, colon), max_ms, say, error);
    if (!at) return refused(error);
    if (auto fault = read_script_keys(item.substr(colon + 1), *at, schedule.keys, say, max_keys)) {
      return refused(*fault);
    }
    start = end + 1;
  }
  return schedule;
}

std::string format_key_schedule(const std::vector<ScriptedKey>& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const ScriptedKey& key = keys[i];
    // Only neighbours share a moment's prefix. An a at 5, Pause at 5 and a comma at 9 give
    // 5:a{pause},9:{44}.
    if (i == 0 || key.at != keys[i - 1].at) {
      if (i != 0) out += ',';
      out += std::to_string(key.at) + ':';
    }
    if (key.kind != ScriptedKey::Kind::typed) {
      for (const Named& named : kNamedKeys) {
        if (named.kind == key.kind) out += '{' + std::string(named.name) + '}';
      }
      continue;
    }
    for (const char byte : key.bytes) {
      // Where char is signed, bytes from 0x80 up are negative: uncast, they would fail the tests
      // below and be written with a minus.
      const auto value = static_cast<std::uint8_t>(byte);
      const bool plain =
          (value >= 0x20 && value < 0x7F && byte != ',' && byte != '{' && byte != '}') ||
          value >= 0x80;
      // Code page 866 letters go as UTF-8, but only those that come back as the same byte.
      const std::string utf8 = plain ? cp866::to_utf8(std::string_view(&byte, 1)) : std::string();
      if (plain && cp866::from_utf8(utf8) == std::string_view(&byte, 1)) {
        out += utf8;
      } else {
        out += '{' + std::to_string(value) + '}';
      }
    }
  }
  return out;
}

}  // namespace glk
