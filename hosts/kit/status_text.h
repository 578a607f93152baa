// The words a host's chrome shows for what the program is doing (see `Status`): which
// screen is showing and what ends it, in the program's language, as UTF-8.
#pragma once

#include <string>

#include "platform/activity.h"

namespace glk {

// For instance "Ещё один пример: первая надпись через 17 с; любая клавиша — возврат в меню
// (в конце кадра)", with no-break spaces where a line must not break.
std::string status_text(const Status& status);
// The program's name and the status, for a window's or a terminal's title.
std::string status_title(const Status& status);

}  // namespace glk
