// What the desktop program and its hosts say on its command line and standard error, in English and
// in Russian: the language the locale's environment names for messages, as gettext
// would pick it. The program's own screens keep their language (the menu's E and R).
#pragma once

#include <string>
#include <string_view>

namespace glk {

enum class Language { english, russian };

// The language for the values of LC_ALL, LC_MESSAGES and LANG: the first of them that is
// set and not empty decides (so LC_ALL=C over LANG=ru_RU.UTF-8 gives English); Russian
// when it is "ru" or starts with "ru_", "ru." or "ru@", English otherwise.
Language language_for(std::string_view lc_all, std::string_view lc_messages, std::string_view lang);
// The same for this process's environment.
Language language_from_environment();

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
  std::string_view no_terminal_host;        // --terminal in a build without the terminal
};
const Messages& messages(Language language);

// The pattern with its first {} replaced by value.
std::string fill(std::string_view pattern, std::string_view value);

// Why a host could not start, from the host's English reason: the reasons the hosts give
// themselves in the language, others (a library's own words) as they are.
std::string host_reason(std::string_view english, Language language);

}  // namespace glk
