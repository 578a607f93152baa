// Images in kitty's graphics protocol read back from a terminal's output stream, for tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace glk::testing {

// One command of the protocol: its keys (of the first chunk where the data came in
// chunks), where in the stream it began and ended, and, for a PNG sent (f=100), the
// picture decoded as 0xRRGGBB pixels (empty when it does not decode).
struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::size_t begin = 0, end = 0;
  std::size_t data_bytes = 0;  // base64 bytes, all chunks
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  bool chunks_within_limit = true;  // every chunk's data at most 4096 bytes
};
// Every command in `stream`, in order; chunks of one transmission make one command.
std::vector<KittyCommand> decode_kitty(const std::string& stream);

// `text` decoded from base64; empty when it is not base64.
std::string from_base64(const std::string& text);

}  // namespace glk::testing
