// The machine's own clock, as real hosts tell the program the time of day.
#pragma once

#include <ctime>

#include "platform/host.h"

namespace glk {

// `when` in the machine's local time (the C library's thread-safe form on each system).
std::tm local_time(std::time_t when);

// The local time of day now, to the hundredth of a second (a leap second reads as 59).
TimeOfDay wall_time_of_day();

}  // namespace glk
