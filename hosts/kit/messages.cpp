#include "hosts/kit/messages.h"

#include <cstdlib>

// The Windows build has no terminal host, and Windows neither signals nor installs the
// program as Linux does: its help leaves those out.
#ifdef _WIN32
#define GLK_ON_LINUX(text)
#define GLK_ON_WINDOWS(text) text
#else
#define GLK_ON_LINUX(text) text
#define GLK_ON_WINDOWS(text)
#endif

namespace glk {
namespace {

constexpr Messages kEnglish{
    .usage = R"(Usage: glimmerletterkite [OPTION]...
A DOS teaching program: a bilingual menu with a clock, a typed word jumping across the
screen in stroked fonts, a flying saucer, zooming texts and PC-speaker beeps.

Options:
  --fullscreen            start in full screen (Alt+Enter switches)
  --window WIDTHxHEIGHT   start in a window of that size
)" GLK_ON_LINUX(R"(  --terminal              run in this terminal instead of a window (without a
                          display the program runs in the terminal anyway)
)") R"(  --no-sound              open no sound device (key 0 still switches the sound field)
  --no-graphics           run as on a PC without a graphics adapter
  --help                  show this help and exit
  --version               show the version and the licence, and exit

Keys at the menu:
  0 sound on/off   1-4 type a word   5 choose a font first   6 a ready example
  7, 9 "Windows" demonstrations   8 the flying saucer   H help (Space there: a hidden demo)
  E English   R Russian   Q or Esc exit (then Y or N)
)" GLK_ON_LINUX(R"(  Any key ends a graphics screen. Ctrl+Pause (Ctrl+C in a terminal) is Ctrl-Break.
  Pause (Ctrl+S in a terminal) holds the program until the next key; the title of the
  window or the terminal says what the program is doing, where the terminal has one.
  In a terminal: pictures as images where it shows sixel, kitty or iTerm2 images, else
  in coloured symbols; a terminal of 80x24 shows all but one row, a smaller one gets a
  notice until it is larger.
)") GLK_ON_WINDOWS(R"(  Any key ends a graphics screen. Ctrl+Pause is Ctrl-Break.
  Pause holds the program until the next key; the window's title says what the program
  is doing.
)") R"(  In the window: Alt+Enter full screen, Ctrl+F5 screenshot, Ctrl+F7 start/stop a
  recording (both into the pictures folder, Glimmerletterkite/).

Exit codes:
)" GLK_ON_LINUX(
        R"(  0    the exit question answered yes, the window closed, the terminal's input ended,
       or graphics could not be opened for the word animation
  1    no window and no terminal to run in
)")
        GLK_ON_WINDOWS(
            R"(  0    the exit question answered yes, the window closed, or graphics could not be
       opened for the word animation
  1    no window could be opened
)") R"(  2    a wrong option
  255  Ctrl-Break
)" GLK_ON_LINUX(R"(  A signal such as SIGTERM or SIGHUP ends the program as that signal does, after the
  terminal is put back as it was.
)") R"(
Files: the display driver EGAVGA.BGI and the fonts TRIP.CHR, LITT.CHR, SANS.CHR,
GOTH.CHR, SCRI.CHR, SIMP.CHR, TSCR.CHR, LCOM.CHR and EURO.CHR are looked for in the
)" GLK_ON_LINUX(R"(current directory first, then in the program's data directory (beside the program in a
build tree, PREFIX/share/glimmerletterkite when installed).
)") GLK_ON_WINDOWS(R"(current directory first, then beside the program.
)"),
    .licence = "Licence: MIT. This is free software: you may copy, change and pass it on.\n",
    .window_needs_size = "--window needs a size, such as 1280x960",
    .window_wants_size = "--window wants WIDTHxHEIGHT in pixels (1 to 16384 each), not '{}'",
    .unknown_option = "unknown option '{}' (see --help)",
    .cannot_open_window = "cannot open a window (no display?): {}",
    .cannot_run_in_terminal = "cannot run in the terminal: {}",
    .no_terminal_host = "this build runs in a window only (no terminal host)",
};

constexpr Messages kRussian{
    .usage = R"(Запуск: glimmerletterkite [ПАРАМЕТР]...
Учебная программа для DOS: двуязычное меню с часами, набранное слово, которое прыгает
по экрану векторными шрифтами, летающая тарелка, приближающиеся и удаляющиеся тексты
и сигналы PC-динамика.

Параметры:
  --fullscreen            запуск во весь экран (Alt+Enter переключает)
  --window ШИРИНАxВЫСОТА  запуск в окне такого размера
)" GLK_ON_LINUX(R"(  --terminal              работа в этом терминале, а не в окне (без дисплея
                          программа и так работает в терминале)
)") R"(  --no-sound              не открывать звуковое устройство (клавиша 0 всё равно
                          переключает поле звука)
  --no-graphics           работа как на PC без графического адаптера
  --help                  показать эту справку и выйти
  --version               показать версию и лицензию и выйти

Клавиши в меню:
  0 звук вкл./выкл.   1-4 набрать слово   5 сначала выбрать шрифт   6 готовый пример
  7, 9 демонстрации «Windows»   8 летающая тарелка
  H справка (там Пробел: скрытая демонстрация)
  E английский   R русский   Q или Esc выход (затем Y или N)
)" GLK_ON_LINUX(R"(  Любая клавиша завершает графический экран. Ctrl+Pause (Ctrl+C в терминале) —
  это Ctrl-Break.
  Pause (Ctrl+S в терминале) задерживает программу до следующей клавиши; заголовок
  окна или терминала говорит, что программа делает, если у терминала он есть.
  В терминале: картинки изображениями, если он показывает изображения sixel, kitty
  или iTerm2, иначе цветными символами; терминал 80x24 показывает все строки, кроме
  одной, а меньший получает сообщение, пока его не увеличат.
)") GLK_ON_WINDOWS(R"(  Любая клавиша завершает графический экран. Ctrl+Pause — это Ctrl-Break.
  Pause задерживает программу до следующей клавиши; заголовок окна говорит, что
  программа делает.
)") R"(  В окне: Alt+Enter во весь экран, Ctrl+F5 снимок экрана, Ctrl+F7 начать/закончить
  запись (то и другое в папку изображений, Glimmerletterkite/).

Коды выхода:
)" GLK_ON_LINUX(R"(  0    на вопрос о выходе ответили «да», окно закрыто, ввод терминала кончился
       или графику для анимации слова открыть не удалось
  1    нет ни окна, ни терминала, где работать
)") GLK_ON_WINDOWS(R"(  0    на вопрос о выходе ответили «да», окно закрыто или графику для анимации
       слова открыть не удалось
  1    окно открыть не удалось
)") R"(  2    неверный параметр
  255  Ctrl-Break
)" GLK_ON_LINUX(
        R"(  Сигнал, например SIGTERM или SIGHUP, завершает программу так же, как этот сигнал,
  после того как терминал возвращён в прежнее состояние.
)") R"(
Файлы: драйвер дисплея EGAVGA.BGI и шрифты TRIP.CHR, LITT.CHR, SANS.CHR, GOTH.CHR,
SCRI.CHR, SIMP.CHR, TSCR.CHR, LCOM.CHR и EURO.CHR ищутся сначала в текущем каталоге,
)" GLK_ON_LINUX(R"(затем в каталоге данных программы (рядом с программой в дереве сборки,
PREFIX/share/glimmerletterkite после установки).
)") GLK_ON_WINDOWS(R"(затем рядом с программой.
)"),
    .licence =
        "Лицензия: MIT. Это свободная программа: её можно копировать, изменять и "
        "передавать.\n",
    .window_needs_size = "для --window нужен размер, например 1280x960",
    .window_wants_size = "--window ждёт ШИРИНАxВЫСОТА в пикселях (каждое от 1 до 16384), а не «{}»",
    .unknown_option = "неизвестный параметр «{}» (см. --help)",
    .cannot_open_window = "не удаётся открыть окно (нет дисплея?): {}",
    .cannot_run_in_terminal = "не удаётся работать в терминале: {}",
    .no_terminal_host = "эта сборка работает только в окне (без терминального хоста)",
};

// The hosts' own reasons, each the start of the English one: what follows it (a name, a
// system error's text) is kept.
struct Reason {
  std::string_view english;
  std::string_view russian;
};
constexpr Reason kReasons[] = {
    {"no display (neither DISPLAY nor WAYLAND_DISPLAY is set)",
     "нет дисплея (не заданы ни DISPLAY, ни WAYLAND_DISPLAY)"},
    {"no display that can show a window", "нет дисплея, который может показать окно"},
    {"standard input and output are not a terminal", "стандартные ввод и вывод — не терминал"},
    {"the terminal cannot place text (TERM is unset)",
     "терминал не умеет выводить текст в нужное место (TERM не задана)"},
    {"the terminal cannot place text (TERM is ",
     "терминал не умеет выводить текст в нужное место (TERM = "},
    {"cannot read the terminal's settings: ", "не удаётся прочитать настройки терминала: "},
    {"cannot make a pipe: ", "не удаётся создать канал: "},
};

bool names_russian(std::string_view locale) {
  if (!locale.starts_with("ru")) return false;
  return locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@';
}

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

Language language_for(std::string_view lc_all, std::string_view lc_messages,
                      std::string_view lang) {
  for (const std::string_view locale : {lc_all, lc_messages, lang}) {
    if (!locale.empty()) return names_russian(locale) ? Language::russian : Language::english;
  }
  return Language::english;
}

Language language_from_environment() {
  return language_for(variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"));
}

const Messages& messages(Language language) {
  return language == Language::russian ? kRussian : kEnglish;
}

std::string fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  const auto at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

std::string host_reason(std::string_view english, Language language) {
  if (language == Language::russian) {
    for (const Reason& reason : kReasons) {
      if (english.starts_with(reason.english)) {
        return std::string(reason.russian) + std::string(english.substr(reason.english.size()));
      }
    }
  }
  return std::string(english);
}

}  // namespace glk
