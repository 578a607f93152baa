// Feeds arbitrary bytes to the stroked font parser, and draws with whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/framebuffer.h"
#include "platform/stroke_font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto font = glk::parse_stroke_font(std::span<const unsigned char>(data, size));
  if (!font) return 0;
  static glk::Framebuffer fb;
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  glk::draw_stroke_text(fb, *font, 10, 10, all, 4, 1, 15);
  glk::draw_stroke_text(fb, *font, -300, 400, all, 3, 5, 9);
  // What parses encodes again (glyphs may share strokes in a file, so the encoding can be
  // too big), and an encoding parses back to as many glyphs.
  if (const auto again = glk::encode_stroke_font(*font)) {
    const auto back = glk::parse_stroke_font(*again);
    if (!back || back->glyphs.size() != font->glyphs.size()) __builtin_trap();
  }
  return 0;
}
