// Plain-text pictures of the text screen, for the replay tool and for tests.
#pragma once

#include <string>

#include "platform/screen.h"

namespace glk {

// Row `row` (1-based) as UTF-8, all 80 cells.
std::string row_text(const TextScreen& screen, int row);
// The 25 rows as UTF-8 lines with trailing blanks cut.
std::string screen_text(const TextScreen& screen);
// The colours: 25 lines of 80 hex digits, each cell's foreground colour.
std::string screen_colours(const TextScreen& screen);
// 25 lines of '.' and '*' ('*' blinking), or empty when nothing blinks.
std::string screen_blink(const TextScreen& screen);

}  // namespace glk
