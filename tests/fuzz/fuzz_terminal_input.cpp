// Feeds arbitrary bytes, as a terminal might send them, to the terminal host's key decoder,
// in pieces and with the wait for the rest of a sequence cut short at random.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hosts/terminal/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static glk::KeyDecoder decoder("xterm-256color");
  std::size_t pos = 0;
  while (pos < size) {
    // The first byte of each piece says how long it is and whether the wait ends after it.
    const std::uint8_t control = data[pos++];
    const std::size_t length = std::min<std::size_t>(control & 0x3F, size - pos);
    decoder.push(std::string_view(reinterpret_cast<const char*>(data + pos), length));
    pos += length;
    const bool force = (control & 0x40) != 0;
    while (auto event = decoder.next(force)) {
      using Kind = glk::TerminalEvent::Kind;
      switch (event->kind) {
        case Kind::key:
          // One key: a character's byte, or the byte 0 and a scan code.
          if (event->bytes.empty() || event->bytes.size() > 2 ||
              (event->bytes.size() == 2 && event->bytes[0] != '\0')) {
            __builtin_trap();
          }
          break;
        case Kind::cell_size:
          if (event->numbers.size() != 2) __builtin_trap();
          break;
        default: break;
      }
    }
  }
  // Whatever is held is taken in the end, so nothing stays behind for good.
  while (decoder.next(true)) {
  }
  if (decoder.holding()) __builtin_trap();
  return 0;
}
