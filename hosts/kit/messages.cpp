/*
 * Holds the program's texts in English and Russian and makes finished messages of them. A
 * `Language` is chosen first, from the locale variables, the Windows display language or a numeric
 * setting; `messages` then gives the table of that language, and `fill` puts values into its
 * patterns. Reasons that arise elsewhere are translated apart from the tables: `system_reason`
 * asks the C library about an error number, `host_reason` swaps the known start of an English
 * sentence. `write_text` sends UTF-8 to a stream, or as UTF-16 to a Windows console. The tables
 * are constants, and the language is passed along rather than stored here.
 */
#include "hosts/kit/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#endif

// The Windows build has no terminal host, and Windows neither signals nor installs the
// program as Linux does: its help leaves those out.
#ifdef _WIN32
#define GLK_ON_LINUX(text)
// The text is a string literal placed between other literals, which the compiler joins into one. A
// comma inside a raw string does not split the macro's argument, so whole paragraphs of help can
// be passed; a comma outside the quotes would.
#define GLK_ON_WINDOWS(text) text
#else
#define GLK_ON_LINUX(text) text
// Replaced by nothing, which leaves the literals on both sides next to each other, so the joined
// text simply lacks this part. A use that is not beside another literal would leave a field
// without a value on one of the platforms.
#define GLK_ON_WINDOWS(text)
#endif

namespace glk {
namespace {

// The initializers must keep the order in which `Messages` declares its fields, or the table does
// not compile. Each {} is a place for `fill`, taken from left to right, so the callers' order of
// values is part of every pattern. `fill` looks for the two characters {} together: the lone brace
// in `unclosed_brace` is plain text, and the doubled ones in `not_key_byte` leave one pair around
// the value, so the name foo is shown as {foo}. In the raw strings line breaks and leading spaces
// are part of what is printed.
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
    .no_such_host = "--{} is not in this build, which runs with {}",
    .no_window_nor_terminal = "neither a window nor the terminal can be used: {}; {}",
    .screenshot_saved = "screenshot saved: {}",
    .screenshot_failed = "cannot save a screenshot in {}: {}",
    .screenshot_no_folder = "cannot save a screenshot: there is no pictures folder",
    .recording_started = "recording…",
    .recording_saved = "recording saved: {}",
    .recording_failed = "cannot record in {}: {}",
    .recording_no_folder = "cannot record: there is no pictures folder",
    .sound_started = "recording the sound…",
    .sound_saved = "sound saved: {}",
    .sound_failed = "cannot save the sound in {}: {}",
    .sound_no_folder = "cannot record the sound: there is no pictures folder",
    .window_video_not_built =
        "video recording is not built into this program: use the replay tool's "
        "--video (glimmerletterkite-replay)",
    .video_cannot_load = "video recording is not available: cannot load {}: {}",
    .video_module_mismatch = "it is not the video module of this version of the program",
    .cannot_write = "cannot write {}: {}",
    .in_folder = "in {}",
    .no_pictures_folder = "no pictures folder",
    .title_recording = " — recording, Ctrl+F7 stops",
    .title_sound_recording = " — recording the sound, Ctrl+F6 stops",
    .title_video_recording = " — recording a video, Ctrl+Shift+F7 stops",
    .title_key_closes = " — a key closes the window",
    .terminal_too_small =
        "Glimmerletterkite needs a terminal of at least 80×24 characters; this one is {}. "
        "Please make it larger.",
    .title_without_row_25 = " (80×24: row 25 is not shown)",
    .title_without_row_1 = " (80×24: row 1 is not shown)",
    .replay_usage = R"(usage: glimmerletterkite-replay [OPTION]...
Runs the program on a virtual machine (a virtual clock, keys from a script) and shows
its screen at virtual times MS (milliseconds from the start, at most 1000000000000).
  --keys MS:KEYS       press KEYS at MS: characters as typed (UTF-8), {N} for the byte
                       N (0-255), {break} for Ctrl-Break, {pause} for the Pause key,
                       {close} for closing the window
  --text MS            print the text screen at MS
  --png MS:FILE        write what is shown at MS as a PNG file
  --gif FROM-TO:FILE   write what is shown from FROM to TO as an animated GIF
  --wav FROM-TO:FILE   write the speaker's sound from FROM to TO as a WAV file
                       (16-bit mono, 48 kHz)
  --video FROM-TO:FILE write what is shown and sounded from FROM to TO as a video:
                       .mkv (lossless FFV1, PCM), .mp4 (H.264, AAC) or .webm (VP9, Opus)
  --time HH:MM:SS.hh   the time of day at the start (default 12:00:00.00)
  --until MS           end the run at MS (default: a minute after the last time named)
  --no-graphics        run on a machine without graphics
  --data-dir DIR       look for the driver and font files in DIR after the current
                       directory (default: the program's own data directory)
  --no-data-dir        look for them in the current directory only
  --help               show this text
  --version            show the version and the licence
Exit code: 0 when all that was asked for was made, 1 when something was not (a file
that cannot be written, a moment after the program's end), 2 for a wrong command line.
)",
    .replay_licence = "Licence: MIT.\n",
    .replay_video_licence =
        "Its video clips are made with FFmpeg's libraries (LGPL 2.1 or later) and, through\n"
        "them, libx264 (GPL 2 or later): linked with them, it is distributed under the GPL,\n"
        "version 2 or later.\n",
    .needs_value = "{} needs a value",
    .needs_file_name = "{} needs a file name: {}",
    .unknown_argument = "unknown argument {}",
    .time_out_of_range = "time out of range: {} (at most {} ms)",
    .not_milliseconds = "not a time in milliseconds: {}",
    .expected_ms_value = "expected MS:VALUE, got {}",
    .not_time_of_day = "not a time of day: {} (HH:MM:SS or HH:MM:SS.hh)",
    .expected_from_to = "expected FROM-TO:FILE, got {}",
    .gif_ends_too_soon = "a GIF must end after it starts: {}",
    .clip_ends_too_soon = "a recording must end after it starts: {}",
    .wav_file_type = "--wav writes a .wav file, not {}",
    .wav_too_long = "a WAV file holds at most {} ms: {}",
    .video_file_type = "--video writes a .mkv, .mp4 or .webm file, not {}",
    .video_not_built =
        "this replay tool was built without video (FFmpeg): --video is not available",
    .clip_no_encoder = "FFmpeg has no {} encoder here",
    .unclosed_brace = "unclosed { in keys: {}",
    .not_key_byte = "not a key byte: {{}} (a number from 0 to 255, break, pause or close)",
    .too_many_keys = "more than {} keys",
    .text_at = "the text at {} ms",
    .ended_not_printed = "the program ended at {} ms: {} not printed",
    .ended_not_written = "the program ended at {} ms: {} not written",
    .run_ended_not_printed = "the run ended at {} ms: {} not printed",
    .run_ended_not_written = "the run ended at {} ms: {} not written",
    .link_too_long = "the link is longer than the {} KB the page takes",
};

constexpr Messages kRussian{
    .usage = R"(Запуск: glimmerletterkite [ПАРАМЕТР]...
Учебная программа времён DOS: двуязычное меню с часами, набранное слово, прыгающее
по экрану векторными шрифтами, летающая тарелка, приближающиеся и удаляющиеся надписи
и сигналы PC-динамика.

Параметры:
  --fullscreen            запуск во весь экран (Alt+Enter переключает режим)
  --window ШИРИНАxВЫСОТА  запуск в окне заданного размера
)" GLK_ON_LINUX(R"(  --terminal              работа в этом терминале, а не в окне (без дисплея
                          программа и так работает в терминале)
)") R"(  --no-sound              не открывать звуковое устройство (клавиша 0 всё равно
                          переключает поле звука в меню)
  --no-graphics           работа как на PC без графического адаптера
  --help                  показать эту справку и выйти
  --version               показать версию и лицензию и выйти

Клавиши в меню:
  0 — звук вкл./выкл.   1–4 — набрать слово   5 — сначала выбрать шрифт
  6 — готовый пример   7, 9 — демонстрации «Windows»   8 — летающая тарелка
  H — справка (там Пробел — скрытая демонстрация)
  E — английский   R — русский   Q или Esc — выход (затем Y или N)
)" GLK_ON_LINUX(R"(  Любая клавиша закрывает графический экран. Ctrl+Pause (в терминале Ctrl+C)
  работает как Ctrl+Break.
  Pause (в терминале Ctrl+S) приостанавливает программу до следующего нажатия.
  В заголовке окна (и терминала, если у него есть заголовок) показано, что сейчас
  делает программа.
  В терминале картинки выводятся изображениями, если он умеет показывать sixel, kitty
  или iTerm2, иначе цветными символами. В терминале 80×24 не видна одна строка экрана;
  если терминал ещё меньше, программа просит его увеличить.
)") GLK_ON_WINDOWS(
        R"(  Любая клавиша закрывает графический экран. Ctrl+Pause работает как Ctrl+Break.
  Pause приостанавливает программу до следующего нажатия. В заголовке окна показано,
  что сейчас делает программа.
)") R"(  В окне: Alt+Enter — во весь экран, Ctrl+F5 — снимок экрана, Ctrl+F7 — начать или
  закончить запись (снимки и записи сохраняются в папку «Изображения»,
  в Glimmerletterkite/).

Коды выхода:
)" GLK_ON_LINUX(R"(  0    на вопрос о выходе ответили «да», окно закрыто, ввод терминала кончился
       или не удалось открыть графику для анимации слова
  1    программе негде работать: нет ни окна, ни терминала
)") GLK_ON_WINDOWS(R"(  0    на вопрос о выходе ответили «да», окно закрыто или не удалось открыть
       графику для анимации слова
  1    не удалось открыть окно
)") R"(  2    неверный параметр
  255  Ctrl+Break
)" GLK_ON_LINUX(R"(  Сигналы SIGTERM, SIGHUP и подобные завершают программу как обычно, но сначала
  возвращают терминал в прежнее состояние.
)") R"(
Файлы: драйвер дисплея EGAVGA.BGI и шрифты TRIP.CHR, LITT.CHR, SANS.CHR, GOTH.CHR,
SCRI.CHR, SIMP.CHR, TSCR.CHR, LCOM.CHR и EURO.CHR программа ищет сначала в текущем
)" GLK_ON_LINUX(R"(каталоге, затем в своём каталоге данных (в дереве сборки — рядом с программой,
после установки — PREFIX/share/glimmerletterkite).
)") GLK_ON_WINDOWS(R"(каталоге, затем рядом с собой.
)"),
    .licence =
        "Лицензия: MIT. Это свободная программа: её можно копировать, изменять и "
        "передавать.\n",
    .window_needs_size = "для --window нужен размер, например 1280x960",
    .window_wants_size =
        "для --window нужен размер ШИРИНАxВЫСОТА в пикселях (каждое число от 1 до 16384), а не "
        "«{}»",
    .unknown_option = "неизвестный параметр «{}» (см. --help)",
    .cannot_open_window = "не удаётся открыть окно (нет дисплея?): {}",
    .cannot_run_in_terminal = "не удаётся работать в терминале: {}",
    .no_such_host = "--{} в эту сборку не входит, она работает с {}",
    .no_window_nor_terminal = "нельзя работать ни в окне, ни в терминале: {}; {}",
    .screenshot_saved = "Снимок экрана сохранён: {}",
    .screenshot_failed = "Не удалось сохранить снимок экрана в папку {}: {}",
    .screenshot_no_folder = "Не удалось сохранить снимок экрана: нет папки «Изображения»",
    .recording_started = "Идёт запись…",
    .recording_saved = "Запись сохранена: {}",
    .recording_failed = "Не удалось начать запись в папку {}: {}",
    .recording_no_folder = "Не удалось начать запись: нет папки «Изображения»",
    .sound_started = "Идёт запись звука…",
    .sound_saved = "Звук сохранён: {}",
    .sound_failed = "Не удалось сохранить звук в папку {}: {}",
    .sound_no_folder = "Не удалось записать звук: нет папки «Изображения»",
    .window_video_not_built =
        "Запись видео в эту программу не встроена: воспользуйтесь параметром "
        "--video программы glimmerletterkite-replay",
    .video_cannot_load = "Запись видео недоступна: не удалось загрузить {}: {}",
    .video_module_mismatch = "это не модуль видео этой версии программы",
    .cannot_write = "не удалось записать {}: {}",
    .in_folder = "в папке {}",
    .no_pictures_folder = "нет папки «Изображения»",
    .title_recording = " — идёт запись, Ctrl+F7 — остановить",
    .title_sound_recording = " — идёт запись звука, Ctrl+F6 — остановить",
    .title_video_recording = " — идёт запись видео, Ctrl+Shift+F7 — остановить",
    .title_key_closes = " — любая клавиша закроет окно",
    .terminal_too_small =
        "Для Glimmerletterkite нужен терминал не меньше 80×24 знакомест, а этот\u00a0— {}. "
        "Увеличьте окно терминала.",
    .title_without_row_25 = " (80×24: строка 25 не видна)",
    .title_without_row_1 = " (80×24: строка 1 не видна)",
    .replay_usage = R"(Запуск: glimmerletterkite-replay [ПАРАМЕТР]...
Запускает программу на виртуальной машине (виртуальные часы, клавиши по сценарию)
и показывает её экран в моменты виртуального времени МС (миллисекунды от начала,
не больше 1000000000000).
  --keys МС:КЛАВИШИ    нажать КЛАВИШИ в момент МС: символы как набранные (UTF-8),
                       {N} — байт N (0–255), {break} — Ctrl+Break, {pause} — клавиша
                       Pause, {close} — закрытие окна
  --text МС            напечатать текстовый экран в момент МС
  --png МС:ФАЙЛ        записать то, что показано в момент МС, в файл PNG
  --gif ОТ-ДО:ФАЙЛ     записать то, что показано от ОТ до ДО, анимированным GIF
  --wav ОТ-ДО:ФАЙЛ     записать звук динамика от ОТ до ДО в файл WAV
                       (16 бит, моно, 48 кГц)
  --video ОТ-ДО:ФАЙЛ   записать то, что показано и прозвучало от ОТ до ДО, видеофайлом:
                       .mkv (FFV1 без потерь, PCM), .mp4 (H.264, AAC) или .webm (VP9, Opus)
  --time ЧЧ:ММ:СС.сс   время суток в начале (по умолчанию 12:00:00.00)
  --until МС           закончить прогон в момент МС (по умолчанию через минуту
                       после последнего названного момента)
  --no-graphics        работа на машине без графики
  --data-dir КАТАЛОГ   искать файлы драйвера и шрифтов в КАТАЛОГЕ после текущего
                       каталога (по умолчанию — в каталоге данных программы)
  --no-data-dir        искать их только в текущем каталоге
  --help               показать эту справку
  --version            показать версию и лицензию
Код выхода: 0 — сделано всё, что просили; 1 — что-то не сделано (файл не удалось
записать, момент позже конца программы); 2 — неверная командная строка.
)",
    .replay_licence = "Лицензия: MIT.\n",
    .replay_video_licence =
        "Видеоролики делаются библиотеками FFmpeg (LGPL 2.1 или новее), а через них\n"
        "libx264 (GPL 2 или новее): вместе с ними инструмент распространяется на условиях\n"
        "GPL версии 2 или новее.\n",
    .needs_value = "для {} нужно значение",
    .needs_file_name = "для {} нужно имя файла: {}",
    .unknown_argument = "неизвестный параметр {}",
    .time_out_of_range = "время вне допустимых пределов: {} (не больше {}\u00a0мс)",
    .not_milliseconds = "это не время в миллисекундах: {}",
    .expected_ms_value = "ожидалось МС:ЗНАЧЕНИЕ, а не {}",
    .not_time_of_day = "это не время суток: {} (ЧЧ:ММ:СС или ЧЧ:ММ:СС.сс)",
    .expected_from_to = "ожидалось ОТ-ДО:ФАЙЛ, а не {}",
    .gif_ends_too_soon = "GIF должен кончаться позже, чем начинается: {}",
    .clip_ends_too_soon = "запись должна кончаться позже, чем начинается: {}",
    .wav_file_type = "--wav записывает файл .wav, а не {}",
    .wav_too_long = "в файл WAV помещается не больше {}\u00a0мс: {}",
    .video_file_type = "--video записывает файл .mkv, .mp4 или .webm, а не {}",
    .video_not_built =
        "этот инструмент воспроизведения собран без видео (FFmpeg): --video недоступен",
    .clip_no_encoder = "в FFmpeg здесь нет кодировщика {}",
    .unclosed_brace = "незакрытая { в клавишах: {}",
    .not_key_byte = "это не байт клавиши: {{}} (число от 0 до 255, break, pause или close)",
    .too_many_keys = "больше {} клавиш",
    .text_at = "текстовый экран в момент {}\u00a0мс",
    .ended_not_printed = "программа завершилась в момент {}\u00a0мс: {} не напечатан",
    .ended_not_written = "программа завершилась в момент {}\u00a0мс: {} не записан",
    .run_ended_not_printed = "прогон закончился в момент {}\u00a0мс: {} не напечатан",
    .run_ended_not_written = "прогон закончился в момент {}\u00a0мс: {} не записан",
    .link_too_long = "ссылка длиннее {}\u00a0КБ, а больше страница не принимает",
};

// The hosts' own reasons, each the start of the English one: what follows it (a name, a
// system error's text) is kept.
struct Reason {
  // Compared letter for letter with the start of the reason, so a change to the host's wording
  // needs the same change here, or the reason stays in English.
  std::string_view english;
  // Takes the place of the matched start only. Where a name or an error text follows, it ends just
  // as the English does, with its colon and space or its open bracket.
  std::string_view russian;
};
// `host_reason` takes the first row that fits, so a longer start has to stand before a shorter one
// that it begins with. "(TERM is unset)" comes before "(TERM is " for that reason: the other way
// round, the shorter row would match and leave the English "unset)" at the end of a Russian
// sentence.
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
    {"no picture was recorded", "не записано ни одного кадра"},
};

// Takes the language code ru alone or followed by a country, an encoding or a modifier: "ru",
// "ru_RU.UTF-8" and "ru@x" pass. A longer code that merely begins with the same letters, such as
// "rue_UA", does not. The comparison is case-sensitive.
bool names_russian(std::string_view locale) {
  if (!locale.starts_with("ru")) return false;
  // The length is tested first, because a view of two characters has no `locale[2]` to read.
  return locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@';
}

// An unset variable and an empty one both come back as an empty view, which `language_for` passes
// over. The null test is needed because a string_view must not be made from a null pointer. The
// view points into the environment itself, so it is good only until that variable is changed.
std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

// The first variable that is not empty decides alone, in the usual order of rank, even when it
// names neither language. With LC_ALL empty, LC_MESSAGES "C" and LANG "ru_RU.UTF-8" the answer is
// English: "C" is not Russian, and LANG is not looked at any more.
Language language_for(std::string_view lc_all, std::string_view lc_messages,
                      std::string_view lang) {
  for (const std::string_view locale : {lc_all, lc_messages, lang}) {
    if (!locale.empty()) return names_russian(locale) ? Language::russian : Language::english;
  }
  // Reached only when all three are empty.
  return Language::english;
}

// Reads the environment anew at each call and keeps nothing, so a caller that wants one language
// throughout has to hold on to the result.
Language language_from_environment() {
#ifdef _WIN32
  // A Windows user seldom has these variables: without them, the language the user reads
  // Windows in.
  if (variable("LC_ALL").empty() && variable("LC_MESSAGES").empty() && variable("LANG").empty()) {
    // Only the primary language is compared, so the country part of the Windows language does not
    // matter. One variable that is set, even to "C", is enough to skip this branch and leave the
    // choice to `language_for`.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN ? Language::russian
                                                                     : Language::english;
  }
#endif
  return language_for(variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"));
}

// Only 1 means English; every other number, 0 and negative ones included, gives Russian. This
// differs from the other choosers here, which fall back to English.
Language program_language(int setting) {
  return setting == 1 ? Language::english : Language::russian;
}

// The tables last as long as the program, so the reference may be kept. Any value other than
// `Language::russian` gets the English table.
const Messages& messages(Language language) {
  return language == Language::russian ? kRussian : kEnglish;
}

// Replaces the first {} only, and returns a pattern without one unchanged, so the value is then
// dropped without a sign. Calls can be nested to fill several places, as `replay_progress` does,
// but only with values that contain no {} themselves: the next call would take that pair for its
// own place.
std::string fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  const auto at = out.find("{}");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

// Fills two places in one pass, which allows a first value that contains {}, such as a file name.
// "cannot write {}: {}" with a{}b has its place at 13, and the second search starts at 13 + 4 =
// 17, just after the name, so the second value lands behind the colon. A pattern with a single
// place takes the first value and ignores the second.
std::string fill(std::string_view pattern, std::string_view first, std::string_view second) {
  std::string out(pattern);
  const auto at = out.find("{}");
  if (at == std::string::npos) return out;
  out.replace(at, 2, first);
  // The offset counts the inserted value, not the two characters it replaced, because `out` has
  // already changed.
  const auto next = out.find("{}", at + first.size());
  if (next != std::string::npos) out.replace(next, 2, second);
  return out;
}

// Gives the system's words for an errno value, in Russian if the C library can supply them. Where
// no locale of the list can be made, and for any language on Windows, the text comes from
// `std::strerror` instead, so a Russian message may end with an English reason. The caller should
// save errno before other calls can change it and pass it in.
std::string system_reason(int error_number, Language language) {
#ifndef _WIN32
  // The program keeps the "C" locale; the C library's translation comes from a locale of
  // the language made for this one call, where one is installed.
  if (language == Language::russian) {
    // The names are tried in turn, since systems spell the same locale differently and may have
    // just one of them installed. All are UTF-8, as the tables' own texts are.
    for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "ru_UA.UTF-8"}) {
      // Makes a separate locale object and leaves the program's global locale alone, so number
      // formats and other threads are not affected. The mask covers all categories: the message
      // language and the character encoding both come from this locale.
      const locale_t russian = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
      if (russian == static_cast<locale_t>(0)) continue;
      // Copied into a string before the locale is freed, because the text that `strerror_l`
      // returns may belong to it.
      std::string reason = strerror_l(error_number, russian);
      freelocale(russian);
      return reason;
    }
  }
#endif
  (void)language;
  // The return type makes a copy at once, which matters because a later `strerror` call may
  // overwrite the library's buffer.
  return std::strerror(error_number);
}

// Expects UTF-8. On Windows a console gets the text as UTF-16, so that Cyrillic shows whatever
// code page the console is set to. A file or a pipe gets the bytes unchanged, as do other systems,
// so redirected output stays UTF-8.
void write_text(std::FILE* stream, std::string_view text) {
#ifdef _WIN32
  // Only stderr is told apart; another stream is looked up as standard output, so callers should
  // pass one of these two.
  const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  // `GetConsoleMode` succeeds only for a console, which is how redirected output is recognised.
  // The size limit keeps the length well within the int that the conversion takes; longer text
  // goes out as bytes.
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) &&
      text.size() < 1'000'000) {
    const int length = static_cast<int>(text.size());
    // One wide character for each byte is always enough: UTF-8 uses one to three bytes where
    // UTF-16 uses one unit, and four bytes where it uses two. So no first call is needed to ask
    // for the size.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), length);
    // Zero means that nothing was converted, as with empty text; the bytes are then written the
    // ordinary way below.
    if (n > 0) {
      // `WriteConsoleW` goes past the stream's buffer. Without the flush, text printed earlier
      // through the stream could appear after this one.
      std::fflush(stream);
      DWORD written = 0;
      WriteConsoleW(handle, wide.data(), static_cast<DWORD>(n), &written, nullptr);
      return;
    }
  }
#endif
  // Writes by length, so the view needs no zero at its end and percent signs in the text have no
  // special meaning.
  std::fwrite(text.data(), 1, text.size(), stream);
}

// Translates only the start that `kReasons` knows and keeps the rest. "cannot make a pipe: X"
// becomes the Russian start followed by the same X. For a reason in no row, and for English, the
// text comes back unchanged, so callers can pass every reason through here without asking first
// whether it is known.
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

namespace {

// H:MM:SS of a virtual time, the hours as many as there are.
std::string hours_minutes_seconds(std::uint64_t ms) {
  // Whole seconds, the rest cut off. 3,725,999 ms are 3725 s: 1 hour, 3725 / 60 % 60 = 2 minutes
  // and 3725 % 60 = 5 seconds, written 1:02:05.
  const std::uint64_t s = ms / 1000;
  char text[40];
  // Hours are not wrapped at 24, so a long run goes on counting. They need the 64-bit format,
  // while minutes and seconds stay below 60 and fit an unsigned.
  std::snprintf(text, sizeof text, "%llu:%02u:%02u", static_cast<unsigned long long>(s / 3600),
                static_cast<unsigned>(s / 60 % 60), static_cast<unsigned>(s % 60));
  return text;
}

}  // namespace

// Builds one line of progress with no line break at its end. In English, 90,000 of 3,600,000 ms
// gives "virtual time 0:01:30 of 1:00:00 (2.5%)".
std::string replay_progress(Language language, std::uint64_t at_ms, std::uint64_t end_ms) {
  const bool russian = language == Language::russian;
  // A moment past the end is shown as the end, which also keeps the percentage from going over
  // 100.
  at_ms = std::min(at_ms, end_ms);
  // Tenths of a per cent, rounded down: 100.0 only at the end itself.
  const std::uint64_t tenths =
      end_ms == 0 ? 1000
                  : static_cast<std::uint64_t>(static_cast<long double>(at_ms) * 1000 / end_ms);
  char percent[16];
  // The whole part and the tenth are printed as two integers, so the separator is chosen by the
  // message's language and not by the C locale. At most 1000 tenths make "100.0", which fits the
  // buffer easily.
  std::snprintf(percent, sizeof percent, "%u%c%u", static_cast<unsigned>(tenths / 10),
                russian ? ',' : '.', static_cast<unsigned>(tenths % 10));
  // Both patterns must name the moment, the end and the percentage in this order, as the nested
  // calls below fill them in turn.
  const std::string_view pattern =
      russian ? "виртуальное время {} из {} ({} %)" : "virtual time {} of {} ({}%)";
  // The innermost call fills the first place, and each outer one the first that is left. That
  // works because the times and the percentage hold only digits, colons and a separator, never a
  // {}.
  return fill(fill(fill(pattern, hours_minutes_seconds(at_ms)), hours_minutes_seconds(end_ms)),
              percent);
}

}  // namespace glk
