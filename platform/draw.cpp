#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glk::draw {
namespace {

constexpr int kMin = -32768;
constexpr int kMax = 32767;

int clamp16(int v) { return std::clamp(v, kMin, kMax); }

void plot(Framebuffer& fb, int x, int y, int colour) { fb.put(x, y, colour); }

}  // namespace

void line(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
  x1 = clamp16(x1);
  y1 = clamp16(y1);
  x2 = clamp16(x2);
  y2 = clamp16(y2);
  // A line wholly beyond one edge draws nothing.
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) ||
      (x1 >= Framebuffer::width && x2 >= Framebuffer::width) ||
      (y1 >= Framebuffer::height && y2 >= Framebuffer::height)) {
    return;
  }
  // Bresenham over at most 65536 steps, each pixel clipped.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(fb, x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void circle(Framebuffer& fb, int cx, int cy, int radius, int colour) {
  cx = clamp16(cx);
  cy = clamp16(cy);
  radius = std::abs(clamp16(radius));
  int x = radius;
  int y = 0;
  int err = 1 - radius;
  while (x >= y) {
    for (const auto& [px, py] :
         {std::pair{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}}) {
      plot(fb, cx + px, cy + py, colour);
    }
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

namespace {

// Whether the ellipse point at offset (px, py) from the centre (screen y down) lies on the
// arc from `start` to `end` degrees, measured by the point's parametric angle.
bool on_arc(int px, int py, int rx, int ry, int start, int end) {
  if (end - start >= 360) return true;
  const double ax = rx == 0 ? 0.0 : static_cast<double>(px) / rx;
  const double ay = ry == 0 ? 0.0 : static_cast<double>(-py) / ry;
  double angle = std::atan2(ay, ax) * 180.0 / 3.14159265358979323846;
  if (angle < 0) angle += 360.0;
  if (angle < start) angle += 360.0;
  return angle <= end + 1e-9;
}

}  // namespace

void ellipse(Framebuffer& fb, int cx, int cy, int start, int end, int rx, int ry, int colour) {
  cx = clamp16(cx);
  cy = clamp16(cy);
  rx = std::abs(clamp16(rx));
  ry = std::abs(clamp16(ry));
  // Angles to 0 <= start < 360 and start <= end <= start + 360.
  start %= 360;
  if (start < 0) start += 360;
  end %= 360;
  if (end < 0) end += 360;
  if (end <= start) end += 360;
  if (rx == 0 || ry == 0) {
    // A flat ellipse is the line through its centre.
    line(fb, cx - rx, cy - ry, cx + rx, cy + ry, colour);
    return;
  }
  const auto put4 = [&](int x, int y) {
    for (const auto& [px, py] : {std::pair{x, y}, {-x, y}, {-x, -y}, {x, -y}}) {
      if (on_arc(px, py, rx, ry, start, end)) plot(fb, cx + px, cy + py, colour);
    }
  };
  // The midpoint ellipse: region 1 steps in x, region 2 in y, so the outline has no gaps.
  const std::int64_t a2 = static_cast<std::int64_t>(rx) * rx;
  const std::int64_t b2 = static_cast<std::int64_t>(ry) * ry;
  std::int64_t x = 0;
  std::int64_t y = ry;
  std::int64_t d1 = 4 * b2 - 4 * a2 * ry + a2;
  while (b2 * x <= a2 * y) {
    put4(static_cast<int>(x), static_cast<int>(y));
    if (d1 < 0) {
      d1 += 4 * b2 * (2 * x + 3);
    } else {
      d1 += 4 * b2 * (2 * x + 3) - 8 * a2 * (y - 1);
      --y;
    }
    ++x;
  }
  std::int64_t d2 = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    put4(static_cast<int>(x), static_cast<int>(y));
    if (d2 > 0) {
      d2 += 4 * a2 * (3 - 2 * y);
    } else {
      d2 += 8 * b2 * (x + 1) + 4 * a2 * (3 - 2 * y);
      ++x;
    }
    --y;
  }
}

void flood_fill(Framebuffer& fb, int x, int y, int colour, int border) {
  border &= 15;
  if (!Framebuffer::inside(x, y) || fb.get(x, y) == border) return;
  // Scanline fill with an explicit stack and a visited map, so neither a large area nor
  // a fill colour already present inside can make it recurse deeply or loop.
  std::vector<bool> seen(static_cast<std::size_t>(Framebuffer::width) * Framebuffer::height);
  const auto fillable = [&](int px, int py) {
    return Framebuffer::inside(px, py) && fb.get(px, py) != border &&
           !seen[static_cast<std::size_t>(py) * Framebuffer::width + px];
  };
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    if (!fillable(sx, sy)) continue;
    int left = sx;
    while (fillable(left - 1, sy)) --left;
    int right = sx;
    while (fillable(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      seen[static_cast<std::size_t>(sy) * Framebuffer::width + px] = true;
      fb.put(px, sy, colour);
    }
    for (int ny : {sy - 1, sy + 1}) {
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        const bool f = fillable(px, ny);
        if (f && !in_run) stack.emplace_back(px, ny);
        in_run = f;
      }
    }
  }
}

namespace {

struct Rect {
  int left, top, width, height;
};

Rect normalise(int x1, int y1, int x2, int y2) {
  x1 = clamp16(x1);
  y1 = clamp16(y1);
  x2 = clamp16(x2);
  y2 = clamp16(y2);
  return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1};
}

constexpr std::size_t kHeader = 4;

}  // namespace

std::uint32_t image_size(int x1, int y1, int x2, int y2) {
  const Rect r = normalise(x1, y1, x2, y2);
  return static_cast<std::uint32_t>(kHeader + static_cast<std::size_t>(r.width) * r.height);
}

void get_image(const Framebuffer& fb, int x1, int y1, int x2, int y2,
               std::span<std::uint8_t> buffer) {
  const Rect r = normalise(x1, y1, x2, y2);
  if (buffer.size() < image_size(x1, y1, x2, y2) || r.width > 0xFFFF || r.height > 0xFFFF) return;
  buffer[0] = static_cast<std::uint8_t>(r.width & 0xFF);
  buffer[1] = static_cast<std::uint8_t>(r.width >> 8);
  buffer[2] = static_cast<std::uint8_t>(r.height & 0xFF);
  buffer[3] = static_cast<std::uint8_t>(r.height >> 8);
  std::size_t i = kHeader;
  for (int row = 0; row < r.height; ++row) {
    for (int col = 0; col < r.width; ++col) buffer[i++] = fb.get(r.left + col, r.top + row);
  }
}

void put_image(Framebuffer& fb, int x, int y, std::span<const std::uint8_t> buffer, PutOp op) {
  if (buffer.size() < kHeader) return;
  const int width = buffer[0] | (buffer[1] << 8);
  const int height = buffer[2] | (buffer[3] << 8);
  if (buffer.size() < kHeader + static_cast<std::size_t>(width) * height) return;
  x = clamp16(x);
  y = clamp16(y);
  std::size_t i = kHeader;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col, ++i) {
      const int px = x + col;
      const int py = y + row;
      if (!Framebuffer::inside(px, py)) continue;
      const int src = buffer[i] & 15;
      const int dst = fb.get(px, py);
      int out = src;
      switch (op) {
        case PutOp::copy: out = src; break;
        case PutOp::exclusive_or: out = dst ^ src; break;
        case PutOp::inclusive_or: out = dst | src; break;
        case PutOp::conjunction: out = dst & src; break;
        case PutOp::invert: out = ~src & 15; break;
      }
      fb.put(px, py, out);
    }
  }
}

}  // namespace glk::draw
