#include "hosts/kit/speaker.h"

#include <algorithm>

namespace glk {
namespace {

// How soon a speaker that is still fading out is looked at again.
constexpr std::uint64_t kFadeCheckMs = 20;

}  // namespace

void Speaker::make_ready(std::uint64_t now) {
  if (device_ == nullptr) return;
  if (open_ && device_->lost()) close();
  if (open_ || (failed_at_ && now < *failed_at_ + kRetryAfterMs)) return;
  // The device reads the generator no more: a tone cut off by a lost device starts again
  // from silence, with its ramp.
  generator_.restart();
  open_ = device_->open(generator_);
  if (open_) {
    failed_at_.reset();
  } else {
    failed_at_ = now;
  }
}

void Speaker::sound(unsigned hz, std::uint64_t now) {
  generator_.set_tone(hz);
  if (tap_ != nullptr) tap_->tone(hz, now);
}

void Speaker::tone_on(unsigned hz, std::uint64_t now) {
  sounding_ = hz != 0;
  hz_ = hz;
  if (hushed_) return;
  sound(hz, now);
  make_ready(now);
  check_at_ = 0;
  if (!sounding_ && open_) check_at_ = now + kCloseAfterMs;
}

void Speaker::tone_off(std::uint64_t now) {
  sounding_ = false;
  if (hushed_) return;
  sound(0, now);
  if (open_) check_at_ = now + kCloseAfterMs;
}

void Speaker::bell(std::uint64_t now) {
  if (hushed_) return;
  generator_.ring_bell(ToneGenerator::kBellMs);
  if (tap_ != nullptr) tap_->bell(now);
  make_ready(now);
  // While a tone sounds the bell is not heard, and the tone's end sets the check.
  if (open_ && !sounding_) {
    check_at_ = std::max(check_at_, now + ToneGenerator::kBellMs + kCloseAfterMs);
  }
}

void Speaker::hush(bool on, std::uint64_t now) {
  if (on == hushed_) return;
  if (on) {
    sound(0, now);
    hushed_ = true;
    if (open_) check_at_ = now + kCloseAfterMs;
    return;
  }
  hushed_ = false;
  if (sounding_) tone_on(hz_, now);
}

void Speaker::set_tap(SpeakerTap* tap, std::uint64_t now) {
  tap_ = tap;
  if (tap_ != nullptr && sounding_ && !hushed_) tap_->tone(hz_, now);
}

void Speaker::tick(std::uint64_t now) {
  if (!open_ || check_at_ == 0 || now < check_at_) return;
  // A lost device plays no more, so its sound never fades out: closed at once.
  if (!generator_.silent() && !device_->lost()) {
    check_at_ = now + kFadeCheckMs;
    return;
  }
  close();
}

std::optional<std::uint64_t> Speaker::next_check() const {
  if (check_at_ == 0) return std::nullopt;
  return check_at_;
}

void Speaker::close() {
  check_at_ = 0;
  if (!open_) return;
  device_->close();
  open_ = false;
}

}  // namespace glk
