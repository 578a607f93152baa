// Feeds arbitrary bytes to the driver file parser.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/driver_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto info = glk::parse_driver_file(std::span<const unsigned char>(data, size));
  if (info && (info->width != 640 || info->height != 480)) __builtin_trap();
  return 0;
}
