// The display driver file "EGAVGA.BGI": this project's own small format, which names the
// mode the driver opens and the palette it sets.
//
//   0   8 bytes  "GLKBGI", 0x1A, format version 1
//   8   u16 LE   width in pixels (640)
//   10  u16 LE   height in pixels (480)
//   12  u8       number of colours (16)
//   13  16 x 3   palette, red-green-blue bytes for colours 0 to 15
//   61           end of file
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/screen.h"

namespace glk {

struct DriverInfo {
  int width = 640;
  int height = 480;
  int colours = 16;
  Palette palette = kVgaPalette;
};

inline constexpr std::size_t kDriverFileSize = 61;
// Anything larger could not be loaded into the memory a driver gets.
inline constexpr std::size_t kMaxDriverFileSize = 64 * 1024;

// The driver described by `bytes`, if they are a valid driver file for a 640x480
// 16-colour screen.
std::optional<DriverInfo> parse_driver_file(std::span<const unsigned char> bytes);
std::vector<unsigned char> encode_driver_file(const DriverInfo& info);

}  // namespace glk
