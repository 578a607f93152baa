/*
 * Splits a reading of the system clock into whole seconds, converted to local time, and the
 * milliseconds left over.
 */
#include "hosts/kit/wall_clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace glk {

std::tm local_time(std::time_t when) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &when);
#else
  localtime_r(&when, &local);
#endif
  return local;
}

TimeOfDay wall_time_of_day() {
  // Read once for both parts: two readings could fall on either side of a second's turn.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::tm local = local_time(seconds);
  return TimeOfDay{
      static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
      static_cast<std::uint16_t>(std::min(local.tm_sec, 59)), static_cast<std::uint16_t>(ms / 10)};
}

}  // namespace glk
