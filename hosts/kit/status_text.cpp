/*
 * Builds the status line from a table with one pair of texts for each activity, picked by the
 * activity's number and then by the language. `status_text` puts the marks for fast-forward and
 * pause in front of the activity's words, and `status_title` puts the program's name before that
 * result, so window titles and status lines always agree.
 */
#include "hosts/kit/status_text.h"

#include <array>
#include <string_view>

namespace glk {
namespace {

// Both texts are views of string literals, so they stay valid for the whole run and picking one
// copies nothing.
struct Words {
  std::string_view russian, english;
};

// In the order of `Activity`.
constexpr std::array<Words, 12> kActivities = {{
    {"Меню: нажмите 0–9, H, E/R или Q; нажатие срабатывает, когда обновятся часы",
     "Menu: press 0–9, H, E/R or Q; a key acts when the clock ticks"},
    {"Номер шрифта: нажмите цифру от 0 до 9 (1, затем 0\u00a0— шрифт 10)",
     "Font number: a digit from 0 to 9 (1 then 0 for font 10)"},
    {"Ввод слова: Enter\u00a0— показать, Esc\u00a0— вернуться в меню",
     "Type a word: Enter shows it, Esc returns to the menu"},
    {"Слово прыгает по экрану; любая клавиша\u00a0— возврат в меню (в конце кадра)",
     "The word jumps across the screen; a key returns to the menu after the frame"},
    {"Летающая тарелка; любая клавиша\u00a0— возврат в меню (в конце кадра)",
     "Flying saucer; a key returns to the menu after the frame"},
    {"Ещё один пример: первая надпись через 17\u00a0с; любая клавиша\u00a0— возврат в меню "
     "(в конце кадра)",
     "Another example: the first text in 17 s; a key returns to the menu after the frame"},
    {"Бонус: надпись приближается и удаляется; любая клавиша\u00a0— возврат в меню (в конце "
     "кадра)",
     "Bonus: the text zooms in and out; a key returns to the menu after the frame"},
    {"Скрытая демонстрация; любая клавиша\u00a0— возврат в меню (в конце кадра)",
     "Hidden example; a key returns to the menu after the frame"},
    {"Справка: Пробел\u00a0— скрытая демонстрация, любая другая клавиша\u00a0— возврат в меню",
     "Help: Space starts a hidden example, any other key returns to the menu"},
    {"Выход? Y или Esc\u00a0— да, N\u00a0— нет", "Exit? Y or Esc: yes, N: no"},
    {"Ошибка ввода: любая клавиша\u00a0— возврат в меню",
     "Error input: any key returns to the menu"},
    {"Не удалось открыть графику: нажмите любую клавишу",
     "Graphics could not be opened: press a key"},
}};

// Goes in front of the activity's words and does not replace them, so a paused screen still says
// what it is.
constexpr Words kPaused = {"Пауза: любая клавиша\u00a0— продолжить", "Paused: any key goes on"};

// Only 1 selects English; every other value, 0 included, falls to Russian.
std::string_view in_language(const Words& words, std::int16_t language) {
  return language == 1 ? words.english : words.russian;
}

// Fast-forward's mark, the same in both languages.
constexpr std::string_view kFast = "»\u00a0";

}  // namespace

std::string status_text(const Status& status, bool fast) {
  const auto index = static_cast<std::size_t>(status.activity);
  // A number past the table yields empty words instead of a read outside it; a negative one
  // becomes huge in the cast to `size_t` and is caught by the same test. A new activity needs its
  // entry at the matching place in the table.
  const std::string_view activity =
      index < kActivities.size() ? in_language(kActivities[index], status.language) : "";
  std::string text(fast ? kFast : "");
  // The mark for fast-forward comes first, then the pause, then the activity: "» Paused: any key
  // goes on — Menu: …".
  if (status.paused) text += std::string(in_language(kPaused, status.language)) + " — ";
  return text + std::string(activity);
}

std::string status_title(const Status& status, bool fast) {
  return "Glimmerletterkite — " + status_text(status, fast);
}

}  // namespace glk
