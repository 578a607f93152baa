#include "hosts/kit/wall_clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace glk {

TimeOfDay wall_time_of_day() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return TimeOfDay{
      static_cast<std::uint16_t>(local.tm_hour), static_cast<std::uint16_t>(local.tm_min),
      static_cast<std::uint16_t>(std::min(local.tm_sec, 59)), static_cast<std::uint16_t>(ms / 10)};
}

}  // namespace glk
