#include "hosts/kit/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace glk {
namespace {

// `a` weighted by `wa`/256 and `b` by the rest, per colour channel.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, int wa) {
  if (wa >= 256 || a == b) return a;
  const std::uint32_t wb = static_cast<std::uint32_t>(256 - wa);
  const std::uint32_t w = static_cast<std::uint32_t>(wa);
  const std::uint32_t rb = ((a & 0xFF00FFu) * w + (b & 0xFF00FFu) * wb) >> 8;
  const std::uint32_t g = ((a & 0x00FF00u) * w + (b & 0x00FF00u) * wb) >> 8;
  return 0xFF000000u | (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

}  // namespace

std::vector<SharpScaler::Tap> SharpScaler::taps(int src, int dst) {
  // Destination pixel d covers source [d * src / dst, (d + 1) * src / dst). In units of
  // 1/dst of a source pixel, the first source pixel i = d * src / dst is covered from
  // d * src up to min((i + 1) * dst, (d + 1) * src).
  std::vector<Tap> out(static_cast<std::size_t>(dst));
  const long long s = src, t = dst;
  for (long long d = 0; d < t; ++d) {
    const long long begin = d * s;
    const long long end = begin + s;
    const long long i = begin / t;
    const long long first_end = std::min((i + 1) * t, end);
    const int weight = static_cast<int>((first_end - begin) * 256 / s);
    out[static_cast<std::size_t>(d)] = {static_cast<int>(i), i + 1 < s ? weight : 256};
  }
  return out;
}

void SharpScaler::resize(int src_w, int src_h, int dst_w, int dst_h) {
  if (src_w == src_w_ && src_h == src_h_ && dst_w == dst_w_ && dst_h == dst_h_) return;
  src_w_ = src_w;
  src_h_ = src_h;
  dst_w_ = dst_w;
  dst_h_ = dst_h;
  columns_ = taps(src_w, dst_w);
  rows_ = taps(src_h, dst_h);
  row_a_.assign(static_cast<std::size_t>(dst_w), 0);
  row_b_.assign(static_cast<std::size_t>(dst_w), 0);
}

PixelRect SharpScaler::destination_of(PixelRect src) const {
  if (src_w_ <= 0 || src_h_ <= 0) return {};
  // Every destination pixel that takes any share of the rectangle's source pixels.
  const auto span = [](int from, int count, int s, int d, int& out_from, int& out_count) {
    const long long lo = static_cast<long long>(from) * d / s;
    const long long hi = (static_cast<long long>(from + count) * d + s - 1) / s;
    out_from = static_cast<int>(std::clamp<long long>(lo, 0, d));
    out_count = static_cast<int>(std::clamp<long long>(hi, 0, d)) - out_from;
  };
  PixelRect out;
  span(src.x, src.w, src_w_, dst_w_, out.x, out.w);
  span(src.y, src.h, src_h_, dst_h_, out.y, out.h);
  return out;
}

void SharpScaler::scale(const std::uint32_t* src, PixelRect dst, std::uint32_t* out_row0,
                        std::ptrdiff_t out_pitch) const {
  const auto across = [&](int source_row, std::uint32_t* into) {
    const std::uint32_t* line = src + static_cast<std::ptrdiff_t>(source_row) * src_w_;
    for (int x = dst.x; x < dst.x + dst.w; ++x) {
      const Tap& c = columns_[static_cast<std::size_t>(x)];
      into[x] = c.weight >= 256 ? line[c.index] : blend(line[c.index], line[c.index + 1], c.weight);
    }
  };
  int have_a = -1, have_b = -1;  // the source rows now in row_a_ and row_b_
  for (int y = dst.y; y < dst.y + dst.h; ++y) {
    const Tap& r = rows_[static_cast<std::size_t>(y)];
    if (have_a != r.index) {
      if (have_b == r.index) {
        std::swap(row_a_, row_b_);
        std::swap(have_a, have_b);
      } else {
        across(r.index, row_a_.data());
        have_a = r.index;
      }
    }
    std::uint32_t* out = out_row0 + static_cast<std::ptrdiff_t>(y - dst.y) * out_pitch;
    if (r.weight >= 256) {
      std::memcpy(out + dst.x, row_a_.data() + dst.x, static_cast<std::size_t>(dst.w) * 4);
      continue;
    }
    if (have_b != r.index + 1) {
      across(r.index + 1, row_b_.data());
      have_b = r.index + 1;
    }
    for (int x = dst.x; x < dst.x + dst.w; ++x) {
      out[x] =
          blend(row_a_[static_cast<std::size_t>(x)], row_b_[static_cast<std::size_t>(x)], r.weight);
    }
  }
}

}  // namespace glk
