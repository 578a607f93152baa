#include "hosts/kit/screen_dump.h"

#include "platform/cp866.h"

namespace glk {

namespace {

// Appends a row's characters as UTF-8: at most three bytes each.
void append_row(std::string& out, const TextScreen& screen, int row) {
  for (int column = 1; column <= kColumns; ++column) {
    cp866::append_utf8(out, cp866::to_unicode(screen.at(column, row).ch));
  }
}

}  // namespace

std::string row_text(const TextScreen& screen, int row) {
  std::string out;
  out.reserve(kColumns * 3);
  append_row(out, screen, row);
  return out;
}

// Built in one string without a copy a row: the page asks for it every second.
std::string screen_text(const TextScreen& screen) {
  std::string out;
  out.reserve(kRows * (kColumns * 3 + 1));
  for (int row = 1; row <= kRows; ++row) {
    const std::size_t start = out.size();
    append_row(out, screen, row);
    while (out.size() > start && out.back() == ' ') out.pop_back();
    out += '\n';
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
