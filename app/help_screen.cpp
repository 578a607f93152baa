// The help page: notes in Russian on the menu's keys, whichever language is selected.
#include <array>
#include <string>

#include "app/menu.h"
#include "demos/zoom_demos.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "settings/settings.h"

namespace glk {

void help_screen() {
  // Converted once, on the first call, and kept for later ones. The size must match the list: a
  // missing entry would leave an empty string, shown as a blank line, and one too many would not
  // compile.
  static const std::array<std::string, 17> page = {
      cp866_bytes("Некоторые особенности программы: "),
      cp866_bytes("0 - Здесь можно включать и выключать пищалку."),
      cp866_bytes("1 - Возможность вывода на экран большими русскими буквами(при этом не забудьте"),
      cp866_bytes("    переключиться на русский язык)."),
      cp866_bytes("2 - Тоже самое , выводиться мелким шрифтом."),
      cp866_bytes("3 - Только английская, прописью."),
      cp866_bytes("4 - Тоже самое, шрифт - готический."),
      cp866_bytes("5 - Здесь можно задать номер шрифта от 0 до 10(любой другой номер или"),
      cp866_bytes("    клавиша = 10)."),
      cp866_bytes("6 - Пример программы."),
      cp866_bytes("7 - Другой пример."),
      cp866_bytes("8 - Заставка летающей тарелки."),
      cp866_bytes("9 - Пример с приближеним и удалением."),
      cp866_bytes("Q - Выход(работает клавиша Esc)."),
      cp866_bytes(
          "Примечание:Во время ввода слова для вывода на экран, можно выйти,используя Esc."),
      cp866_bytes("Переключение между языками: R-русский,E-английский."),
      cp866_bytes("Скрытая опция в Help`e нажатие `Space`."),
  };
  announce(Activity::help, settings().language);
  clear_screen();
  for (const std::string& line : page) write_line(line);
  // One key ends the page, and it is used up here rather than left for the menu. A space runs the
  // hidden zoom demo first; after that, as after any other key, control returns to the menu loop,
  // which redraws the screen.
  if (read_key() == ' ') hidden_zoom_demo();
}

}  // namespace glk
