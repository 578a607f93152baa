// The help page: notes in Russian on the menu's keys, whichever language is selected.
#include <array>
#include <string>

#include "app/cp.h"
#include "app/menu.h"
#include "app/settings.h"
#include "demos/zoom_demos.h"
#include "platform/console.h"

namespace glk {

void help_screen() {
  static const std::array<std::string, 17> page = {
      cp("Некоторые особенности программы: "),
      cp("0 - Здесь можно включать и выключать пищалку."),
      cp("1 - Возможность вывода на экран большими русскими буквами(при этом не забудьте"),
      cp("    переключиться на русский язык)."),
      cp("2 - Тоже самое , выводиться мелким шрифтом."),
      cp("3 - Только английская, прописью."),
      cp("4 - Тоже самое, шрифт - готический."),
      cp("5 - Здесь можно задать номер шрифта от 0 до 10(любой другой номер или"),
      cp("    клавиша = 10)."),
      cp("6 - Пример программы."),
      cp("7 - Другой пример."),
      cp("8 - Заставка летающей тарелки."),
      cp("9 - Пример с приближеним и удалением."),
      cp("Q - Выход(работает клавиша Esc)."),
      cp("Примечание:Во время ввода слова для вывода на экран, можно выйти,используя Esc."),
      cp("Переключение между языками: R-русский,E-английский."),
      cp("Скрытая опция в Help`e нажатие `Space`."),
  };
  announce(Activity::help, settings().language);
  clear_screen();
  for (const std::string& line : page) write_line(line);
  if (read_key() == ' ') hidden_zoom_demo();
}

}  // namespace glk
