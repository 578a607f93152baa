// The menu's keys: dispatch, the sound key, the exit question and the error screen.
#include <gtest/gtest.h>

#include "platform/cp866.h"
#include "settings/settings.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

using testing::cells;
using testing::run;

// What stands on the screen at `at` after `keys` were pressed at 500 ms (the menu reads
// them at 1000 ms), and the run's result.
using Shown = testing::Snapshot;

// By default the screen is taken 500 ms after the menu reads its first key. A script whose later
// keys need another screen first has to pass a later `at`.
Shown after_keys(const std::string& keys, std::uint64_t at = 1500) {
  return testing::snapshot_at(at, {{500, keys}});
}

// The width is counted in code page bytes, one for each cell. "Ошибка ввода" is 12 cells but 23
// bytes of UTF-8, so the length of `utf8` itself would read too far.
std::string row_from(const TextScreen& s, int column, int row, const char* utf8) {
  return cells(s, column, row, static_cast<int>(cp866::from_utf8(utf8).size()));
}

TEST(MenuDispatch, EveryKeyOpensItsScreen) {
  enum class Screen {
    english_menu,
    russian_menu,
    word_entry,
    font_entry,
    graphics,
    help,
    exit_question,
    error
  };
  struct Case {
    std::string key;
    Screen screen;
    // For word entry the number is compared even when it is 0, as for key 1. For graphics 0 means
    // that the font is not checked, as for keys 7 and 8.
    std::int16_t font_number = 0;
  };
  const Case cases[] = {
      {"e", Screen::english_menu},
      {"E", Screen::english_menu},
      {"r", Screen::russian_menu},
      {"R", Screen::russian_menu},
      {"1", Screen::word_entry, 0},
      {"2", Screen::word_entry, 10},
      {"3", Screen::word_entry, 5},
      {"4", Screen::word_entry, 4},
      {"5", Screen::font_entry},
      {"6", Screen::graphics, 4},
      {"h", Screen::help},
      {"H", Screen::help},
      {"7", Screen::graphics},
      {"8", Screen::graphics},
      {"9", Screen::graphics, 5},
      {"q", Screen::exit_question},
      {"Q", Screen::exit_question},
      {"\x1b", Screen::exit_question},
      {"a", Screen::error},
      {"x", Screen::error},
      {"y", Screen::error},
      {"n", Screen::error},
      {"\r", Screen::error},
      {" ", Screen::error},
      {std::string(1, '\0'), Screen::error},
      {"\xff", Screen::error},
  };
  for (const Case& c : cases) {
    const Shown s = after_keys(c.key);
    // The key is named by its code, since byte 0 or 0xFF would not show in a failure message. The
    // unsigned cast keeps 0xFF at 255 where char is signed.
    const std::string name = "key " + std::to_string(static_cast<unsigned char>(c.key[0]));
    // The exit code is an optional: empty means that the program was still running. An exit with
    // code 0 would hold a value and fail here.
    EXPECT_FALSE(s.result.exit_code) << name;
    EXPECT_EQ(s.graphics, c.screen == Screen::graphics) << name;
    switch (c.screen) {
      case Screen::english_menu:
        EXPECT_EQ(cells(s.text, 19, 7, 32), "                   Choose next: ") << name;
        break;
      case Screen::russian_menu:
        EXPECT_EQ(row_from(s.text, 19, 7, "                Сделайте выбор: "),
                  "                Сделайте выбор: ")
            << name;
        break;
      case Screen::word_entry:
        EXPECT_EQ(row_from(s.text, 25, 12, "Введите слово для вывода: "),
                  "Введите слово для вывода: ")
            << name;
        EXPECT_EQ(settings().font_number, c.font_number) << name;
        break;
      case Screen::font_entry:
        EXPECT_EQ(row_from(s.text, 23, 12, "Введите номер шрифта от 0 до 10: "),
                  "Введите номер шрифта от 0 до 10: ")
            << name;
        break;
      case Screen::graphics:
        if (c.font_number != 0) {
          EXPECT_EQ(settings().font_number, c.font_number) << name;
        }
        break;
      case Screen::help:
        EXPECT_EQ(row_from(s.text, 1, 1, "Некоторые особенности программы: "),
                  "Некоторые особенности программы: ")
            << name;
        break;
      case Screen::exit_question:
        EXPECT_EQ(row_from(s.text, 30, 13, "Выходите (Yes/No) ?"), "Выходите (Yes/No) ?") << name;
        break;
      case Screen::error:
        EXPECT_EQ(row_from(s.text, 33, 12, "Ошибка ввода"), "Ошибка ввода") << name;
        break;
    }
  }
}

// The first word and font differ from what key 6 sets ("abc" and 0 against "Welcome" and 4), so
// values left over from the first run of the menu would be noticed.
TEST(MenuDispatch, KeySixReplacesTheWordAndFont) {
  VirtualHost host;
  host.add_keys(500, "1abc\r");  // word "abc" in font 0
  host.add_keys(3000, "x");      // ends the animation
  host.add_keys(6000, "6");
  host.set_end(8000);
  run(host);
  EXPECT_EQ(settings().display_word.view(), "Welcome");
  EXPECT_EQ(settings().font_number, 4);
}

// The sound field at (52, 9) after each key of `keys`, pressed at 1500 ms, 2300 ms and every 500 ms
// after, and what the screen shows at the end.
struct SoundRun {
  // One entry for each key, taken 100 ms after the moment the key is read.
  std::vector<std::string> fields;
  TextScreen end;
  std::int16_t sound_on;
};

// For "000" the keys come at 1500, 2300 and 2800 ms and the field is read at 2100, 2400 and 2900
// ms. The last screen is taken at 4200 ms, which is 1400 ms after the last key, long enough for an
// error screen or a redraw to show itself.
SoundRun sound_keys(const std::string& keys) {
  VirtualHost host;
  // The first key waits for the clock tick at 2000 ms; later keys are read as they come.
  std::uint64_t at = 1500;
  SoundRun out;
  for (char k : keys) {
    host.add_key(at, static_cast<std::uint8_t>(k));
    // The callback writes into `out` by reference, which holds because run() below calls it while
    // `out` is still in scope.
    host.watch_at(std::max<std::uint64_t>(at, 2000) + 100, [&out](const VirtualHost& h) {
      out.fields.push_back(cells(h.text(), 52, 9, 4));
    });
    // The floor of 1800 matters for the first key only: 1500 is raised to 1800 and gives 2300.
    // After that each step adds 500.
    at = std::max<std::uint64_t>(at, 1800) + 500;
  }
  // The watch and the end share one moment, so this relies on the host calling a watch due at the
  // end before it stops.
  host.watch_at(at + 900, [&out](const VirtualHost& h) { out.end = h.text(); });
  host.set_end(at + 900);
  run(host);
  out.sound_on = settings().sound_on;
  return out;
}

// "Вкл " is written with a trailing blank, which wipes the last letter of "Выкл" when the sound
// comes on again.
TEST(SoundKey, OffThenTwoZerosGivesOnThenOffAndAThirdZeroOnAgain) {
  const SoundRun r = sound_keys("000");
  EXPECT_EQ(r.fields, (std::vector<std::string>{"Вкл ", "Выкл", "Вкл "}));
  EXPECT_EQ(r.sound_on, 1);
  EXPECT_EQ(cells(r.end, 19, 9, 3), "(0)");  // the menu stayed; no redraw, no error
}

// The difference from the test above is that the sound is already on, and the menu freshly drawn,
// when the two zeros arrive. The pair leaves the sound off and ends on the error screen, where
// from "off" the same two keys would stay in the menu.
TEST(SoundKey, OnThenTwoZerosBringsTheErrorScreen) {
  // First 0 and a key switch sound on (the key "r" redraws the menu), then 0 0.
  VirtualHost host;
  host.add_keys(500, "0r");
  host.add_keys(3000, "00");
  TextScreen after_first, error;
  host.watch_at(4100, [&](const VirtualHost& h) { after_first = h.text(); });
  // Registered before the watch at 5000 ms though it comes later: the moments decide, not the
  // order of the calls. The error screen has to be seen before this key leaves it.
  host.add_key(6000, 'k');  // the error screen's key
  host.watch_at(5000, [&](const VirtualHost& h) { error = h.text(); });
  TextScreen menu_again;
  host.watch_at(6500, [&](const VirtualHost& h) { menu_again = h.text(); });
  host.set_end(6500);
  run(host);
  EXPECT_EQ(row_from(error, 33, 12, "Ошибка ввода"), "Ошибка ввода");
  EXPECT_EQ(cells(menu_again, 52, 9, 4), "Выкл");
  EXPECT_EQ(settings().sound_on, 0);
}

// The 8 typed right behind the sound key must still count as a menu choice, and the sound must
// already be on when the saucer starts.
TEST(SoundKey, ZeroThenEightStartsTheSaucerWithItsTones) {
  VirtualHost host;
  host.add_keys(500, "08");
  host.set_end(5000);
  run(host);
  EXPECT_TRUE(host.showing_graphics());
  // Has to be an assertion that stops the test, since the next line reads the first tone.
  ASSERT_FALSE(host.tones_since(0).empty());
  EXPECT_EQ(host.tones_since(0)[0].hz, 1400u);
}

TEST(SoundKey, EnglishFieldForms) {
  // English menu, sound off: 0 shows " O n"; the redraw then shows "Off" whatever the state.
  VirtualHost host;
  host.add_key(500, 'e');
  host.add_key(2000, '0');
  std::string after_key, after_redraw;
  host.watch_at(3100, [&](const VirtualHost& h) { after_key = cells(h.text(), 52, 9, 5); });
  host.add_key(3500, 'e');
  // The second e redraws the menu while the sound is on. The field then reads " Off " although
  // sound_on stays 1, so here the text on the screen is no measure of the setting.
  host.watch_at(4500, [&](const VirtualHost& h) { after_redraw = cells(h.text(), 52, 9, 5); });
  host.set_end(4500);
  run(host);
  EXPECT_EQ(after_key, " O n ");
  EXPECT_EQ(after_redraw, " Off ");
  EXPECT_EQ(settings().sound_on, 1);
}

TEST(ExitQuestion, AnswersEndReturnOrAskAgain) {
  struct Case {
    std::string keys;  // after q
    std::optional<int> exit_code;
    // False together with an empty exit code means that the program is still at the question, as
    // after Enter or x.
    bool menu_again;
  };
  const Case cases[] = {
      {"y", 0, false},
      {"Y", 0, false},
      {"\x1b", 0, false},
      {"n", std::nullopt, true},
      {"N", std::nullopt, true},
      {"\r", std::nullopt, false},
      {"x", std::nullopt, false},
      {std::string("\0y", 2), 0, false},  // an extended key: 0 asks again, its second byte answers
      {"\rY", 0, false},
  };
  for (const Case& c : cases) {
    VirtualHost host;
    host.add_key(500, 'q');
    // The answers are pressed together while the question is up and are read at once, not at a
    // clock tick: an exit is expected at 2000 ms exactly. In "\rY" the Enter asks again and the Y
    // behind it then ends the program.
    host.add_keys(2000, c.keys);
    TextScreen end;
    host.watch_at(2500, [&](const VirtualHost& h) { end = h.text(); });
    host.set_end(2500);
    const auto result = run(host);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.keys;
    // A run with an exit code is over at 2000 ms, before the watch at 2500 ms is due, so its last
    // screen is read from the host and not from `end`.
    if (c.exit_code) {
      // The question stays on the screen, in light green.
      EXPECT_EQ(row_from(host.text(), 30, 13, "Выходите (Yes/No) ?"), "Выходите (Yes/No) ?");
      EXPECT_EQ(host.text().at(30, 13).attr, 10);
      EXPECT_EQ(result.ended_at_ms, 2000u);
    } else {
      EXPECT_EQ(cells(end, 19, 9, 3) == "(0)", c.menu_again) << c.keys;
    }
  }
}

TEST(ExitQuestion, EnglishText) {
  // The q waits in the buffer while e redraws the menu, so the screen is taken at 3000 ms instead
  // of the usual 1500.
  const Shown s = after_keys("eq", 3000);
  EXPECT_EQ(cells(s.text, 30, 13, 17), "  Exit (Yes/No) ?");
}

TEST(ErrorScreen, FromAFreshStartBlinksInLightMagenta) {
  const Shown s = after_keys("z");
  EXPECT_EQ(row_from(s.text, 33, 12, "Ошибка ввода"), "Ошибка ввода");
  // Bit 0x80 is the blink and 13 the colour. Columns 33 and 44 are the first and last of the
  // text's 12 cells, which is why the cursor stands at 45.
  EXPECT_EQ(s.text.at(33, 12).attr, 0x80 | 13);
  EXPECT_EQ(s.text.at(44, 12).attr, 0x80 | 13);
  EXPECT_EQ(s.text.cursor_column, 45);  // no line end
}

// Byte 0 is no menu key and brings the error screen. The second byte, already waiting, is then the
// key that leaves it, so the menu is back by 1500 ms.
TEST(ErrorScreen, AnExtendedKeyReturnsToTheMenuAtOnce) {
  const Shown s = after_keys(std::string("\0\x48", 2));  // Up
  EXPECT_EQ(cells(s.text, 19, 9, 3), "(0)");
}

TEST(ErrorScreen, EnglishTextAndColoursStayOneToFifteen) {
  VirtualHost host;
  host.add_key(500, 'e');
  std::uint64_t at = 2000;
  std::vector<int> colours;
  // Each round lasts 2000 ms: the first z brings the error screen, the watch looks at it after
  // 1100 ms, and the second z leaves it 100 ms later, so that the next round starts from the menu.
  for (int i = 0; i < 30; ++i, at += 2000) {
    host.add_key(at, 'z');
    host.add_key(at + 1200, 'z');
    host.watch_at(at + 1100, [&](const VirtualHost& h) {
      EXPECT_EQ(cells(h.text(), 33, 12, 11), "Error input");
      colours.push_back(h.text().at(33, 12).attr);
    });
  }
  host.set_end(at);
  run(host);
  // Without this the loop below would pass on an empty list if no watch had been called.
  ASSERT_EQ(colours.size(), 30u);
  for (int attr : colours) {
    EXPECT_TRUE(attr & 0x80);
    // The mask already keeps the colour at 15 or less, so only 0, black, is left to rule out.
    EXPECT_GE(attr & 15, 1);
  }
}

}  // namespace
}  // namespace glk
