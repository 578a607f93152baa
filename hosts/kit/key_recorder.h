// What the user pressed, kept as a key script that presses it again (the web page's link
// of the keys typed so far). The keyboard decides what counts: `RecordingKeyboard` hands
// everything to it and records only what it took. A key the keyboard swallowed to end a
// hold by Pause is left out, and so is the hold itself and its time: the following keys'
// moments are the program's own, so that they come at the same points of the program when
// pressed again. A hold still on is written as {pause}, which holds the program again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/kit/key_script.h"
#include "platform/host.h"

namespace glk {

class KeyRecorder {
 public:
  explicit KeyRecorder(std::size_t max_keys = kMaxScheduledKeys) : max_keys_(max_keys) {}

  // Forgets what was recorded; `now_ms` is the program's moment 0 from now on.
  void start(std::uint64_t now_ms);
  // The keys recorded, in order, with {pause} last while a hold is on.
  std::vector<ScriptedKey> keys() const;
  // Whether `keys` changed since this was last called.
  bool take_changed() { return std::exchange(changed_, false); }

 private:
  friend class RecordingKeyboard;
  // The program's moment at `now_ms`: time since the start, the holds' time left out.
  std::uint64_t moment(std::uint64_t now_ms) const;
  void record(ScriptedKey key);
  void hold_began(std::uint64_t now_ms);
  void hold_ended(std::uint64_t now_ms);

  std::size_t max_keys_;
  std::uint64_t started_ms_ = 0;
  std::uint64_t held_ms_ = 0;                   // the holds' time since the start
  std::optional<std::uint64_t> held_since_ms_;  // while a hold is on
  std::vector<ScriptedKey> keys_;
  bool changed_ = false;
};

// A keyboard that hands everything to `keyboard` and tells `recorder` what it took; `clock`
// tells the time of each.
class RecordingKeyboard final : public KeyboardInput {
 public:
  RecordingKeyboard(KeyboardInput& keyboard, KeyRecorder& recorder, Host& clock)
      : keyboard_(keyboard), recorder_(recorder), clock_(clock) {}

  Press press(std::string_view key) override;
  void press_break() override;
  void press_pause() override;
  void request_quit() override { keyboard_.request_quit(); }
  bool has_input() const override { return keyboard_.has_input(); }
  bool quit_requested() const override { return keyboard_.quit_requested(); }
  bool paused() const override { return keyboard_.paused(); }
  bool pause_changed() const override { return keyboard_.pause_changed(); }
  bool full() const override { return keyboard_.full(); }

 private:
  KeyboardInput& keyboard_;
  KeyRecorder& recorder_;
  Host& clock_;
};

}  // namespace glk
