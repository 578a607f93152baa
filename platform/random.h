// The shared pseudo-random generator: a 32-bit linear congruential sequence.
#pragma once

#include <cstdint>

namespace glk {

class Generator {
 public:
  // seed := seed * 134775813 + 1 (mod 2^32); the result is the top part of seed * n.
  std::uint16_t random_below(std::uint16_t n) {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<std::uint16_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
  }
  void reseed(std::uint32_t seed) { seed_ = seed; }

 private:
  std::uint32_t seed_ = 0;
};

}  // namespace glk
