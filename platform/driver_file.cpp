/*
 * Converts between the 61 bytes of a driver file and a DriverInfo. Parsing checks the length, then
 * the signature, then the mode, and copies the palette last; encoding appends the fields in the
 * same order, so a 640x480 16-colour description parses back unchanged.
 */
#include "platform/driver_file.h"

#include <algorithm>
#include <string_view>

namespace glk {
namespace {
constexpr std::string_view kMagic("GLKBGI\x1a\x01", 8);
}

std::optional<DriverInfo> parse_driver_file(std::span<const unsigned char> bytes) {
  // Checked first because every index below is fixed: the last, 15 + 3 * 15 = 60, needs all 61
  // bytes.
  if (bytes.size() != kDriverFileSize) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin(),
                  [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; })) {
    return std::nullopt;
  }
  DriverInfo info;
  // Low byte first: 0x80, 0x02 gives 0x80 + 0x200 = 640.
  info.width = bytes[8] | (bytes[9] << 8);
  info.height = bytes[10] | (bytes[11] << 8);
  info.colours = bytes[12];
  if (info.width != 640 || info.height != 480 || info.colours != 16) return std::nullopt;
  for (std::size_t i = 0; i < 16; ++i) {
    info.palette[i] = Rgb{bytes[13 + 3 * i], bytes[14 + 3 * i], bytes[15 + 3 * i]};
  }
  return info;
}

std::vector<unsigned char> encode_driver_file(const DriverInfo& info) {
  std::vector<unsigned char> out(kMagic.begin(), kMagic.end());
  out.push_back(static_cast<unsigned char>(info.width & 0xFF));
  out.push_back(static_cast<unsigned char>(info.width >> 8));
  out.push_back(static_cast<unsigned char>(info.height & 0xFF));
  out.push_back(static_cast<unsigned char>(info.height >> 8));
  out.push_back(static_cast<unsigned char>(info.colours));
  for (const Rgb& c : info.palette) {
    out.push_back(c.r);
    out.push_back(c.g);
    out.push_back(c.b);
  }
  return out;
}

}  // namespace glk
