// The entry of the font number and of the word the word animation shows.
#include <string>

#include "display/word_display.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "settings/settings.h"

namespace glk {

void font_entry() {
  static const std::string russian = cp866_bytes("Введите номер шрифта от 0 до 10: ");
  static const std::string english = "Input number font`s (0..10) : ";
  announce(Activity::font_entry, settings().language);
  clear_screen();
  goto_xy(23, 12);
  write_text(by_language(russian, english));
  const std::uint8_t key = read_key();
  if (key == '1') {
    write_text(std::string_view("1"));
    // "1" then "0" is font 10; "1" then any other key (Enter, say) is font 1.
    settings().font_number = read_key() == '0' ? 10 : 1;
  } else {
    // The digit '0' has code 48, so '7' (55) gives font 7, with no Enter awaited.
    settings().font_number = static_cast<std::int16_t>(key - 48);
  }
  // Both branches come here. Esc in word_entry returns through this call with the new font number
  // kept.
  word_entry();
}

void word_entry() {
  static const std::string russian = cp866_bytes("Введите слово для вывода: ");
  static const std::string english = "Input word for output: ";
  const std::string& prompt = by_language(russian, english);
  // This refers into the settings, so the word is built up in the very place word_animation reads
  // it from.
  Text& word = settings().display_word;
  announce(Activity::word_entry, settings().language);
  clear_screen();
  goto_xy(25, 12);
  write_text(prompt);
  word.clear();
  std::uint8_t key = 0;
  do {
    key = read_key();
    // Esc skips the animation; the former word is already cleared, and what was typed before Esc
    // stays stored.
    if (key == 27) return;
    // Enter is not stored: it causes one more redraw, then ends the loop.
    if (key != 13) word.append(key);
    clear_screen();
    goto_xy(25, 12);
    write_text(prompt);
    write_text(word);
  } while (key != 13);
  word_animation();
}

}  // namespace glk
