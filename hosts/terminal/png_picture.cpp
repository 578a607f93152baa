#include "hosts/terminal/png_picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace glk {
namespace {

// The PNG as it is written: plain memory, so that libpng's longjmp on a failure skips
// nothing that needs a destructor.
struct Sink {
  unsigned char* data = nullptr;
  std::size_t size = 0, capacity = 0;
};

void append(png_structp png, png_bytep bytes, png_size_t length) {
  Sink* sink = static_cast<Sink*>(png_get_io_ptr(png));
  if (sink->size + length > sink->capacity) {
    const std::size_t capacity = std::max(sink->capacity * 2, sink->size + length + 4096);
    auto* grown = static_cast<unsigned char*>(std::realloc(sink->data, capacity));
    if (grown == nullptr) png_error(png, "out of memory");
    sink->data = grown;
    sink->capacity = capacity;
  }
  std::memcpy(sink->data + sink->size, bytes, length);
  sink->size += length;
}

void flush(png_structp) {}
[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

// The part libpng may leave by longjmp; only plain pointers live in this frame.
bool encode(png_structp png, png_infop info, const Framebuffer& picture, const Palette& palette,
            Sink* sink, png_byte* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, append, flush);
  png_set_IHDR(png, info, Framebuffer::width, Framebuffer::height, 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (std::size_t i = 0; i < 16; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  png_set_PLTE(png, info, colours, 16);
  // A picture of a few flat colours packs best unfiltered, and the frames are small
  // enough for the strongest compression to cost little.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  const std::uint8_t* pixels = picture.data();
  for (int y = 0; y < Framebuffer::height; ++y) {
    const std::uint8_t* src = pixels + static_cast<std::size_t>(y) * Framebuffer::width;
    for (int x = 0; x < Framebuffer::width; x += 2) {
      row[x / 2] = static_cast<png_byte>(((src[x] & 15) << 4) | (src[x + 1] & 15));
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::string indexed_png(const Framebuffer& picture, const Palette& palette) {
  png_byte row[Framebuffer::width / 2];
  Sink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool done = info != nullptr && encode(png, info, picture, palette, &sink, row);
  png_destroy_write_struct(&png, &info);
  std::string out;
  if (done) out.assign(reinterpret_cast<const char*>(sink.data), sink.size);
  std::free(sink.data);
  return out;
}

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string kitty_picture(const std::string& png, int columns, int rows, unsigned id,
                          unsigned replaced) {
  constexpr std::size_t kChunk = 4096;
  const std::string data = base64(png);
  // Sent and placed at once (a=T), PNG (f=100), scaled to the cells (c, r), the cursor
  // not moved (C=1, so the bottom row never scrolls), no answers (q=2).
  std::string out = "\x1b_Ga=T,f=100,q=2,C=1,i=" + std::to_string(id) +
                    ",p=1,c=" + std::to_string(columns) + ",r=" + std::to_string(rows);
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(kChunk, data.size() - at);
    out += at + n < data.size() ? ",m=1;" : ",m=0;";
    out.append(data, at, n);
    out += "\x1b\\";
    at += n;
    if (at < data.size()) out += "\x1b_Gq=2";
  } while (at < data.size());
  if (replaced != 0) out += "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(replaced) + "\x1b\\";
  return out;
}

std::string iterm2_picture(const std::string& png, int columns, int rows) {
  // The picture's own 4:3 is kept by the cells it is given; the terminal stretches it to
  // them exactly.
  return "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
         ";width=" + std::to_string(columns) + ";height=" + std::to_string(rows) +
         ";preserveAspectRatio=0;doNotMoveCursor=1:" + base64(png) + "\x1b\\";
}

}  // namespace glk
