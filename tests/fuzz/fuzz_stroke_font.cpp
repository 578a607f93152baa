// Feeds arbitrary bytes to the stroked font parser, and draws with whatever it accepts the
// way the program does: the file is read by `settextstyle` and the text drawn by
// `outtextxy`, at the program's sizes and at any other size a caller may pass.
//
// The input is a font file followed by drawing orders. The file's own header says how
// long it is (a real font file alone is a good input); what follows is read as: a font
// number, then up to three orders of size, position and text. Without orders the font is
// drawn as the program draws it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/stroke_font.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr std::string_view kFontFiles[] = {"TRIP.CHR", "LITT.CHR", "SANS.CHR",
                                           "GOTH.CHR", "SCRI.CHR", "SIMP.CHR",
                                           "TSCR.CHR", "LCOM.CHR", "EURO.CHR"};

// Where the file ends by its header: after the glyph table and the stroke data.
std::size_t declared_size(const std::uint8_t* data, std::size_t size) {
  if (size < 18) return size;
  const std::size_t count = data[9] | (data[10] << 8);
  const std::size_t strokes = data[16] | (data[17] << 8);
  return std::min(size, 18 + 3 * count + strokes);
}

// The sizes the program uses (1 to 10 in the zoom demos, 5 for the random text, 8 for the
// word), and now and then any number, which the library must take as 1 to 10.
int size_from(glk::fuzz::Input& in) {
  const std::uint8_t b = in.byte();
  if (b < 200) return b % 10 + 1;
  return static_cast<std::int8_t>(in.byte()) * (b % 2 ? 1 : 1000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t file_size = declared_size(data, size);
  const std::span<const unsigned char> file(data, file_size);
  const auto font = glk::parse_stroke_font(file);
  if (!font) return 0;
  // What parses encodes again (glyphs may share strokes in a file, so the encoding can be
  // too big), and an encoding parses back to as many glyphs.
  if (const auto again = glk::encode_stroke_font(*font)) {
    const auto back = glk::parse_stroke_font(*again);
    if (!back || back->glyphs.size() != font->glyphs.size()) __builtin_trap();
  }

  glk::fuzz::Input in(data + file_size, size - file_size);
  const int number = in.empty() ? 4 : in.byte() % 9 + 1;
  glk::fuzz::write_library_file(std::string(kFontFiles[number - 1]),
                                std::string_view(reinterpret_cast<const char*>(data), file_size));
  static glk::fuzz::Library* library = new glk::fuzz::Library();
  if (!library->reopen()) __builtin_trap();
  glk::Graphics& g = library->graphics;
  const auto draw = [&](int text_size, int x, int y, std::string_view text) {
    g.settextstyle(number, 0, text_size);
    if (g.graphresult() != glk::grOk || g.text_font() != number) __builtin_trap();
    g.setcolor(text_size);
    glk::fuzz::expect_bounded_work([&] { g.outtextxy(x, y, text); }, 0);
  };
  if (in.empty()) {
    // The word animation's size and a word of the most characters at its first place; the
    // smallest and largest sizes of the zoom demos with shorter texts (an input's drawing
    // must stay well within the per-input timeout, however hostile the font).
    std::string all(255, ' ');
    for (std::size_t c = 0; c < all.size(); ++c) all[c] = static_cast<char>(c + 1);
    draw(8, 2, 2, all);
    draw(1, 400, 0, std::string_view(all).substr(32, 64));
    draw(10, 46, 354, std::string_view(all).substr(64, 64));
    return 0;
  }
  for (int order = 0; order < 2 && !in.empty(); ++order) {
    const int text_size = size_from(in);
    const int x = in.coordinate();
    const int y = in.coordinate();
    draw(text_size, x, y, in.bytes(in.byte()));
  }
  return 0;
}
