// `Text`: the program's string type, at most 255 bytes of code page 866.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace glk {

class Text {
 public:
  static constexpr std::size_t max_length = 255;

  Text() = default;
  // Keeps the first 255 bytes of `bytes`.
  explicit Text(std::string_view bytes) : bytes_(bytes.substr(0, max_length)) {}

  // Appends one byte; a full text drops it.
  void append(std::uint8_t byte) {
    if (bytes_.size() < max_length) bytes_ += static_cast<char>(byte);
  }
  void clear() { bytes_.clear(); }

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::string_view view() const { return bytes_; }
  bool operator==(const Text&) const = default;

 private:
  std::string bytes_;
};

}  // namespace glk
