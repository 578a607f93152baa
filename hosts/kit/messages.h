// What the desktop program and its hosts say on its command line and standard error, in English and
// in Russian: the language the locale's environment names for messages, as gettext
// would pick it. The program's own screens keep their language (the menu's E and R).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace glk {

enum class Language { english, russian };

// The language for the values of LC_ALL, LC_MESSAGES and LANG: the first of them that is
// set and not empty decides (so LC_ALL=C over LANG=ru_RU.UTF-8 gives English); Russian
// when it is "ru" or starts with "ru_", "ru." or "ru@", English otherwise.
Language language_for(std::string_view lc_all, std::string_view lc_messages, std::string_view lang);
// The same for this process's environment. On Windows, where those variables are seldom
// set, the user's interface language decides when none of them is.
Language language_from_environment();
// The program's own language, as its E and R keys set it (0 Russian, 1 English).
Language program_language(int setting);

// Every line of the command line in one language. A {} in a pattern stands for the
// value fill() puts there.
struct Messages {
  std::string_view usage;                   // --help
  std::string_view licence;                 // the line after the version in --version
  std::string_view window_needs_size;       // --window at the end of the command line
  std::string_view window_wants_size;       // {}: the value given
  std::string_view unknown_option;          // {}: the option
  std::string_view cannot_open_window;      // {}: why
  std::string_view cannot_run_in_terminal;  // {}: why
  std::string_view no_such_host;            // {}: the host asked for, {}: the build's hosts
  std::string_view no_window_nor_terminal;  // {}: why no window, {}: why no terminal

  // The window's captures, in its title and the notice over the picture.
  std::string_view screenshot_saved;      // {}: the file's name
  std::string_view screenshot_failed;     // {}: the folder, {}: why
  std::string_view screenshot_no_folder;  // there is no pictures folder
  std::string_view recording_started;
  std::string_view recording_saved;         // {}: the file's name
  std::string_view recording_failed;        // {}: the folder, {}: why
  std::string_view recording_no_folder;     // there is no pictures folder
  std::string_view sound_started;           // a recording of the sound (Ctrl+F6)
  std::string_view sound_saved;             // {}: the file's name
  std::string_view sound_failed;            // {}: the folder, {}: why
  std::string_view sound_no_folder;         // there is no pictures folder
  std::string_view window_video_not_built;  // the video key, in a program without video
  std::string_view video_cannot_load;       // {}: the video module's file, {}: why
  std::string_view video_module_mismatch;   // why: the file is not this program's module
  std::string_view cannot_write;            // {}: the file, {}: why
  std::string_view in_folder;               // {}: the folder, under the capture's line
  std::string_view no_pictures_folder;      // instead of that line
  // The window's title after the status: a recording running; a failure's line held.
  std::string_view title_recording;
  std::string_view title_sound_recording;
  std::string_view title_video_recording;
  std::string_view title_key_closes;

  // The terminal: a size too small to use; an 80x24 one that leaves row 25 or row 1 out.
  std::string_view terminal_too_small;  // {}: the terminal's size, as 70×20
  std::string_view title_without_row_25;
  std::string_view title_without_row_1;

  // The replay tool.
  std::string_view replay_usage;
  std::string_view replay_licence;
  std::string_view replay_video_licence;  // added where it is built with FFmpeg
  std::string_view needs_value;           // {}: the option
  std::string_view needs_file_name;       // {}: the option, {}: its value
  std::string_view unknown_argument;      // {}: the argument
  std::string_view time_out_of_range;     // {}: the value, {}: the greatest
  std::string_view not_milliseconds;      // {}: the value
  std::string_view expected_ms_value;     // {}: the value
  std::string_view not_time_of_day;       // {}: the value
  std::string_view expected_from_to;      // {}: the value
  std::string_view gif_ends_too_soon;     // {}: the value
  std::string_view clip_ends_too_soon;    // {}: the value (a sound or a video)
  std::string_view wav_file_type;         // {}: the file
  std::string_view wav_too_long;          // {}: the longest in ms, {}: the value
  std::string_view video_file_type;       // {}: the file
  std::string_view video_not_built;
  std::string_view clip_no_encoder;        // {}: the encoder's name
  std::string_view unclosed_brace;         // {}: the keys
  std::string_view not_key_byte;           // {}: what stood between the braces
  std::string_view too_many_keys;          // {}: how many a link may have
  std::string_view text_at;                // {}: the moment in ms
  std::string_view ended_not_printed;      // {}: the moment the program ended, {}: the output
  std::string_view ended_not_written;      // the same for a file
  std::string_view run_ended_not_printed;  // the run (not the program) ended
  std::string_view run_ended_not_written;

  // The web page: a link's keys longer than it takes. {}: the most it takes, in KB.
  std::string_view link_too_long;
};
const Messages& messages(Language language);

// The pattern with its first {} replaced by value; with two values, its first two.
std::string fill(std::string_view pattern, std::string_view value);
std::string fill(std::string_view pattern, std::string_view first, std::string_view second);

// The system's reason for an errno value, in the language where the C library has it
// translated (and its locale is installed), else as the C library gives it.
std::string system_reason(int error_number, Language language);

// Writes UTF-8 `text` to `stream` (stdout or stderr). A Windows console is given the
// text as UTF-16, which it shows whatever its code page; anything else gets the bytes.
void write_text(std::FILE* stream, std::string_view text);

// Why a host could not start, from the host's English reason: the reasons the hosts give
// themselves in the language, others (a library's own words) as they are.
std::string host_reason(std::string_view english, Language language);

// The replay tool's line on a terminal saying how far a long run is: the virtual time
// reached (`at_ms`) of the run's end (`end_ms`), as hours:minutes:seconds, and the
// percentage to a tenth.
std::string replay_progress(Language language, std::uint64_t at_ms, std::uint64_t end_ms);

}  // namespace glk
