// Calls the drawing operations of the graphics library with arbitrary arguments: lines,
// circles, ellipses and arcs, pixels, flood fills in every fill style, stored images of
// every size put in every mode (and buffers that lie about their size), text in every
// font and size, with coordinates huge, negative and on the screen's edges. The sanitizers
// catch any write outside the framebuffer; every call must step through no more points
// than it puts on the screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_input.h"

namespace {

enum Op : std::uint8_t {
  kLine,
  kCircle,
  kEllipse,
  kPutPixel,
  kSetColor,
  kFloodFill,
  kImage,
  kLyingImage,
  kText,
  kClear,
  kReopen,
  kOps
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The program's own driver and fonts.
  static glk::fuzz::Library* library = new glk::fuzz::Library(GLK_RUN_DIR);
  if (!library->reopen()) __builtin_trap();
  glk::Graphics& g = library->graphics;
  glk::fuzz::Input in(data, size);
  const auto bounded = [](auto draw, std::uint64_t slack) {
    glk::fuzz::expect_bounded_work(draw, slack);
  };
  for (int calls = 0; calls < 64 && !in.empty(); ++calls) {
    switch (in.byte() % kOps) {
      case kLine: {
        const int x1 = in.coordinate(), y1 = in.coordinate();
        const int x2 = in.coordinate(), y2 = in.coordinate();
        bounded([&] { g.line(x1, y1, x2, y2); }, 0);
        break;
      }
      case kCircle: {
        const int x = in.coordinate(), y = in.coordinate(), r = in.coordinate();
        bounded([&] { g.circle(x, y, r); }, 1);
        break;
      }
      case kEllipse: {
        const int x = in.coordinate(), y = in.coordinate();
        const int start = in.int16(), end = in.int16();
        const int rx = in.coordinate(), ry = in.coordinate();
        bounded([&] { g.ellipse(x, y, start, end, rx, ry); }, 4);
        break;
      }
      case kPutPixel: {
        const int x = in.coordinate(), y = in.coordinate();
        g.putpixel(x, y, in.int32());
        break;
      }
      case kSetColor: g.setcolor(in.int32()); break;
      case kFloodFill: {
        const int pattern = in.byte() % 14 - 1;  // -1 and beyond the last style too
        g.setfillstyle(pattern, in.int32());
        const int x = in.coordinate(), y = in.coordinate();
        g.floodfill(x, y, in.int32());
        break;
      }
      case kImage: {
        const int x1 = in.coordinate(), y1 = in.coordinate();
        const int x2 = in.coordinate(), y2 = in.coordinate();
        // A buffer of the size asked for, or somewhat smaller or larger.
        const std::size_t asked = g.imagesize(x1, y1, x2, y2);
        const int change = static_cast<std::int8_t>(in.byte());
        std::vector<std::uint8_t> image(static_cast<std::size_t>(
            std::max<long long>(0, static_cast<long long>(asked) + change)));
        g.getimage(x1, y1, x2, y2, image);
        const int x = in.coordinate(), y = in.coordinate(), op = in.byte() % 7 - 1;
        bounded([&] { g.putimage(x, y, image, op); }, 0);
        break;
      }
      case kLyingImage: {
        // Header and pixels straight from the input: the sizes may fit the bytes or not.
        const std::string_view bytes = in.bytes(in.byte() * 4);
        const std::vector<std::uint8_t> image(bytes.begin(), bytes.end());
        const int x = in.coordinate(), y = in.coordinate(), op = in.byte() % 7 - 1;
        bounded([&] { g.putimage(x, y, image, op); }, 0);
        break;
      }
      case kText: {
        const int font = in.byte() % 12 - 1;  // the built-in font, 1 to 9, and no font
        const int text_size = static_cast<std::int8_t>(in.byte());
        g.settextstyle(font, 0, text_size);
        g.graphresult();
        const int x = in.coordinate(), y = in.coordinate();
        const std::string_view text = in.bytes(in.byte());
        bounded([&] { g.outtextxy(x, y, text); }, 0);
        break;
      }
      case kClear: g.cleardevice(); break;
      case kReopen:
        if (!library->reopen()) __builtin_trap();
        break;
    }
  }
  return 0;
}
