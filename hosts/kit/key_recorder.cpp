/*
 * Stamps each key with the time since the start, less the time spent on hold. `RecordingKeyboard`
 * passes every press to the keyboard it wraps first, then records by what that keyboard made of
 * it.
 */
#include "hosts/kit/key_recorder.h"

#include <utility>

namespace glk {

void KeyRecorder::start(std::uint64_t now_ms) {
  started_ms_ = now_ms;
  held_ms_ = 0;
  held_since_ms_.reset();
  changed_ = changed_ || !keys_.empty();
  keys_.clear();
}

std::vector<ScriptedKey> KeyRecorder::keys() const {
  std::vector<ScriptedKey> keys = keys_;
  // A hold still open shows as a closing pause in the copy only; `keys_` gets no entry for it, so
  // a hold that ends leaves just its length in `held_ms_`.
  if (held_since_ms_ && keys.size() < max_keys_) {
    keys.push_back({moment(*held_since_ms_), ScriptedKey::Kind::pause, {}});
  }
  return keys;
}

// Started at 1000 and held since 3000, a call at 5000 gives 4000 - 2000 = 2000, the moment the
// hold began.
std::uint64_t KeyRecorder::moment(std::uint64_t now_ms) const {
  // A hold still on counts up to `now_ms`: its time is left out as well.
  const std::uint64_t held =
      held_ms_ + (held_since_ms_ && now_ms > *held_since_ms_ ? now_ms - *held_since_ms_ : 0);
  const std::uint64_t ran = now_ms > started_ms_ ? now_ms - started_ms_ : 0;
  return ran > held ? ran - held : 0;
}

void KeyRecorder::record(ScriptedKey key) {
  // Once full, the list keeps its earliest keys and drops later ones.
  if (keys_.size() >= max_keys_) return;
  keys_.push_back(std::move(key));
  changed_ = true;
}

void KeyRecorder::hold_began(std::uint64_t now_ms) {
  held_since_ms_ = now_ms;
  changed_ = true;
}

void KeyRecorder::hold_ended(std::uint64_t now_ms) {
  if (!held_since_ms_) return;
  if (now_ms > *held_since_ms_) held_ms_ += now_ms - *held_since_ms_;
  held_since_ms_.reset();
  changed_ = true;
}

KeyboardInput::Press RecordingKeyboard::press(std::string_view key) {
  const std::uint64_t now = clock_.now_ms();
  const Press press = keyboard_.press(key);
  switch (press) {
    case Press::taken:
      // A key script has a key a byte: an extended key is its two bytes.
      for (const char byte : key) {
        recorder_.record({recorder_.moment(now), ScriptedKey::Kind::typed, std::string(1, byte)});
      }
      break;
    case Press::swallowed: recorder_.hold_ended(now); break;
    case Press::dropped: break;
  }
  return press;
}

void RecordingKeyboard::press_break() {
  const std::uint64_t now = clock_.now_ms();
  keyboard_.press_break();
  if (!keyboard_.paused()) recorder_.hold_ended(now);
  recorder_.record({recorder_.moment(now), ScriptedKey::Kind::ctrl_break, {}});
}

void RecordingKeyboard::press_pause() {
  // Only the change into pause starts a hold; starting it again while paused would lose the time
  // already held.
  const bool was_paused = keyboard_.paused();
  keyboard_.press_pause();
  if (!was_paused && keyboard_.paused()) recorder_.hold_began(clock_.now_ms());
}

}  // namespace glk
