// The machine's own clock, as real hosts tell the program the time of day.
#pragma once

#include "platform/host.h"

namespace glk {

// The local time of day now, to the hundredth of a second (a leap second reads as 59).
TimeOfDay wall_time_of_day();

}  // namespace glk
