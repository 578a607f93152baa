#include "hosts/kit/screen_dump.h"

#include "platform/cp866.h"

namespace glk {

std::string row_text(const TextScreen& screen, int row) {
  std::string bytes;
  for (int column = 1; column <= kColumns; ++column) {
    bytes += static_cast<char>(screen.at(column, row).ch);
  }
  return cp866::to_utf8(bytes);
}

std::string screen_text(const TextScreen& screen) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = row_text(screen, row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string screen_colours(const TextScreen& screen) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      out += kHex[screen.at(column, row).attr & 15];
    }
    out += "\n";
  }
  return out;
}

std::string screen_blink(const TextScreen& screen) {
  std::string out;
  bool any = false;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const bool blink = screen.at(column, row).blinks();
      any = any || blink;
      out += blink ? '*' : '.';
    }
    out += "\n";
  }
  return any ? out : std::string();
}

}  // namespace glk
