#include "hosts/kit/png_write.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>

#include "hosts/kit/capture_file.h"

namespace glk {
namespace {

// libpng reports a failure by a longjmp back to the setjmp below. Its messages would go to
// stderr; the caller reports the failure itself, so they are dropped.
[[noreturn]] void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

// The part of the writing that libpng may leave by longjmp. Only plain pointers and
// numbers live in this frame, and every buffer comes from the caller, so a jump skips no
// destructor and leaks nothing.
bool encode(png_structp png, png_infop info, std::FILE* file, int width, int height,
            const std::uint32_t* pixels, png_byte* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* src =
        pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      row[x * 3] = static_cast<png_byte>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

}  // namespace

bool write_png(const std::string& path, int width, int height,
               const std::vector<std::uint32_t>& pixels) {
  // PNG's own limit on a side; the row buffer below stays far from overflowing.
  constexpr int kMaxSide = 1 << 20;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    errno = EINVAL;
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  PngWriter writer;
  writer.png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &on_png_error, &on_png_warning);
  if (writer.png != nullptr) writer.info = png_create_info_struct(writer.png);
  if (writer.info == nullptr) {
    errno = ENOMEM;  // all that stops libpng's set-up
    return false;
  }
  // Written under a temporary name, which goes again unless the whole picture is in it.
  CaptureFile file(path);
  if (file.stream() == nullptr) return false;
  if (!encode(writer.png, writer.info, file.stream(), width, height, pixels.data(), row.data())) {
    file.discard();
    return false;
  }
  // The data may sit in the stream's buffer until now: a full disk shows at the commit.
  return file.commit();
}

}  // namespace glk
