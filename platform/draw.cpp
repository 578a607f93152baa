#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace glk::draw {
namespace {

constexpr int kMin = -32768;
constexpr int kMax = 32767;

int clamp16(int v) { return std::clamp(v, kMin, kMax); }

// Puts the points of one routine, and adds what it stepped to this thread's totals when it
// is done (local counts keep the hot loops free of memory traffic).
class Plotter {
 public:
  Plotter(Framebuffer& fb, int colour) : fb_(fb), colour_(colour) {}
  ~Plotter() {
    Work& w = work();
    w.stepped += stepped_;
    w.on_screen += on_screen_;
  }
  Plotter(const Plotter&) = delete;
  Plotter& operator=(const Plotter&) = delete;

  // A point the routine reached; only those on the screen are written.
  void operator()(long long x, long long y) {
    ++stepped_;
    if (x < 0 || y < 0 || x >= Framebuffer::width || y >= Framebuffer::height) return;
    ++on_screen_;
    fb_.put(static_cast<int>(x), static_cast<int>(y), colour_);
  }
  // `n` points the routine wrote itself, all on the screen.
  void add_span(std::uint64_t n) {
    stepped_ += n;
    on_screen_ += n;
  }
  // A point reached but left undrawn (outside an arc); it still counts as stepped.
  void skip(long long x, long long y) {
    ++stepped_;
    if (x >= 0 && y >= 0 && x < Framebuffer::width && y < Framebuffer::height) ++on_screen_;
  }

 private:
  Framebuffer& fb_;
  int colour_;
  std::uint64_t stepped_ = 0;
  std::uint64_t on_screen_ = 0;
};

// The first t in [lo, hi] where `pred` holds, `pred` being false and then true along the
// range; hi + 1 when it never holds.
template <class Pred>
long long first_true(long long lo, long long hi, Pred pred) {
  while (lo <= hi) {
    const long long mid = lo + (hi - lo) / 2;
    if (pred(mid)) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

struct Span {
  long long first, last;  // empty when first > last
};

// The t in `within` for which lower <= v(t) <= upper, where v is monotone over `within`.
template <class V>
Span where_between(Span within, V v, long long lower, long long upper) {
  if (within.first > within.last) return within;
  const long long a = within.first, b = within.last;
  const long long va = v(a), vb = v(b);
  // Both ends inside: so is all between (the common case, with no search).
  if (va >= lower && va <= upper && vb >= lower && vb <= upper) return within;
  if (va <= vb) {
    return {first_true(a, b, [&](long long t) { return v(t) >= lower; }),
            first_true(a, b, [&](long long t) { return v(t) > upper; }) - 1};
  }
  return {first_true(a, b, [&](long long t) { return v(t) <= upper; }),
          first_true(a, b, [&](long long t) { return v(t) < lower; }) - 1};
}

// The t in `within` for which the point (x(t), y(t)) is on the screen, x and y each being
// monotone in t: the steps of a curve that need drawing.
template <class X, class Y>
Span on_screen(Span within, X x, Y y) {
  return where_between(where_between(within, x, 0, Framebuffer::width - 1), y, 0,
                       Framebuffer::height - 1);
}

// The largest s with s * s <= n, for n >= 0.
long long isqrt(long long n) {
  if (n <= 0) return 0;
  auto s = static_cast<long long>(std::sqrt(static_cast<double>(n)));
  while (s * s > n) --s;
  while ((s + 1) * (s + 1) <= n) ++s;
  return s;
}

}  // namespace

Work& work() {
  thread_local Work totals;
  return totals;
}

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
  Plotter plot(fb, colour);
  // The line advances one pixel along its longer axis at every step; at step k it has
  // moved k * minor / major pixels along the other, rounded to the nearest pixel with
  // halves rounded away from the start. These are the pixels Bresenham's stepping lights,
  // and in closed form they let the steps off the screen be skipped, not walked.
  const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
  const long long major = steep ? std::abs(y2 - y1) : std::abs(x2 - x1);
  const long long minor = steep ? std::abs(x2 - x1) : std::abs(y2 - y1);
  if (major == 0) {
    plot(x1, y1);
    return;
  }
  const long long a0 = steep ? y1 : x1;  // major axis
  const long long b0 = steep ? x1 : y1;  // minor axis
  const int sa = (steep ? y1 < y2 : x1 < x2) ? 1 : -1;
  const int sb = (steep ? x1 < x2 : y1 < y2) ? 1 : -1;
  const auto offset = [&](long long k) { return (2 * k * minor + major) / (2 * major); };
  const auto a_at = [&](long long k) { return a0 + sa * k; };
  const auto b_at = [&](long long k) { return b0 + sb * offset(k); };
  // A line with both ends on the screen is drawn whole; only one that crosses an edge
  // looks for its steps on the screen.
  const bool whole = Framebuffer::inside(x1, y1) && Framebuffer::inside(x2, y2);
  const Span steps = whole   ? Span{0, major}
                     : steep ? on_screen({0, major}, b_at, a_at)
                             : on_screen({0, major}, a_at, b_at);
  if (steps.first > steps.last) return;
  // Bresenham from the first step on the screen: `rest` is the remainder of the division
  // that gives the minor offset.
  const long long a = a_at(steps.first);
  const long long b = whole ? b0 : b_at(steps.first);
  long long rest =
      whole ? major : 2 * steps.first * minor + major - 2 * major * offset(steps.first);
  const auto inside = [steep](long long pa, long long pb) {
    return steep ? Framebuffer::inside(static_cast<int>(pb), static_cast<int>(pa))
                 : Framebuffer::inside(static_cast<int>(pa), static_cast<int>(pb));
  };
  // The span's ends are on the screen by its making; were they ever not, nothing is
  // written rather than anything outside the framebuffer.
  if (!whole && (!inside(a, b) || !inside(a_at(steps.last), b_at(steps.last)))) return;
  // Both ends are on the screen and the path between them runs one way on each axis, so
  // every pixel between them is on the screen too: they are written straight into the
  // framebuffer, the hot loop of all drawing.
  constexpr long long w = Framebuffer::width;
  long long at = steep ? a * w + b : b * w + a;
  const long long step_a = steep ? sa * w : sa;
  const long long step_b = steep ? sb : sb * w;
  std::uint8_t* const pixels = fb.pixels();
  const auto c = static_cast<std::uint8_t>(colour & 15);
  for (long long k = steps.first; k <= steps.last; ++k) {
    pixels[at] = c;
    at += step_a;
    rest += 2 * minor;
    if (rest >= 2 * major) {
      rest -= 2 * major;
      at += step_b;
    }
  }
  plot.add_span(static_cast<std::uint64_t>(steps.last - steps.first + 1));
}

void circle(Framebuffer& fb, int cx, int cy, int radius, int colour) {
  cx = clamp16(cx);
  cy = clamp16(cy);
  const long long r = std::abs(clamp16(radius));
  Plotter plot(fb, colour);
  if (r == 0) {
    plot(cx, cy);
    return;
  }
  // The midpoint circle: in the octant from the rightmost point up to the diagonal, row y
  // lights column x(y), the largest x with x * (x - 1) + y * y < r * r. The other seven
  // octants are its mirror images. Each octant is drawn only over the rows where it is on
  // the screen.
  const auto x_of = [r](long long y) { return (isqrt(4 * (r * r - y * y)) + 1) / 2; };
  const long long last_y = first_true(0, r, [&](long long y) { return x_of(y) < y; }) - 1;
  for (const bool swap : {false, true}) {
    for (const int mx : {1, -1}) {
      for (const int my : {1, -1}) {
        const auto px = [&](long long y) { return cx + mx * (swap ? y : x_of(y)); };
        const auto py = [&](long long y) { return cy + my * (swap ? x_of(y) : y); };
        const Span rows = on_screen({0, last_y}, px, py);
        for (long long y = rows.first; y <= rows.last; ++y) plot(px(y), py(y));
      }
    }
  }
}

namespace {

// Whether the ellipse point at offset (px, py) from the centre (screen y down) lies on the
// arc from `start` to `end` degrees, measured by the point's parametric angle.
bool on_arc(long long px, long long py, long long rx, long long ry, int start, int end) {
  if (end - start >= 360) return true;
  const double ax = static_cast<double>(px) / static_cast<double>(rx);
  const double ay = static_cast<double>(-py) / static_cast<double>(ry);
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
  Plotter plot(fb, colour);
  // The midpoint ellipse, a quarter at a time, mirrored into the other three. Where the
  // outline is flatter than the diagonal (region 1) column x lights row y1(x), the
  // largest y whose lower midpoint (x, y - 1/2) lies inside; where it is steeper
  // (region 2) row y lights column x2(y), the smallest x whose right midpoint
  // (x + 1/2, y) lies outside. In closed form each region is drawn only over the steps
  // where it is on the screen.
  const long long a2 = static_cast<long long>(rx) * rx;
  const long long b2 = static_cast<long long>(ry) * ry;
  const auto y1 = [&](long long x) -> long long {
    const long long room = 4 * b2 * (a2 - x * x);
    if (room < 1) return -1;
    const long long m = isqrt((room - 1) / a2);  // largest m with a2 * m * m < room
    return m >= 1 ? (m + 1) / 2 : -1;
  };
  const auto x2 = [&](long long y) { return (isqrt(4 * a2 * (b2 - y * y) / b2) + 1) / 2; };
  // Region 1 ends at the first column past the diagonal; its last step there, one row
  // down at most, is region 2's first point.
  const long long end_x = first_true(0, rx, [&](long long x) { return b2 * x > a2 * y1(x); });
  const long long end_y = std::max(y1(end_x), y1(end_x - 1) - 1);
  const auto put = [&](long long x, long long y, int mx, int my) {
    const long long px = cx + mx * x, py = cy + my * y;
    if (on_arc(mx * x, my * y, rx, ry, start, end)) {
      plot(px, py);
    } else {
      plot.skip(px, py);
    }
  };
  for (const auto& mirror : {std::pair{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}) {
    const int mx = mirror.first, my = mirror.second;
    const auto r1x = [&](long long x) { return cx + mx * x; };
    const auto r1y = [&](long long x) { return cy + my * y1(x); };
    const Span columns = on_screen({0, end_x - 1}, r1x, r1y);
    for (long long x = columns.first; x <= columns.last; ++x) put(x, y1(x), mx, my);
    if (end_y < 0) continue;
    put(end_x, end_y, mx, my);
    const auto column = [&](long long y) { return std::max(end_x, x2(y)); };
    const auto r2x = [&](long long y) { return cx + mx * column(y); };
    const auto r2y = [&](long long y) { return cy + my * y; };
    const Span rows = on_screen({0, end_y - 1}, r2x, r2y);
    for (long long y = rows.first; y <= rows.last; ++y) put(column(y), y, mx, my);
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
  // Only the rows and columns that land on the screen are visited.
  const int first_row = std::max(0, -y), last_row = std::min(height, Framebuffer::height - y);
  const int first_col = std::max(0, -x), last_col = std::min(width, Framebuffer::width - x);
  if (first_row >= last_row || first_col >= last_col) return;
  std::uint64_t stepped = 0;
  for (int row = first_row; row < last_row; ++row) {
    const std::size_t at = kHeader + static_cast<std::size_t>(row) * width;
    for (int col = first_col; col < last_col; ++col) {
      const int px = x + col;
      const int py = y + row;
      const int src = buffer[at + static_cast<std::size_t>(col)] & 15;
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
    stepped += static_cast<std::uint64_t>(last_col - first_col);
  }
  work().stepped += stepped;
  work().on_screen += stepped;
}

}  // namespace glk::draw
