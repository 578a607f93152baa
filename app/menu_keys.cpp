// The menu's keys: the sound switch, the dispatch table, the exit question and the error
// screen for keys that mean nothing.
#include <string>

#include "app/menu.h"
#include "demos/random_text_demo.h"
#include "demos/ufo_saver.h"
#include "demos/zoom_demos.h"
#include "display/word_display.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/program_exit.h"
#include "settings/settings.h"

namespace glk {

void menu_dispatch() {
  Settings& s = settings();
  std::uint8_t key = read_key();
  for (;;) {
    if (key != '0') break;
    // The sound key switches sound and takes the next key at once, without a redraw; a
    // second 0 after switching sound on switches it off again and starts over.
    s.sound_on = s.sound_on == 1 ? 0 : 1;
    sound_indicator(SoundFieldForm::key);
    key = read_key();
    if (key == '0' && s.sound_on == 1) {
      s.sound_on = 0;
      sound_indicator(SoundFieldForm::key);
      key = read_key();
      continue;
    }
    break;
  }
  switch (key) {
    case 'e':
    case 'E': s.language = 1; return;
    case 'r':
    case 'R': s.language = 0; return;
    case '1':
      s.font_number = 0;
      word_entry();
      return;
    case '2':
      s.font_number = 10;
      word_entry();
      return;
    case '3':
      s.font_number = 5;
      word_entry();
      return;
    case '4':
      s.font_number = 4;
      word_entry();
      return;
    case '6':
      s.display_word = Text("Welcome");
      s.font_number = 4;
      word_animation();
      return;
    case 'h':
    case 'H': help_screen(); return;
    case '5': font_entry(); return;
    case '8': ufo_saver(); return;
    case '7': random_text_demo(); return;
    case '9': zoom_demo(); return;
    case 'Q':
    case 27:
    case 'q': exit_confirmation(); return;
    default: error_input_screen(); return;
  }
}

void exit_confirmation() {
  static const std::string russian = cp866_bytes("Выходите (Yes/No) ?");
  static const std::string english = "  Exit (Yes/No) ?";
  announce(Activity::exit_question, settings().language);
  for (;;) {
    set_text_colour(10);
    clear_screen();
    goto_xy(30, 13);
    write_line(by_language(russian, english));
    set_text_colour(13);
    const std::uint8_t key = read_key();
    if (key == 'y' || key == 'Y' || key == 27) end_program(0);
    if (key == 'n' || key == 'N') return;
  }
}

void error_input_screen() {
  static const std::string russian = cp866_bytes("Ошибка ввода");
  static const std::string english = "Error input";
  announce(Activity::error_screen, settings().language);
  clear_screen();
  goto_xy(33, 12);
  int colour = 0;
  do {
    colour = random_below(16);
    set_text_colour(colour + 128);
  } while (colour == 0);
  write_text(by_language(russian, english));
  read_key();
  set_text_colour(13);
}

}  // namespace glk
