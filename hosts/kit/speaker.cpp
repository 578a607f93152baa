#include "hosts/kit/speaker.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace glk {
namespace {

// How soon a speaker that is still fading out is looked at again.
constexpr std::uint64_t kFadeCheckMs = 20;

}  // namespace

// THREADING: the device's open and close are called only on the speaker's thread, and its
// `lost` only on the program's while that thread leaves the open device alone; the program's
// thread asks by setting `wanted`, the speaker's thread answers in `opened` and `failed`, all
// under `mutex`. The generator is shared as the device's audio thread shares it.
struct Speaker::Shared {
  explicit Shared(std::unique_ptr<SoundDevice> sound_device) : device(std::move(sound_device)) {}

  // Whether the speaker's thread has an open or a close to do.
  bool work() const {
    return (opened != 0 && opened != wanted) || (wanted != 0 && opened == 0 && tried != wanted);
  }

  const std::unique_ptr<SoundDevice> device;
  ToneGenerator generator{48000};
  std::mutex mutex;
  std::condition_variable changed;  // any of the below, either way
  std::uint64_t wanted = 0;         // the open the program asks for; 0: closed
  std::uint64_t opened = 0;         // the open the device is in; 0: closed
  std::uint64_t tried = 0;          // the last open tried
  std::uint64_t failed = 0;         // the last open that failed
  bool busy = false;                // in the device's open or close
  bool ending = false;              // the speaker asks the thread to end
  bool ended = false;               // and it has
};

Speaker::Speaker(std::unique_ptr<SoundDevice> device)
    : shared_(std::make_shared<Shared>(std::move(device))), generator_(shared_->generator) {}

void Speaker::run(std::shared_ptr<Shared> shared) {
  Shared& s = *shared;
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.changed.wait(lock, [&] { return s.work() || s.ending; });
    if (!s.work()) break;  // ending, with the device closed
    s.busy = true;
    if (s.opened != 0) {
      lock.unlock();
      s.device->close();
      lock.lock();
      s.opened = 0;
    } else {
      const std::uint64_t serial = s.wanted;
      s.tried = serial;
      lock.unlock();
      // The device reads the generator no more: a tone cut off by a lost device starts again
      // from silence, with its ramp.
      s.generator.restart();
      const bool opened = s.device->open(s.generator);
      lock.lock();
      (opened ? s.opened : s.failed) = serial;
    }
    s.busy = false;
    s.changed.notify_all();
  }
  s.ended = true;
  s.changed.notify_all();
}

void Speaker::take_outcome() {
  if (serial_ == 0) return;
  const std::lock_guard lock(shared_->mutex);
  if (shared_->failed != serial_) return;
  serial_ = 0;
  failed_at_ = tried_at_;
  check_at_ = 0;
}

bool Speaker::lost() const {
  if (serial_ == 0) return false;
  const std::lock_guard lock(shared_->mutex);
  return shared_->opened == serial_ && shared_->device->lost();
}

bool Speaker::open() const {
  if (serial_ == 0) return false;
  const std::lock_guard lock(shared_->mutex);
  return shared_->failed != serial_;
}

void Speaker::make_ready(std::uint64_t now) {
  if (shared_->device == nullptr || ended_) return;
  take_outcome();
  if (lost()) close();
  if (serial_ != 0 || (failed_at_ && now < *failed_at_ + kRetryAfterMs)) return;
  serial_ = ++last_serial_;
  tried_at_ = now;
  failed_at_.reset();
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->wanted = serial_;
  }
  shared_->changed.notify_all();
  if (!thread_.joinable()) thread_ = std::thread([shared = shared_] { run(shared); });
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
  if (!sounding_ && serial_ != 0) check_at_ = now + kCloseAfterMs;
}

void Speaker::tone_off(std::uint64_t now) {
  sounding_ = false;
  if (hushed_) return;
  sound(0, now);
  take_outcome();
  if (serial_ != 0) check_at_ = now + kCloseAfterMs;
}

void Speaker::bell(std::uint64_t now) {
  if (hushed_) return;
  generator_.ring_bell(ToneGenerator::kBellMs);
  if (tap_ != nullptr) tap_->bell(now);
  make_ready(now);
  // While a tone sounds the bell is not heard, and the tone's end sets the check.
  if (serial_ != 0 && !sounding_) {
    check_at_ = std::max(check_at_, now + ToneGenerator::kBellMs + kCloseAfterMs);
  }
}

void Speaker::hush(bool on, std::uint64_t now) {
  if (on == hushed_) return;
  if (on) {
    sound(0, now);
    hushed_ = true;
    take_outcome();
    if (serial_ != 0) check_at_ = now + kCloseAfterMs;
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
  take_outcome();
  if (serial_ == 0 || check_at_ == 0 || now < check_at_) return;
  // Only an open device that plays fades the sound out; one still being opened has played
  // nothing yet, and a lost one plays no more: closed at once.
  bool playing = false;
  {
    const std::lock_guard lock(shared_->mutex);
    playing = shared_->opened == serial_ && !shared_->device->lost();
  }
  if (playing && !generator_.silent()) {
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
  if (serial_ == 0) return;
  serial_ = 0;
  {
    const std::lock_guard lock(shared_->mutex);
    shared_->wanted = 0;
  }
  shared_->changed.notify_all();
}

bool Speaker::end() {
  if (ended_) return !left_;
  ended_ = true;
  close();
  if (!thread_.joinable()) return true;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->ending = true;
    shared_->changed.notify_all();
    left_ = !shared_->changed.wait_for(lock, kEndWait, [&] { return shared_->ended; });
  }
  if (left_) {
    thread_.detach();
  } else {
    thread_.join();
  }
  return !left_;
}

void Speaker::settle() {
  if (!thread_.joinable()) return;
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait(lock, [&] { return !shared_->busy && !shared_->work(); });
}

}  // namespace glk
