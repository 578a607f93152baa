/*
 * Finds the graphics commands in a terminal stream and turns their PNG data back into pixels. Each
 * escape sequence is split into control keys and payload; payloads are gathered until a chunk
 * without m=1 arrives, and only then is the whole text decoded from base64 and handed to libpng.
 * Other bytes between the sequences are skipped.
 */
#include "tests/terminal/kitty_decode.h"

#include <png.h>

#include <cstring>

namespace glk::testing {

std::string from_base64(const std::string& text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* at = std::strchr(digits, c);
    // strchr also matches the terminating zero, hence the separate test for '\0'.
    if (at == nullptr || c == '\0') return {};
    value = (value << 6) | static_cast<unsigned>(at - digits);
    bits += 6;
    // "TWFu" begins with 19 and 22: 12 bits, of which the upper 8 give 0x4D, 'M', and 4 wait for
    // the next digit.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

namespace {

void decode_png(const std::string& png, KittyCommand& command) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // On failure the command keeps its size of 0 and no pixels.
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return;
  }
  command.width = static_cast<int>(image.width);
  command.height = static_cast<int>(image.height);
  command.pixels.resize(static_cast<std::size_t>(command.width) * command.height);
  for (std::size_t i = 0; i < command.pixels.size(); ++i) {
    command.pixels[i] =
        std::uint32_t{rgb[i * 3]} << 16 | std::uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
  }
}

}  // namespace

std::vector<KittyCommand> decode_kitty(const std::string& stream) {
  std::vector<KittyCommand> commands;
  std::string data;
  bool more = false;  // a transmission waits for its next chunk
  for (std::size_t at = stream.find("\x1b_G"); at != std::string::npos;
       at = stream.find("\x1b_G", at + 3)) {
    const std::size_t end = stream.find("\x1b\\", at);
    // A sequence cut off before its terminator adds nothing, and the search ends.
    if (end == std::string::npos) break;
    const std::string body = stream.substr(at + 3, end - at - 3);
    const std::size_t semi = body.find(';');
    const std::string control = body.substr(0, semi);
    const std::string payload = semi == std::string::npos ? "" : body.substr(semi + 1);
    std::map<std::string, std::string> keys;
    for (std::size_t p = 0; p < control.size();) {
      // For "f=100,m=1" the first comma is at 5; then none is left and the length, 9, serves as
      // the end.
      const std::size_t comma = std::min(control.find(',', p), control.size());
      const std::string pair = control.substr(p, comma - p);
      const std::size_t eq = pair.find('=');
      if (eq != std::string::npos) keys[pair.substr(0, eq)] = pair.substr(eq + 1);
      p = comma + 1;
    }
    // Later chunks bring keys of their own, of which only m is used; the command keeps the first
    // chunk's.
    if (!more) {
      commands.push_back({});
      commands.back().keys = keys;
      commands.back().begin = at;
      data.clear();
    }
    KittyCommand& command = commands.back();
    command.end = end + 2;
    command.chunks_within_limit = command.chunks_within_limit && payload.size() <= 4096;
    data += payload;
    command.data_bytes = data.size();
    more = keys.count("m") != 0 && keys["m"] == "1";
    const auto format = command.keys.find("f");
    if (!more && format != command.keys.end() && format->second == "100") {
      decode_png(from_base64(data), command);
    }
  }
  return commands;
}

}  // namespace glk::testing
