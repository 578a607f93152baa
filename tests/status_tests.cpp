// What the program tells the host's chrome, and the Pause key, on the virtual host.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/kit/status_text.h"
#include "settings/settings.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

using testing::run;
using testing::ScratchDirectory;

std::vector<Activity> activities(const VirtualHost& host) {
  std::vector<Activity> out;
  for (const auto& e : host.statuses()) {
    if (!e.status.paused && (out.empty() || out.back() != e.status.activity)) {
      out.push_back(e.status.activity);
    }
  }
  return out;
}

TEST(Status, EachScreenSaysWhatItIs) {
  using A = Activity;
  struct Case {
    const char* keys;  // one key a second from 500 ms on
    std::vector<Activity> expected;
  };
  const Case cases[] = {
      {"7x", {A::menu, A::random_text, A::menu}},
      {"8x", {A::menu, A::saucer, A::menu}},
      {"9x", {A::menu, A::zoom, A::menu}},
      {"h x", {A::menu, A::help, A::hidden_zoom, A::menu}},
      {"hx", {A::menu, A::help, A::menu}},
      {"qn", {A::menu, A::exit_question, A::menu}},
      {"aa", {A::menu, A::error_screen, A::menu}},
      {"1z\rx", {A::menu, A::word_entry, A::word_animation, A::menu}},
      {"52\033", {A::menu, A::font_entry, A::word_entry, A::menu}},
      {"6x", {A::menu, A::word_animation, A::menu}},
  };
  for (const Case& c : cases) {
    VirtualHost host;
    std::uint64_t at = 500;
    for (const char* k = c.keys; *k != '\0'; ++k, at += 20000) host.add_key(at, *k);
    host.set_end(at + 20000);
    run(host);
    EXPECT_EQ(activities(host), c.expected) << c.keys;
  }
}

TEST(Status, SpeaksTheProgramsLanguageAndNamesAFailedGraphicsOpening) {
  ScratchDirectory empty("status_no_driver");  // no driver file here
  VirtualHost host;
  host.add_key(500, 'e');
  host.add_key(2500, '7');
  host.add_key(5000, 'x');
  host.set_end(8000);
  run(host);
  std::vector<Status> seen;
  for (const auto& e : host.statuses()) seen.push_back(e.status);
  const std::vector<Status> expected = {{Activity::menu, 0, false},
                                        {Activity::menu, 1, false},
                                        {Activity::random_text, 1, false},
                                        {Activity::graphics_failure, 1, false},
                                        {Activity::menu, 1, false}};
  EXPECT_EQ(seen, expected);
}

TEST(Status, WordsInBothLanguages) {
  EXPECT_EQ(status_text({Activity::random_text, 0, false}),
            "Ещё один пример: первая надпись через 17\u00a0с; любая клавиша\u00a0— возврат в меню "
            "(в конце кадра)");
  EXPECT_EQ(status_text({Activity::random_text, 1, true}).rfind("Paused", 0), 0u);
  EXPECT_EQ(status_text({Activity::menu, 0, true}).rfind("Пауза", 0), 0u);
  // Fast-forward's mark comes first, before a pause's words, and the rest stays as it was.
  EXPECT_EQ(status_text({Activity::random_text, 1, true}, true),
            "»\u00a0" + status_text({Activity::random_text, 1, true}));
  EXPECT_EQ(status_title({Activity::menu, 0, false}, true),
            "Glimmerletterkite — »\u00a0" + status_text({Activity::menu, 0, false}));
  for (int a = 0; a <= static_cast<int>(Activity::graphics_failure); ++a) {
    for (std::int16_t language : {0, 1}) {
      EXPECT_FALSE(status_text({static_cast<Activity>(a), language, false}).empty()) << a;
    }
  }
}

// The word animation with sound on: a 1000 Hz tone in the first 700 ms of every frame.
VirtualHost word_animation_run(std::optional<std::uint64_t> pause_at,
                               std::optional<std::uint64_t> resume_at) {
  VirtualHost host;
  host.add_key(500, '0');
  host.add_key(700, '6');  // read at once after the sound key: the animation starts
  if (pause_at) host.add_pause(*pause_at);
  if (resume_at) host.add_key(*resume_at, 'z');
  host.add_key(30000, 'x');
  host.set_end(60000);
  run(host);
  return host;
}

TEST(PauseKey, HoldsTheProgramUntilTheNextKeyWhichItSwallows) {
  const VirtualHost plain = word_animation_run(std::nullopt, std::nullopt);
  // Pause 300 ms into a frame's pause, held for 5 s.
  const std::uint64_t pause_at = plain.tones_since(0).at(4).at_ms + 300;
  const std::uint64_t held = 5000;
  const VirtualHost paused = word_animation_run(pause_at, pause_at + held);
  const auto before = plain.tones_since(0);
  const auto after = paused.tones_since(0);
  ASSERT_GT(before.size(), 8u);
  // "z" did not end the screen, it was swallowed: the frames went on until "x".
  ASSERT_GT(after.back().at_ms, 29000u);
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    const std::uint64_t shift = before[i].at_ms > pause_at ? held : 0;
    if (before[i].at_ms + shift > 29000) break;  // "x" ends the runs at different frames
    EXPECT_EQ(after[i].at_ms, before[i].at_ms + shift) << i;
    EXPECT_EQ(after[i].what, before[i].what) << i;
  }
  // The chrome says "paused" from the Pause key to the key that ends the hold.
  std::vector<std::uint64_t> held_from, held_until;
  for (const auto& e : paused.statuses()) {
    (e.status.paused ? held_from : held_until).push_back(e.at_ms);
  }
  ASSERT_EQ(held_from.size(), 1u);
  EXPECT_EQ(held_from[0], pause_at);
  EXPECT_NE(std::find(held_until.begin(), held_until.end(), pause_at + held), held_until.end());
}

TEST(PauseKey, CtrlBreakEndsTheHoldAndTheProgram) {
  VirtualHost host;
  host.add_pause(1500);
  host.add_break(4000);
  const auto result = run(host);
  EXPECT_EQ(result.exit_code, 255);
}

TEST(PauseKey, KeysWaitingBeforeTheHoldAreKeptForAfterIt) {
  VirtualHost host;
  host.add_key(500, '1');
  host.add_keys(1500, "ab");  // typed into the word entry
  host.add_pause(1500);       // after them, at the same moment
  host.add_key(3000, 'c');    // ends the hold, swallowed
  host.add_keys(4000, "d\r");
  host.set_end(6000);
  run(host);
  EXPECT_EQ(settings().display_word.view(), "abd");
}

}  // namespace
}  // namespace glk
