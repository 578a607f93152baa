// Scaling a picture to any size so that every source pixel is drawn the same size: each
// destination pixel takes the share of the source pixels it covers (a box filter), so at
// whole-number factors the result is plain pixel doubling and otherwise only the pixels on
// a source pixel's edge are blended. A text row of 16 dots thus always comes out at the
// same height, and a star of one pixel at the same size wherever it stands.
#pragma once

#include <cstdint>
#include <vector>

namespace glk {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

class SharpScaler {
 public:
  // Prepares the weights for `src_w` x `src_h` into `dst_w` x `dst_h`; cheap when unchanged.
  void resize(int src_w, int src_h, int dst_w, int dst_h);

  // The destination pixels that the source rectangle `src` affects.
  PixelRect destination_of(PixelRect src) const;

  // Writes the destination rectangle `dst` (inside the destination) from the whole source
  // picture `src` (0xAARRGGBB, `src_w` a row) into `out`, whose row `dst.y` starts at
  // `out_row0` and whose rows are `out_pitch` pixels apart; x in `out` is destination x.
  void scale(const std::uint32_t* src, PixelRect dst, std::uint32_t* out_row0,
             std::ptrdiff_t out_pitch) const;

  int destination_width() const { return dst_w_; }
  int destination_height() const { return dst_h_; }

 private:
  // Per destination column (or row): the first source pixel covered and its share in
  // 1/256 (the rest falls to the next source pixel).
  struct Tap {
    int index;
    int weight;
  };
  static std::vector<Tap> taps(int src, int dst);

  int src_w_ = 0, src_h_ = 0, dst_w_ = 0, dst_h_ = 0;
  std::vector<Tap> columns_, rows_;
  mutable std::vector<std::uint32_t> row_a_, row_b_;  // source rows scaled across
};

}  // namespace glk
