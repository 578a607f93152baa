// The menu screen, its sound field and its clock.
#include <gtest/gtest.h>

#include <cstring>

#include "app/menu.h"
#include "platform/cp866.h"
#include "platform/machine.h"
#include "settings/settings.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

using testing::cells;
using testing::run;

// The menu as it stands right after its drawing, before the first clock update.
TextScreen first_menu(std::string_view keys_before = {}) {
  // With no keys the screen is taken at 500 ms, before the clock's first update at 1000 ms. Each
  // key comes 3000 ms after the one before, so "e" is pressed at 3000 ms and the new menu is taken
  // at 3500 ms, again before its own first update.
  std::vector<testing::KeysAt> keys;
  std::uint64_t at = 0;
  for (char k : keys_before) keys.push_back({at += 3000, std::string(1, k)});
  return testing::snapshot_at(at + 500, keys, {10, 0, 0, 0}).text;
}

struct MenuRow {
  int row;
  const char* russian;
  const char* english;
};

// Russian row 9 stops at column 51, just before the sound field at 52. The English row runs on
// through that field with an "Off" of its own, in columns 53 to 55.
constexpr MenuRow kRows[] = {
    {7, "                Сделайте выбор: ", "                   Choose next: "},
    {9, "(0)             Вывод со звуком: ", "(0)           Output with sound:  Off"},
    {10, "(1)      Ввод слова на русском(вывод:big)", "(1)          Input word on russian:big"},
    {11, "(2)     Ввод слова на русском(вывод:small)", "(2)         Input word on russian:small"},
    {12, "(3)   Ввод слова на английском(вывод:пропись)",
     "(3)      Input word on english(out:in words)"},
    {13, "(4)  Ввод слова на английском(готический стиль)",
     "(4)       Input word on english(gotic style"},
    {14, "(5)             Шрифт выбирается ", "(5)                Font choose"},
    {15, "(6)              Готовый пример ", "(6)               Ready example"},
    {16, "(7)              Ещё один пример ", "(7)              Else one example"},
    {17, "(8)                   U F O", "(8)                   U F O"},
    {18, "(9)                 B O N U S", "(9)                 B O N U S"},
    {19, "(Q)                   Выход", "(Q)                    Exit"},
    {20, "(H)                  Справка", "(H)                 Help (rus)"},
    {21, "                Language(Engl/Rus)", "                Language(Engl/Rus)"},
};

TEST(MainMenu, RowsAreByteExactInBothLanguages) {
  for (const bool english : {false, true}) {
    const TextScreen menu = first_menu(english ? "e" : "");
    for (const MenuRow& r : kRows) {
      const std::string want = english ? r.english : r.russian;
      // Needed for its length only: the comparison is made in UTF-8, but the number of cells is
      // the number of code page bytes.
      const std::string bytes = cp866::from_utf8(want);
      // From column 19, then blank to the end of the row (row 9: up to the sound field).
      EXPECT_EQ(cells(menu, 19, r.row, static_cast<int>(bytes.size())), want) << r.row;
      // The first column after the text. Row 7 has 32 cells from column 19, so `rest` is 51 and
      // the 30 cells up to column 80 must be blank.
      const int rest = 19 + static_cast<int>(bytes.size());
      if (r.row != 9) {
        EXPECT_EQ(cells(menu, rest, r.row, 81 - rest), std::string(81 - rest, ' ')) << r.row;
      }
      for (int c = 19; c < rest; ++c) EXPECT_EQ(menu.at(c, r.row).attr, 13) << r.row << ":" << c;
    }
    EXPECT_EQ(cells(menu, 31, 1, 27), " Glimmerletterkite v2001.10");
    for (int c = 31; c < 58; ++c) EXPECT_EQ(menu.at(c, 1).attr, 10);  // light green
    // For the English menu this also shows that the redraw wiped the clock, which had been running
    // before the e at 3000 ms.
    EXPECT_EQ(cells(menu, 1, 24, 80), std::string(80, ' '));          // no clock yet
  }
}

TEST(MainMenu, FirstMenuIsRussianWithSoundOff) {
  const TextScreen menu = first_menu();
  EXPECT_EQ(cells(menu, 52, 9, 4), "Выкл");
  EXPECT_EQ(menu.at(52, 9).attr, 13);
}

TEST(SoundIndicator, BothFormsInBothLanguages) {
  struct Case {
    std::int16_t language, sound_on;
    SoundFieldForm form;
    // The X's left standing show how many cells were written: "Вкл X" means four with a trailing
    // blank, " Off " means that all five were overwritten.
    const char* field;  // columns 52 to 56, over a field that held "XXXXX"
  };
  const Case cases[] = {
      {0, 1, SoundFieldForm::redraw, "Вкл X"}, {0, 0, SoundFieldForm::redraw, "ВыклX"},
      {0, 1, SoundFieldForm::key, "Вкл X"},    {0, 0, SoundFieldForm::key, "ВыклX"},
      {1, 1, SoundFieldForm::redraw, " O nX"}, {1, 0, SoundFieldForm::redraw, " Off "},
      {1, 1, SoundFieldForm::key, " O nX"},    {1, 0, SoundFieldForm::key, " OffX"},
  };
  for (const Case& c : cases) {
    VirtualHost host;
    Machine machine(host);
    // goto_xy, write_text and sound_indicator are not told which machine to use, so the scope has
    // to be open before them and last to the end of the case.
    Machine::Scope scope(machine);
    // The settings outlive a case. Clearing them first leaves only the two fields set below to
    // differ, and sound_indicator takes the language and the sound state from there, not as
    // arguments.
    reset_settings();
    settings().language = c.language;
    settings().sound_on = c.sound_on;
    goto_xy(52, 9);
    write_text("XXXXX");
    sound_indicator(c.form);
    EXPECT_EQ(cells(machine.console.screen(), 52, 9, 5), c.field)
        << c.language << c.sound_on << static_cast<int>(c.form);
  }
}

// Minutes and seconds get a leading zero, hours and hundredths do not: 9, 5, 7, 3 gives
// "9:05:07:3".
TEST(ClockLine, FormatsWithPrefixesOnlyForMinutesAndSeconds) {
  const std::pair<TimeOfDay, const char*> cases[] = {
      {{9, 5, 7, 3}, "9:05:07:3"},       {{14, 30, 0, 45}, "14:30:00:45"},
      {{0, 0, 5, 0}, "0:00:05:0"},       {{23, 59, 59, 99}, "23:59:59:99"},
      {{10, 10, 10, 10}, "10:10:10:10"},
  };
  for (const auto& [time, text] : cases) {
    VirtualHost host;
    host.set_time_of_day(time);
    Machine machine(host);
    Machine::Scope scope(machine);
    clock_line();
    const TextScreen& s = machine.console.screen();
    // The longest text, such as "23:59:59:99", has 11 characters. A shorter one is compared with
    // blanks behind it, as the screen was empty before. The text is ASCII, so strlen counts cells.
    EXPECT_EQ(cells(s, 67, 24, 11), std::string(text) + std::string(11 - strlen(text), ' '));
    EXPECT_EQ(s.at(67, 24).attr, 10);
    // Writing the clock also moves the cursor, which must end at the start of row 25 and not
    // behind the digits.
    EXPECT_EQ(s.cursor_column, 1);
    EXPECT_EQ(s.cursor_row, 25);
  }
}

// The clock is written over the old text without clearing it. "12:34:57:5" is one character
// shorter than "12:34:56:78", so the old 8 stays in column 77.
TEST(ClockLine, AShorterTextLeavesTheEndOfTheLongerOne) {
  VirtualHost host;
  Machine machine(host);
  Machine::Scope scope(machine);
  host.set_time_of_day({12, 34, 56, 78});
  clock_line();
  host.set_time_of_day({12, 34, 57, 5});
  clock_line();
  EXPECT_EQ(cells(machine.console.screen(), 67, 24, 11), "12:34:57:58");
}

TEST(MainMenu, ClockTicksEverySecondAndAWaitingKeyIsReadOnlyAfterTheFirstUpdate) {
  VirtualHost host;
  host.set_time_of_day({9, 5, 7, 3});
  host.add_key(0, '0');  // waiting from the start; the sound key changes the field, no redraw
  std::vector<std::string> seen;
  // The first two moments lie on either side of the update at 1000 ms, and the last is just before
  // the next second would pass.
  for (std::uint64_t t : {999, 1001, 1999}) {
    host.watch_at(t, [&seen](const VirtualHost& h) {
      seen.push_back(cells(h.text(), 67, 24, 10) + "|" + cells(h.text(), 52, 9, 4));
    });
  }
  host.set_end(2000);
  run(host);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "          |Выкл",  // drawn, no clock yet, the key not read
                      "9:05:08:3 |Вкл ",  // first update at 1000 ms, then the key
                      "9:05:08:3 |Вкл ",  // the clock stands while the next key is awaited
                  }));
}

// The start is chosen so that the second update crosses midnight: 23:59:58 plus one second gives
// 23:59:59, plus two gives 0:00:00. Each look falls halfway between two updates.
TEST(MainMenu, ClockUpdatesOnceASecondWhileNoKeyIsWaiting) {
  VirtualHost host;
  host.set_time_of_day({23, 59, 58, 50});
  std::vector<std::string> seen;
  for (std::uint64_t t : {1500, 2500, 3500}) {
    host.watch_at(t,
                  [&seen](const VirtualHost& h) { seen.push_back(cells(h.text(), 67, 24, 11)); });
  }
  host.set_end(3500);
  run(host);
  // The shorter texts leave the last digit of the first one standing.
  EXPECT_EQ(seen, (std::vector<std::string>{"23:59:59:50", "0:00:00:500", "0:00:01:500"}));
}

TEST(MainMenu, ClockStandsStillWhileAnotherScreenIsShown) {
  VirtualHost host;
  host.add_key(1500, 'h');  // help page from 2000 ms
  int clock_writes_on_help = 0;
  // Seven looks, from 2100 to 8100 ms, each 100 ms after a moment at which the menu's clock would
  // have been updated.
  for (std::uint64_t t = 2100; t < 9000; t += 1000) {
    host.watch_at(t, [&](const VirtualHost& h) {
      // The first four cells are enough, since any clock text starts in column 67 and would fill
      // them.
      clock_writes_on_help += cells(h.text(), 67, 24, 4) != "    ";
    });
  }
  host.set_end(9000);
  run(host);
  EXPECT_EQ(clock_writes_on_help, 0);
}

}  // namespace
}  // namespace glk
