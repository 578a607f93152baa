// Font and word entry, graphics opening and closing, and the word animation.
#include <gtest/gtest.h>

#include <set>

#include "platform/console.h"
#include "platform/cp866.h"
#include "settings/settings.h"
#include "tests/support/image_compare.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

using testing::cells;
using testing::run;
using testing::ScratchDirectory;

TEST(FontEntry, KeysGiveFontNumbers) {
  struct Case {
    std::string keys;
    std::int16_t font_number;
    std::string word_after;  // the word screen's word once the script ends
  };
  // The number is the key's byte less 48, the code of '0', with no check of its range: ':' is 58
  // and gives 10, a space is 32 and gives -16, and byte 255 counts as unsigned and gives 207. Only
  // '1' waits for a second key: '0' makes it 10, while Enter or '5' leaves 1 and is used up, so
  // the word stays empty. A zero byte is a whole answer, -48, and the "Hi" after it goes to the
  // word.
  const Case cases[] = {
      {"0", 0, ""},
      {"2", 2, ""},
      {"9", 9, ""},
      {"10", 10, ""},
      {":", 10, ""},
      {"a", 49, ""},
      {" ", -16, ""},
      {"\x1b", -21, ""},
      {"1\r", 1, ""},
      {"15", 1, ""},
      {std::string("\0Hi", 3), -48, "Hi"},
      {"\xff", 207, ""},
  };
  for (const Case& c : cases) {
    VirtualHost host;
    // Menu key 5 opens the font question, which the keys at 2000 ms then answer.
    host.add_key(500, '5');
    host.add_keys(2000, c.keys);
    host.set_end(3000);
    const auto result = run(host);
    // No exit code means that the script's end stopped a program that was still running.
    EXPECT_FALSE(result.exit_code);
    EXPECT_EQ(settings().font_number, c.font_number) << c.keys;
    EXPECT_EQ(settings().display_word.view(), c.word_after) << c.keys;
    // The word screen is showing.
    EXPECT_EQ(cells(host.text(), 25, 12, 26), "Введите слово для вывода: ") << c.keys;
  }
}

TEST(FontEntry, OnlyTheOneIsEchoedWhileTheSecondKeyIsAwaited) {
  VirtualHost host;
  host.add_key(500, '5');
  host.add_key(2000, '1');
  host.set_end(3000);
  run(host);
  // The arguments are column, row and length: 34 characters from column 23 end at 56, so the
  // cursor stands at 57, just after the echoed 1.
  EXPECT_EQ(cells(host.text(), 23, 12, 34), "Введите номер шрифта от 0 до 10: 1");
  EXPECT_EQ(host.text().cursor_column, 57);

  VirtualHost english;
  english.add_key(500, 'e');
  english.add_key(2000, '5');
  english.add_key(4000, '7');
  // The 7 is set for 4000 ms, past this end, so the question is still waiting for its second key
  // when the screen is read.
  english.set_end(3500);
  run(english);
  EXPECT_EQ(cells(english.text(), 23, 12, 31), "Input number font`s (0..10) :  ");
  // Nothing is echoed for the 5: the prompt with its blank takes 30 cells from column 23, which
  // leaves the cursor at 53.
  EXPECT_EQ(english.text().cursor_column, 53);
}

using WordRun = testing::Snapshot;

// Opens the word entry with menu key 3, types `keys` 1500 ms later and takes the snapshot 500 ms
// after that. In Russian these moments are 500, 2000 and 2500 ms; in English the "e" comes first
// and moves the rest to 2000, 3500 and 4000. The word itself is left in settings(), where the
// tests read it.
WordRun type_word(const std::string& keys, bool english = false) {
  std::vector<testing::KeysAt> script;
  std::uint64_t at = 500;
  if (english) {
    script.push_back({at, "e"});
    at += 1500;
  }
  script.push_back({at, "3"});
  script.push_back({at + 1500, keys});
  return testing::snapshot_at(at + 2000, script);
}

TEST(WordEntry, TypedBytesAreShownAfterThePromptInBothLanguages) {
  const WordRun ru = type_word(cp866::from_utf8("Привет"));
  EXPECT_EQ(cells(ru.text, 25, 12, 32), "Введите слово для вывода: Привет");
  // Code page 866 has one byte for each letter, so the 26 cells of the prompt and six letters take
  // the cursor from 25 to 57.
  EXPECT_EQ(ru.text.cursor_column, 57);
  // Read before the next run, which puts its own word into settings().
  EXPECT_EQ(settings().display_word.view(), cp866::from_utf8("Привет"));
  const WordRun en = type_word("Hi", true);
  EXPECT_EQ(cells(en.text, 25, 12, 25), "Input word for output: Hi");
}

TEST(WordEntry, EnterStartsTheAnimationWithTheWholeWordShownFirst) {
  VirtualHost host;
  host.add_key(500, '3');
  host.add_keys(2000, "Windows\r");
  std::string console_row;
  // The picture shown is graphics by now, so the text is taken from the program's console, and
  // from inside the run. The watch and the end share one moment, and the watch still gets its
  // turn.
  host.watch_at(2500, [&](const VirtualHost&) {
    console_row = cells(active_console().screen(), 25, 12, 33);
  });
  host.set_end(2500);
  run(host);
  EXPECT_TRUE(host.showing_graphics());
  EXPECT_EQ(settings().display_word.view(), "Windows");
  // The text screen behind the graphics holds the whole word.
  EXPECT_EQ(console_row, "Введите слово для вывода: Windows");
}

TEST(WordEntry, EscGoesBackToTheMenuAndTheNextEntryStartsEmpty) {
  VirtualHost host;
  host.add_key(500, '1');
  host.add_keys(2000, "abc\x1b");
  TextScreen menu;
  // Copied at 2500 ms, because the second entry replaces the menu before the run ends.
  host.watch_at(2500, [&](const VirtualHost& h) { menu = h.text(); });
  host.add_key(3500, '1');
  host.add_keys(5000, "z");
  host.set_end(5500);
  run(host);
  // This "(0)" belongs to the menu, and the tests below take it as the sign that the menu is
  // showing.
  EXPECT_EQ(cells(menu, 19, 9, 3), "(0)");
  // "z" and not "abcz": the word given up with Esc leaves nothing behind.
  EXPECT_EQ(settings().display_word.view(), "z");
}

TEST(WordEntry, EnterFirstGivesAnEmptyWordAndFramesThatDrawNothing) {
  VirtualHost host;
  host.add_key(500, '0');  // sound on
  host.add_key(600, '3');
  host.add_key(2000, '\r');
  // Enter at 2000 ms starts the frames, so five of them last until 9000. Stopping 100 ms earlier
  // keeps the sixth from sounding its tone.
  host.set_end(2000 + 5 * 1400 - 100);
  run(host);
  EXPECT_TRUE(settings().display_word.empty());
  EXPECT_TRUE(host.showing_graphics());
  // Still one tone a frame.
  int tones = 0;
  // The comparison adds 1 for each tone that starts and 0 for each that stops.
  for (const auto& e : host.tones_since(2000)) tones += e.what == VirtualHost::Sound::tone_on;
  EXPECT_EQ(tones, 5);
}

TEST(WordEntry, KeepsTheFirst255BytesAndStillRedraws) {
  const std::string keys = std::string(260, 'w');
  const WordRun r = type_word(keys);
  // Of the 260 bytes typed the last five are dropped.
  EXPECT_EQ(settings().display_word.size(), 255u);
  // Without Enter the program is still at the word entry, however long the word.
  EXPECT_FALSE(r.graphics);
}

TEST(WordEntry, ControlBytesAreAppendedAndActWhenWrittenBack) {
  const WordRun r = type_word("ab\bc\tq");
  // The stored word keeps the backspace and the tab as bytes; they take effect only on the screen.
  EXPECT_EQ(settings().display_word.view(), "ab\bc\tq");
  // Backspace moved back over "b", so "c" replaced it.
  EXPECT_EQ(cells(r.text, 51, 12, 2), "ac");
  // The length is given because the word holds a zero byte, at which a plain literal would be cut.
  type_word(std::string("x\0\x48", 3));
  EXPECT_EQ(settings().display_word.view(), std::string("x\0\x48", 3));
}

// The word animation from menu key 6 at 500 ms: it starts at 1000 ms; frame n's word is on
// the screen from 1000 + 1400 (n - 1) + 700 to 1000 + 1400 n.
constexpr std::uint64_t kStart = 1000;
// Frame 1's word is up from 1700 ms and frame 3's from 4500. The 1400ull makes the product 64 bits
// wide.
std::uint64_t word_shown(int frame) { return kStart + 1400ull * (frame - 1) + 700; }

// Three stretches make a cycle of 361 frames. Both coordinates grow by 2 a frame up to (358, 358)
// at frame 179; then x falls while y still grows, for frames 180 and 181. Frame 182 jumps to (400,
// 0) and moves down and left, so frame 300, 118 steps on, is at (400 - 236, 236). Frames 359 to
// 361 stand still at (46, 354), and frame 362 starts again at (2, 2).
TEST(WordAnimation, FollowsItsPathThroughTheCycle) {
  const std::pair<int, std::pair<int, int>> cases[] = {
      {1, {2, 2}},      {2, {4, 4}},     {179, {358, 358}}, {180, {356, 360}}, {181, {354, 362}},
      {182, {400, 0}},  {183, {398, 2}}, {300, {164, 236}}, {359, {46, 354}},  {360, {46, 354}},
      {361, {46, 354}}, {362, {2, 2}},   {363, {4, 4}},
  };
  VirtualHost host;
  host.add_key(500, '6');
  std::vector<std::pair<int, int>> seen(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // `i` is captured by value, since the watch runs long after this loop; `seen` has its full
    // size already, so the reference stays good. The extra millisecond puts the look after the
    // frame's own step.
    host.watch_at(word_shown(cases[i].first) + 1, [&seen, i](const VirtualHost&) {
      seen[i] = {settings().text_x, settings().text_y};
    });
  }
  host.set_end(word_shown(364));
  run(host);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(seen[i], cases[i].second) << "frame " << cases[i].first;
  }
}

TEST(WordAnimation, ColoursFromAFreshStartAndWelcomeInGothicAtFrame3) {
  VirtualHost host;
  host.add_key(500, '6');
  std::vector<std::set<int>> colours(8);
  Framebuffer frame3;
  for (int f = 1; f <= 8; ++f) {
    host.watch_at(word_shown(f) + 100, [&colours, &frame3, f](const VirtualHost& h) {
      // Collects every colour in the whole picture, so a stray dot anywhere would show up in the
      // set.
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) colours[f - 1].insert(h.picture().get(x, y));
      }
      if (f == 3) frame3 = h.picture();
    });
  }
  host.set_end(word_shown(9));
  run(host);
  // In frames 1 and 2 the word has colour 0, the background's, so nothing is seen and the set
  // wanted below shrinks to {0}.
  const int expected[] = {0, 0, 13, 3, 4, 10, 5, 2};
  for (int f = 0; f < 8; ++f) {
    std::set<int> want{0};
    want.insert(expected[f]);
    EXPECT_EQ(colours[f], want) << "frame " << f + 1;
  }
  // Frame 3: the word's top-left corner at (6, 6); gothic at size 8 is wide.
  int left = 640, top = 480, right = 0;
  // Finds the box around all dots that are not background.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (frame3.get(x, y) != 0) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
      }
    }
  }
  // Ranges and not exact numbers, as the strokes need not begin right at the word's corner.
  EXPECT_GE(left, 6);
  EXPECT_LE(left, 12);
  EXPECT_GE(top, 6);
  EXPECT_LE(top, 20);
  EXPECT_GT(right - left, 250);
  // Keeps the picture for looking at, but only when a check above has failed.
  if (HasFailure()) ADD_FAILURE() << testing::save_actual(frame3, "welcome-frame3");
}

TEST(WordAnimation, FramesLast1400MsWithTheToneInTheFirstPause) {
  VirtualHost host;
  host.add_key(400, '0');
  host.add_key(500, '6');
  // Ends at 5100 ms, just before a fourth tone would start at 5200.
  host.set_end(kStart + 3 * 1400 - 100);
  run(host);
  using S = VirtualHost::Sound;
  const std::vector<VirtualHost::SoundEvent> want = {
      {kStart, S::tone_on, 1000},        {kStart + 700, S::tone_off, 0},
      {kStart + 1400, S::tone_on, 1000}, {kStart + 2100, S::tone_off, 0},
      {kStart + 2800, S::tone_on, 1000}, {kStart + 3500, S::tone_off, 0},
  };
  // Compared from time 0, so a tone outside the three frames would fail the test too.
  EXPECT_EQ(host.tones_since(0), want);
}

TEST(WordAnimation, SilentWithSoundOffAndTheSameTiming) {
  VirtualHost host;
  host.add_key(500, '6');
  host.add_key(kStart + 2 * 1400 + 100, 'x');  // during frame 3
  TextScreen menu;
  // Frame 3 runs from 3800 to 5200 ms. The key at 3900 ends the screen there, and the menu 1 ms
  // later shows that silent frames last as long as those with sound.
  host.watch_at(kStart + 3 * 1400 + 1, [&](const VirtualHost& h) { menu = h.text(); });
  host.set_end(kStart + 3 * 1400 + 10);
  run(host);
  EXPECT_TRUE(host.tones_since(0).empty());
  EXPECT_FALSE(host.showing_graphics());
  EXPECT_EQ(cells(menu, 19, 9, 3), "(0)");
}

TEST(WordAnimation, AKeyMidFrameEndsTheScreenOnlyAtTheFramesEnd) {
  VirtualHost host;
  host.add_key(500, '6');
  host.add_key(kStart + 100, 'q');  // in frame 1's first pause: q only ends the screen
  // Both start as the opposite of what is wanted, so a watch that never ran would fail the test.
  bool graphics_before_end = false, graphics_after_end = true;
  // The two watches stand 1 ms on either side of the frame's end at 2400 ms, long after the key at
  // 1100.
  host.watch_at(kStart + 1399,
                [&](const VirtualHost& h) { graphics_before_end = h.showing_graphics(); });
  host.watch_at(kStart + 1401,
                [&](const VirtualHost& h) { graphics_after_end = h.showing_graphics(); });
  TextScreen menu;
  host.watch_at(kStart + 1500, [&](const VirtualHost& h) { menu = h.text(); });
  host.set_end(kStart + 2500);
  const auto result = run(host);
  EXPECT_FALSE(result.exit_code);
  EXPECT_TRUE(graphics_before_end);
  EXPECT_FALSE(graphics_after_end);
  EXPECT_EQ(cells(menu, 19, 9, 3), "(0)");  // the menu, not the exit question
}

TEST(WordAnimation, AnExtendedKeyIsConsumedWhole) {
  VirtualHost host;
  host.add_key(500, '6');
  host.add_keys(kStart + 100, std::string("\0\x3b", 2));  // F1
  TextScreen later;
  // The menu is back at 2400 ms; looking 2500 ms later gives its clock, at column 67 of row 24,
  // time to appear.
  host.watch_at(kStart + 1400 + 2500, [&](const VirtualHost& h) { later = h.text(); });
  host.set_end(kStart + 1400 + 2500);
  run(host);
  // The menu waits with its clock running; no error screen from a leftover byte.
  EXPECT_EQ(cells(later, 19, 9, 3), "(0)");
  EXPECT_NE(cells(later, 67, 24, 2), "  ");
}

TEST(WordAnimation, WithoutTheDriverFileTheProgramEndsWithCodeZero) {
  // Made before the run and kept through it, so that EGAVGA.BGI is not to be found.
  ScratchDirectory empty("no-driver");
  VirtualHost host;
  host.add_key(500, '6');
  const auto result = run(host);
  EXPECT_EQ(result.exit_code, 0);
  // No end is set: the program stops by itself at the moment the first frame would have begun.
  EXPECT_EQ(result.ended_at_ms, kStart);
  // Written from the cursor at (38, 25); the line end scrolled it up a row.
  EXPECT_EQ(cells(host.text(), 38, 24, 41), "Device driver file not found (EGAVGA.BGI)");
  EXPECT_EQ(host.text().at(38, 24).attr, 13);
  EXPECT_FALSE(host.showing_graphics());
}

TEST(WordAnimation, WithoutGraphicsHardwareTheProgramEndsWithCodeZero) {
  // The argument gives a host without graphics, which fails in a different way from a missing
  // driver file.
  VirtualHost host(false);
  host.add_key(500, '6');
  const auto result = run(host);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(cells(host.text(), 38, 24, 30), "Graphics hardware not detected");
}

TEST(WordAnimation, AnyFontNumberKeepsThePathAndTiming) {
  // These give the numbers 49, -21, 9 and 10, in and out of the range asked for. Each is complete
  // after one key, so the word entry is open when "Hi" comes at 2100 ms.
  for (const std::string font_keys : {"a", "\x1b", "9", ":"}) {
    VirtualHost host;
    host.add_key(500, '5');
    host.add_keys(2000, font_keys);
    host.add_keys(2100, "Hi\r");  // the animation starts at 2100
    std::pair<int, int> at_frame_2;
    // Frame 2's word is up from 2100 + 1400 + 700 = 4200 ms; one more puts the look after that
    // step, where (4, 4) is the usual place for frame 2.
    host.watch_at(2100 + 1400 + 701, [&](const VirtualHost&) {
      at_frame_2 = {settings().text_x, settings().text_y};
    });
    host.set_end(2100 + 1400 * 3);
    run(host);
    EXPECT_EQ(at_frame_2, (std::pair{4, 4})) << font_keys;
    EXPECT_TRUE(host.showing_graphics()) << font_keys;
  }
}

}  // namespace
}  // namespace glk
