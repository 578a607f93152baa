#include <gtest/gtest.h>

#include <string>

#include "hosts/kit/key_recorder.h"
#include "hosts/virtual/virtual_host.h"
#include "platform/keyboard.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

// Puts a key script on `host`'s clock: the typed keys of one moment together, as one
// pressing of them (the byte 0 and the byte after it are one extended key).
void add_script(VirtualHost& host, const std::string& script) {
  const KeySchedule schedule = parse_key_schedule(script, messages(Language::english));
  ASSERT_EQ(schedule.error, "") << script;
  for (std::size_t i = 0; i < schedule.keys.size(); ++i) {
    const ScriptedKey& key = schedule.keys[i];
    switch (key.kind) {
      case ScriptedKey::Kind::typed: {
        std::string bytes = key.bytes;
        while (i + 1 < schedule.keys.size() && schedule.keys[i + 1].at == key.at &&
               schedule.keys[i + 1].kind == ScriptedKey::Kind::typed) {
          bytes += schedule.keys[++i].bytes;
        }
        host.add_keys(key.at, bytes);
        break;
      }
      case ScriptedKey::Kind::ctrl_break: host.add_break(key.at); break;
      case ScriptedKey::Kind::pause: host.add_pause(key.at); break;
      case ScriptedKey::Kind::close: host.add_close(key.at); break;
    }
  }
}

TEST(KeyRecorder, RecordsWhatTheKeyboardTookAtTheProgramsMoments) {
  std::string sixteen_keys;  // at moments of their own: the sixteenth finds the buffer full
  for (int i = 0; i < 16; ++i) sixteen_keys += (i ? "," : "") + std::to_string(1000 + i) + ":k";
  std::string fifteen_keys;
  for (int i = 0; i < 15; ++i) fifteen_keys += (i ? "," : "") + std::to_string(1000 + i) + ":k";
  const struct {
    std::string script;
    std::uint64_t until;
    std::string recorded;
  } cases[] = {
      // The key that ends the hold is swallowed, and the hold's 3 s are left out.
      {"1000:a,2000:{pause},5000:x,6000:b", 8000, "1000:a,3000:b"},
      // Ctrl-Break ends a hold and is kept.
      {"1000:{pause},1500:{break},2000:c", 3000, "1000:{break},1500:c"},
      // A hold still on is written as the Pause that began it; a second Pause adds nothing.
      {"1000:a,2000:{pause},2500:{pause}", 9000, "1000:a,2000:{pause}"},
      // An extended key is swallowed whole.
      {"1000:{pause},3000:{0}{72},4000:q", 5000, "2000:q"},
      {"1000:{0}{59}", 2000, "1000:{0};"},
      {sixteen_keys, 2000, fifteen_keys},
  };
  for (const auto& c : cases) {
    VirtualHost host;
    Keyboard keyboard(host);
    KeyRecorder recorder;
    recorder.start(0);
    RecordingKeyboard recording(keyboard, recorder, host);
    add_script(host, c.script);
    host.set_end(c.until);
    try {
      for (;;) {
        host.wait(std::nullopt, false, recording);
        keyboard.take_pause_change();
      }
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(format_key_schedule(recorder.keys()), c.recorded) << c.script;
  }
}

// A virtual host whose waits hand keys through a recording keyboard, as the web page's do.
class RecordingHost final : public VirtualHost {
 public:
  RecordingHost() { recorder.start(0); }
  void wait(std::optional<std::uint64_t> deadline_ms, bool until_input,
            KeyboardInput& keyboard) override {
    RecordingKeyboard recording(keyboard, recorder, *this);
    VirtualHost::wait(deadline_ms, until_input, recording);
  }
  KeyRecorder recorder;
};

// The text screen without the clock's row, which runs on during a hold.
std::string screen_but_clock(const TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    if (row != 24) text += testing::cells(screen, 1, row, kColumns) + "\n";
  }
  return text;
}

TEST(KeyRecorder, WhatItRecordedTakesTheProgramToTheSameScreen) {
  // The ready example, held by Pause for 4 s (the key that ends the hold is swallowed),
  // ended by a key; then the sound switched on and the exit question asked.
  RecordingHost first;
  add_script(first, "500:6,3000:{pause},7000:x,9000:y,10000:0,11000:q");
  first.set_end(12000);
  testing::run(first);
  const std::string recorded = format_key_schedule(first.recorder.keys());
  EXPECT_EQ(recorded, "500:6,5000:y,6000:0,7000:q");

  VirtualHost again;
  add_script(again, recorded);
  again.set_end(8000);
  testing::run(again);
  EXPECT_EQ(screen_but_clock(again.text()), screen_but_clock(first.text()));
}

}  // namespace
}  // namespace glk
