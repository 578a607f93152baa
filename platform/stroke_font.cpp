/*
 * Turns the bytes of a font file into glyphs made of pen moves, builds such bytes from glyphs, and
 * draws text from them as lines. Reading checks sizes and offsets before using them and gives
 * nothing at the first inconsistency, so a font comes back whole or not at all. The pen-lift and
 * end pairs exist only in the bytes: reading folds them into each point's pen_down, and writing
 * puts them back.
 */
#include "platform/stroke_font.h"

#include <algorithm>
#include <cstring>

#include "platform/draw.h"

namespace glk {
namespace {

constexpr unsigned char kMagic[8] = {'G', 'L', 'K', 'C', 'H', 'R', 0x1A, 0x01};
constexpr std::size_t kHeader = 18;
constexpr int kMarker = -128;

// Low byte first. Both `at` and `at + 1` must lie within `b`; callers check the size beforehand.
int u16(std::span<const unsigned char> b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

// Rounds n / d to the nearest whole number, halves away from zero; d > 0.
long long divide_rounded(long long n, long long d) {
  // Division drops the fraction, so half of d is added to the magnitude first: 5 / 2 gives 3 and
  // -5 / 2 gives -3.
  return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

}  // namespace

std::optional<StrokeFont> parse_stroke_font(std::span<const unsigned char> bytes) {
  if (bytes.size() < kHeader || bytes.size() > kMaxFontFileSize) return std::nullopt;
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  StrokeFont font;
  font.first = bytes[8];
  const int count = u16(bytes, 9);
  font.height = bytes[11];
  font.x_num = bytes[12];
  font.x_den = bytes[13];
  font.y_num = bytes[14];
  font.y_den = bytes[15];
  const std::size_t length = static_cast<std::size_t>(u16(bytes, 16));
  if (count < 1 || font.first + count > 256 || font.height == 0) return std::nullopt;
  if (font.x_num == 0 || font.x_den == 0 || font.y_num == 0 || font.y_den == 0) {
    return std::nullopt;
  }
  const std::size_t strokes = kHeader + 3 * static_cast<std::size_t>(count);
  // The size must match exactly: 2 glyphs put the stroke data at 18 + 6 = 24, so with 10 bytes of
  // it the file has 34. Past this check the whole glyph table can be read.
  if (length % 2 != 0 || bytes.size() != strokes + length) return std::nullopt;
  font.glyphs.resize(static_cast<std::size_t>(count));
  for (int g = 0; g < count; ++g) {
    const std::size_t entry = kHeader + 3 * static_cast<std::size_t>(g);
    std::size_t at = static_cast<std::size_t>(u16(bytes, entry));
    StrokeGlyph& glyph = font.glyphs[static_cast<std::size_t>(g)];
    glyph.advance = bytes[entry + 2];
    if (at % 2 != 0) return std::nullopt;
    bool pen_down = false;
    for (;;) {
      if (at + 2 > length) return std::nullopt;  // the glyph never ends
      const int x = static_cast<std::int8_t>(bytes[strokes + at]);
      const int y = static_cast<std::int8_t>(bytes[strokes + at + 1]);
      at += 2;
      // The markers are tested before the point limit, so a glyph of exactly 512 points can still
      // end.
      if (x == kMarker && y == 1) break;
      if (x == kMarker && y == 0) {
        pen_down = false;
        continue;
      }
      // Refuses a marker whose y is neither 0 nor 1, and a point beyond the limit.
      if (x == kMarker || glyph.points.size() == kMaxGlyphPoints) return std::nullopt;
      glyph.points.push_back({static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), pen_down});
      pen_down = true;
    }
  }
  return font;
}

std::optional<std::vector<unsigned char>> encode_stroke_font(const StrokeFont& font) {
  const std::size_t count = font.glyphs.size();
  if (count < 1 || font.first + count > 256) return std::nullopt;
  std::vector<unsigned char> data;
  std::vector<unsigned char> table;
  for (const StrokeGlyph& glyph : font.glyphs) {
    if (glyph.points.size() > kMaxGlyphPoints) return std::nullopt;
    table.push_back(static_cast<unsigned char>(data.size() & 0xFF));
    table.push_back(static_cast<unsigned char>((data.size() >> 8) & 0xFF));
    table.push_back(glyph.advance);
    for (const StrokePoint& p : glyph.points) {
      // Such a point would be read back as a marker, not as a point.
      if (p.x == kMarker) return std::nullopt;
      if (!p.pen_down) {
        data.push_back(0x80);
        data.push_back(0);
      }
      data.push_back(static_cast<unsigned char>(p.x));
      data.push_back(static_cast<unsigned char>(p.y));
    }
    data.push_back(0x80);
    data.push_back(1);
    // Offsets and the length have 16 bits; checking after each glyph keeps the next glyph's offset
    // in range.
    if (data.size() > 0xFFFF) return std::nullopt;
  }
  std::vector<unsigned char> out(std::begin(kMagic), std::end(kMagic));
  out.push_back(font.first);
  out.push_back(static_cast<unsigned char>(count & 0xFF));
  out.push_back(static_cast<unsigned char>(count >> 8));
  out.push_back(font.height);
  out.insert(out.end(), {font.x_num, font.x_den, font.y_num, font.y_den});
  out.push_back(static_cast<unsigned char>(data.size() & 0xFF));
  out.push_back(static_cast<unsigned char>(data.size() >> 8));
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), data.begin(), data.end());
  if (out.size() > kMaxFontFileSize) return std::nullopt;
  return out;
}

void draw_stroke_text(Framebuffer& fb, const StrokeFont& font, int x, int y, std::string_view text,
                      int num, int den, int colour) {
  const long long xn = static_cast<long long>(num) * font.x_num;
  const long long xd = static_cast<long long>(den) * font.x_den;
  const long long yn = static_cast<long long>(num) * font.y_num;
  const long long yd = static_cast<long long>(den) * font.y_den;
  long long pen = 0;  // design units from the text's left edge
  // Positions are rounded from the running total, not added up from rounded widths, so errors do
  // not build up: advances of 10 at scale 1/3 put glyphs at 0, 3 and 7. The clamp keeps the result
  // within an int.
  const auto px = [&](long long design) {
    return static_cast<int>(
        std::clamp<long long>(x + divide_rounded(design * xn, xd), -40000, 40000));
  };
  const auto py = [&](long long design) {
    return static_cast<int>(
        std::clamp<long long>(y + divide_rounded(design * yn, yd), -40000, 40000));
  };
  for (char c : text) {
    const int code = static_cast<unsigned char>(c);
    // A character the font lacks draws nothing and takes no width.
    if (code < font.first || code >= font.first + static_cast<int>(font.glyphs.size())) continue;
    const StrokeGlyph& glyph = font.glyphs[static_cast<std::size_t>(code - font.first)];
    // A glyph whose outline box lies off the screen is passed over: its strokes lie within
    // that box, and the box's corners take four divisions where the points take two each.
    int left = 127, right = -128, top = 127, bottom = -128;
    for (const StrokePoint& p : glyph.points) {
      left = std::min<int>(left, p.x);
      right = std::max<int>(right, p.x);
      top = std::min<int>(top, p.y);
      bottom = std::max<int>(bottom, p.y);
    }
    // A glyph without points still has the reversed starting values as its box, so emptiness is
    // tested first. It draws nothing but still moves the pen on.
    if (glyph.points.empty() || px(pen + right) < 0 || px(pen + left) >= Framebuffer::width ||
        py(bottom) < 0 || py(top) >= Framebuffer::height) {
      pen += glyph.advance;
      continue;
    }
    // In a parsed font a glyph's first point has pen_down false, so these zeros are replaced
    // before a line starts from them.
    int last_x = 0, last_y = 0;
    for (const StrokePoint& p : glyph.points) {
      const int nx = px(pen + p.x);
      const int ny = py(p.y);
      if (p.pen_down) draw::line(fb, last_x, last_y, nx, ny, colour);
      last_x = nx;
      last_y = ny;
    }
    pen += glyph.advance;
  }
}

}  // namespace glk
