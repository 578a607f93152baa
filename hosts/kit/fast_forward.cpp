/*
 * Converts between the two clocks along a straight line from the last switch; each switch starts a
 * new line.
 */
#include "hosts/kit/fast_forward.h"

namespace glk {

std::uint64_t FastForward::program_us(std::uint64_t real_us) const {
  const std::uint64_t since = real_us > real_base_ ? real_us - real_base_ : 0;
  return program_base_ + (on_ ? since * kSpeed : since);
}

std::uint64_t FastForward::real_us(std::uint64_t program_us) const {
  if (program_us <= program_base_) return real_base_;
  // While on, 9 program microseconds need (9 + 7) / 8 = 2 real ones.
  const std::uint64_t ahead = program_us - program_base_;
  // Rounded up, so that the real moment reached reads at least `program_us`.
  return real_base_ + (on_ ? (ahead + kSpeed - 1) / kSpeed : ahead);
}

bool FastForward::set(bool on, std::uint64_t real_us) {
  if (on == on_) return false;
  // Must come before `on_` changes: the time so far ran at the old speed.
  program_base_ = program_us(real_us);
  if (real_us > real_base_) real_base_ = real_us;
  on_ = on;
  return true;
}

}  // namespace glk
