// The words a host's chrome shows for what the program is doing (see `Status`): which
// screen is showing and what ends it, in the program's language, as UTF-8.
#pragma once

#include <string>

#include "platform/activity.h"

namespace glk {

// For instance "Ещё один пример: первая надпись через 17 с; любая клавиша — возврат в меню
// (в конце кадра)", with no-break spaces where a line must not break.
// While fast-forward runs (`fast`), the words start with "»".
std::string status_text(const Status& status, bool fast = false);
// The program's name and the status, for a window's or a terminal's title.
std::string status_title(const Status& status, bool fast = false);

}  // namespace glk
