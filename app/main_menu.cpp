// The menu screen, its sound field and its clock.
#include <array>
#include <string>

#include "app/menu.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "settings/settings.h"

namespace glk {
namespace {

struct MenuLine {
  int row;
  std::string russian;
  std::string english;
};

const std::string& title() {
  static const std::string text = " Glimmerletterkite v2001.10";
  return text;
}

const std::string& choice_line() {
  static const std::string russian = cp866_bytes("                Сделайте выбор: ");
  static const std::string english = "                   Choose next: ";
  return by_language(russian, english);
}

// Each entry carries its own screen row, so the order here does not decide the layout. The (0)
// entry must stay on row 9, because sound_indicator writes its state at that fixed row.
const std::array<MenuLine, 13>& menu_lines() {
  static const std::array<MenuLine, 13> lines = {{
      {9, cp866_bytes("(0)             Вывод со звуком: "),
       "(0)           Output with sound:  Off"},
      {10, cp866_bytes("(1)      Ввод слова на русском(вывод:big)"),
       "(1)          Input word on russian:big"},
      {11, cp866_bytes("(2)     Ввод слова на русском(вывод:small)"),
       "(2)         Input word on russian:small"},
      {12, cp866_bytes("(3)   Ввод слова на английском(вывод:пропись)"),
       "(3)      Input word on english(out:in words)"},
      {13, cp866_bytes("(4)  Ввод слова на английском(готический стиль)"),
       "(4)       Input word on english(gotic style"},
      {14, cp866_bytes("(5)             Шрифт выбирается "), "(5)                Font choose"},
      {15, cp866_bytes("(6)              Готовый пример "), "(6)               Ready example"},
      {16, cp866_bytes("(7)              Ещё один пример "), "(7)              Else one example"},
      {17, "(8)                   U F O", "(8)                   U F O"},
      {18, "(9)                 B O N U S", "(9)                 B O N U S"},
      {19, cp866_bytes("(Q)                   Выход"), "(Q)                    Exit"},
      {20, cp866_bytes("(H)                  Справка"), "(H)                 Help (rus)"},
      {21, "                Language(Engl/Rus)", "                Language(Engl/Rus)"},
  }};
  return lines;
}

}  // namespace

// Blanks four cells before writing, since the words differ in length: going from "Выкл" to "Вкл"
// would otherwise leave the last letter behind. The text takes whatever colour is current, so
// callers set it first.
void sound_indicator(SoundFieldForm form) {
  static const std::string on_russian = cp866_bytes("Вкл");
  static const std::string off_russian = cp866_bytes("Выкл");
  goto_xy(52, 9);
  write_text("    ");
  goto_xy(52, 9);
  if (settings().sound_on == 1) {
    write_text(settings().language == 1 ? std::string(" O n") : on_russian);
  } else if (settings().language == 1) {
    write_text(form == SoundFieldForm::redraw ? " Off " : " Off");
  } else {
    write_text(off_russian);
  }
}

// Minutes and seconds are padded to two digits, hours and hundredths are not: 9 h 5 min 7 s and 3
// hundredths prints as 9:05:07:3. Colour 10 is still set on return.
void clock_line() {
  // One reading serves all four fields, so they belong to the same moment.
  const TimeOfDay t = time_of_day();
  goto_xy(67, 24);
  set_text_colour(10);
  write_text(static_cast<long>(t.hours));
  write_text(":");
  if (t.minutes < 10) write_text("0");
  write_text(static_cast<long>(t.minutes));
  write_text(":");
  if (t.seconds < 10) write_text("0");
  write_text(static_cast<long>(t.seconds));
  write_text(":");
  write_text(static_cast<long>(t.hundredths));
  write_line();
}

// The loop has no exit of its own. The program leaves it by an exception, such as the ProgramExit
// that run_program catches.
void main_menu() {
  // Set once, outside the loop, so that a language picked with E or R survives the redraws.
  settings().language = 0;
  for (;;) {
    clear_screen();
    set_text_colour(13);
    sound_indicator(SoundFieldForm::redraw);
    set_text_colour(10);
    goto_xy(31, 1);
    write_line(title());
    set_text_colour(13);
    goto_xy(19, 7);
    write_line(choice_line());
    for (const MenuLine& line : menu_lines()) {
      goto_xy(19, line.row);
      write_line(by_language(line.russian, line.english));
    }
    announce(Activity::menu, settings().language);
    // The clock is drawn at least once, and a key is looked for only after each one-second wait.
    // The key is not read here; menu_dispatch takes it.
    do {
      delay_ms(1000);
      clock_line();
    } while (!key_waiting());
    // clock_line left colour 10 behind, and the sound key's indicator is written in the current
    // colour.
    set_text_colour(13);
    goto_xy(38, 25);
    menu_dispatch();
  }
}

}  // namespace glk
