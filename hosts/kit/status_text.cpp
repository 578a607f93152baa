#include "hosts/kit/status_text.h"

#include <array>
#include <string_view>

namespace glk {
namespace {

struct Words {
  std::string_view russian, english;
};

// In the order of `Activity`.
constexpr std::array<Words, 12> kActivities = {{
    {"Меню: выберите клавишу 0–9, H, E/R или Q; клавиша срабатывает, когда обновляются часы",
     "Menu: press 0–9, H, E/R or Q; a key acts when the clock ticks"},
    {"Номер шрифта: цифра от 0 до 9 (1, затем 0 — шрифт 10)",
     "Font number: a digit from 0 to 9 (1 then 0 for font 10)"},
    {"Ввод слова: Enter — показать, Esc — в меню",
     "Type a word: Enter shows it, Esc returns to the menu"},
    {"Слово прыгает по экрану; клавиша — в меню после кадра",
     "The word jumps across the screen; a key returns to the menu after the frame"},
    {"Летающая тарелка; клавиша — в меню после кадра",
     "Flying saucer; a key returns to the menu after the frame"},
    {"Ещё один пример: первая надпись через 17 с; клавиша — в меню после кадра",
     "Another example: the first text in 17 s; a key returns to the menu after the frame"},
    {"Бонус: надпись приближается и удаляется; клавиша — в меню после кадра",
     "Bonus: the text zooms in and out; a key returns to the menu after the frame"},
    {"Скрытый пример; клавиша — в меню после кадра",
     "Hidden example; a key returns to the menu after the frame"},
    {"Справка: пробел — скрытый пример, другая клавиша — в меню",
     "Help: Space starts a hidden example, any other key returns to the menu"},
    {"Выход? Y или Esc — да, N — нет", "Exit? Y or Esc: yes, N: no"},
    {"Ошибка ввода: любая клавиша — в меню", "Error input: any key returns to the menu"},
    {"Графика не открылась: нажмите клавишу", "Graphics could not be opened: press a key"},
}};

constexpr Words kPaused = {"Пауза: любая клавиша продолжит", "Paused: any key goes on"};

std::string_view in_language(const Words& words, std::int16_t language) {
  return language == 1 ? words.english : words.russian;
}

}  // namespace

std::string status_text(const Status& status) {
  const auto index = static_cast<std::size_t>(status.activity);
  const std::string_view activity =
      index < kActivities.size() ? in_language(kActivities[index], status.language) : "";
  if (!status.paused) return std::string(activity);
  return std::string(in_language(kPaused, status.language)) + " — " + std::string(activity);
}

std::string status_title(const Status& status) {
  return "Glimmerletterkite — " + status_text(status);
}

}  // namespace glk
