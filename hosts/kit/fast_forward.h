// Fast-forward, for a presenter who does not want to sit through the program's pauses:
// while it is on, the clock a host gives the program (`Host::now_ms`, on which every delay
// and deadline is measured) runs `kSpeed` times as fast as the host's real clock. The
// program still draws every frame in order; only its waits are shorter. The switch is
// continuous: the program's clock never jumps, forward or back. The time of day stays the
// machine's, and the speaker is silent meanwhile (`Speaker::hush`).
#pragma once

#include <cstdint>

namespace glk {

class FastForward {
 public:
  static constexpr std::uint64_t kSpeed = 8;

  // The program's clock at `real_us` on the host's real monotonic clock, in microseconds.
  // A real time before the last switch reads as the switch's moment.
  std::uint64_t program_us(std::uint64_t real_us) const;
  // The real time at which the program's clock reaches `program_us`, as things stand (a
  // time already past reads as the last switch's moment).
  std::uint64_t real_us(std::uint64_t program_us) const;
  // Turns fast-forward on or off at `real_us`; gives whether that changed anything.
  bool set(bool on, std::uint64_t real_us);
  bool on() const { return on_; }

 private:
  bool on_ = false;
  std::uint64_t real_base_ = 0;     // the real time of the last switch
  std::uint64_t program_base_ = 0;  // the program's clock then
};

}  // namespace glk
