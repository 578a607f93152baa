/*
 * Runs a program on a scripted clock. The `add_` calls file events by virtual time in a multimap,
 * and none of them takes effect until the program calls `wait`. There `deliver` moves what is due
 * into the typing queue and on to the keyboard, while `advance_to` moves the clock and runs the
 * watches it passes. Pictures are stored and sounds logged at `now_`, so output takes no virtual
 * time. Events of one moment keep the order they were added in, which the multimap guarantees.
 */
#include "hosts/virtual/virtual_host.h"

#include <algorithm>

namespace glk {

void VirtualHost::add_keys(std::uint64_t at_ms, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A 0 byte takes the byte after it along: the bytes 0, 'H', 'a' become two events, {0, 'H'}
    // and {'a'}. A 0 at the very end has no partner and goes alone.
    const std::size_t length = bytes[i] == '\0' && i + 1 < bytes.size() ? 2 : 1;
    script_.emplace(at_ms, Event{Event::key, std::string(bytes.substr(i, length))});
    i += length - 1;
  }
}

void VirtualHost::add_key(std::uint64_t at_ms, std::uint8_t byte) {
  script_.emplace(at_ms, Event{Event::key, std::string(1, static_cast<char>(byte))});
}

void VirtualHost::add_break(std::uint64_t at_ms) {
  script_.emplace(at_ms, Event{Event::ctrl_break, {}});
}

void VirtualHost::add_pause(std::uint64_t at_ms) {
  script_.emplace(at_ms, Event{Event::pause, {}});
}

void VirtualHost::add_close(std::uint64_t at_ms) {
  script_.emplace(at_ms, Event{Event::close, {}});
}

void VirtualHost::add_fast_forward(std::uint64_t at_ms, bool on) {
  script_.emplace(at_ms, Event{on ? Event::fast_on : Event::fast_off, {}});
}

void VirtualHost::watch_at(std::uint64_t at_ms, std::function<void(const VirtualHost&)> watch) {
  watches_.emplace(at_ms, std::move(watch));
}

std::vector<VirtualHost::SoundEvent> VirtualHost::tones_since(std::uint64_t from_ms) const {
  std::vector<SoundEvent> out;
  for (const SoundEvent& e : sounds_) {
    if (e.at_ms >= from_ms && e.what != Sound::bell) out.push_back(e);
  }
  return out;
}

void VirtualHost::show_text(const TextScreen& screen) {
  text_ = screen;
  showing_graphics_ = false;
  if (observer_) observer_(*this);
}

void VirtualHost::show_graphics(const Framebuffer& picture, const Palette& palette) {
  picture_ = picture;
  palette_ = palette;
  showing_graphics_ = true;
  ++pictures_shown_;
  if (observer_) observer_(*this);
}

TimeOfDay VirtualHost::time_of_day() {
  constexpr std::uint64_t kDay = 24ull * 3600 * 1000;
  const std::uint64_t start_ms =
      ((start_.hours * 60ull + start_.minutes) * 60ull + start_.seconds) * 1000ull +
      start_.hundredths * 10ull;
  // The remainder wraps at midnight: a start of 23:59:59.50 and 600 ms on the wall clock make
  // 86,400,100 ms, which comes out as 00:00:00.10.
  const std::uint64_t t = (start_ms + wall_ms()) % kDay;
  return TimeOfDay{
      static_cast<std::uint16_t>(t / 3600000), static_cast<std::uint16_t>(t / 60000 % 60),
      static_cast<std::uint16_t>(t / 1000 % 60), static_cast<std::uint16_t>(t / 10 % 100)};
}

void VirtualHost::advance_to(std::uint64_t t) {
  while (!watches_.empty() && watches_.begin()->first <= t) {
    // The watch leaves the map before it runs, so it can add others freely; one it sets at or
    // before `t` still runs in this loop. The `max` below keeps a watch set for a past moment from
    // turning the clock back.
    auto node = watches_.extract(watches_.begin());
    now_ = std::max(now_, node.key());
    node.mapped()(*this);
  }
  now_ = std::max(now_, t);
}

void VirtualHost::deliver(KeyboardInput& keyboard) {
  while (!script_.empty() && script_.begin()->first <= now_) {
    auto& [at, e] = *script_.begin();
    if (e.kind == Event::key) {
      // The first key of a moment is pressed as it comes; the rest of the moment's keys
      // are typed as the buffer has room.
      if (last_key_at_ == at) {
        typing_.type(std::move(e.bytes));
      } else {
        typing_.press(std::move(e.bytes));
      }
      last_key_at_ = at;
    } else if (e.kind == Event::ctrl_break) {
      typing_.press_break();
    } else if (e.kind == Event::pause) {
      typing_.press_pause();
    } else if (e.kind == Event::fast_on || e.kind == Event::fast_off) {
      fast_.set(e.kind == Event::fast_on, fast_.real_us(now_ * 1000));
    } else {
      typing_.request_quit();
    }
    // Erased last, because `at` and `e` refer into this entry.
    script_.erase(script_.begin());
  }
  typing_.deliver(keyboard);
}

void VirtualHost::wait(std::optional<std::uint64_t> deadline_ms, bool until_input,
                       KeyboardInput& keyboard) {
  // Keys already due are handed over first, so a wait for input that is there returns without
  // moving the clock.
  deliver(keyboard);
  if ((until_input && keyboard.has_input()) || keyboard.quit_requested() ||
      keyboard.pause_changed()) {
    return;
  }
  // Every scripted event wakes the wait, so keys reach the keyboard at their own moments
  // (and a key beyond the buffer's 15 beeps then); keys held back for room wake nothing.
  std::optional<std::uint64_t> target = deadline_ms;
  // The map is in time order, so the first later entry is the next event. With a deadline of 500
  // and a key at 200 the wait ends at 200, and the caller must wait again for the rest.
  for (const auto& [at, event] : script_) {
    if (at > now_) {
      target = std::min(target.value_or(at), at);
      break;
    }
  }
  if (!target || *target > end_) {
    // The clock still goes to the end time before the throw, so that watches set up to then get
    // their turn.
    advance_to(end_);
    throw ScriptEnded{};
  }
  advance_to(*target);
  deliver(keyboard);
}

void VirtualHost::tone_on(unsigned hz) {
  sounds_.push_back({now_, Sound::tone_on, hz});
  tone_changes_.push_back({now_, hz});
  tone_sounding_ = true;
}

void VirtualHost::tone_off() {
  // The log records changes only: silencing a silent speaker is not an event.
  if (!tone_sounding_) return;
  sounds_.push_back({now_, Sound::tone_off, 0});
  tone_changes_.push_back({now_, 0});
  tone_sounding_ = false;
}

// A bell leaves `tone_sounding_` alone, so a tone that was on can still be logged as going off.
void VirtualHost::bell() {
  sounds_.push_back({now_, Sound::bell, 0});
  tone_changes_.push_back({now_, 0, true});
}

}  // namespace glk
