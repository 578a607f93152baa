/*
 * Ties the encoder to a file that is committed only when the clip is complete. Each call first
 * asks ok() and passes the encoder's answer through check, so one failure discards the file and
 * stops later calls. Errors of opening, committing and encoding are kept apart, and error() makes
 * one message of them.
 */
#include "tools/clip_recorder.h"

#include <cerrno>
#include <cstdio>

namespace glk {

ClipRecorder::ClipRecorder(const std::string& path, ClipContainer container, int sample_rate)
    : path_(path), file_(path) {
  if (file_.stream() == nullptr) {
    open_error_ = errno;
    return;
  }
  encoder_ = std::make_unique<ClipEncoder>(fileno(file_.stream()), container, sample_rate);
  check(encoder_->ok());
}

bool ClipRecorder::check(bool done) {
  if (!done) file_.discard();
  return done;
}

bool ClipRecorder::ok() const {
  return open_error_ == 0 && commit_error_ == 0 && encoder_ != nullptr && encoder_->ok();
}

std::string ClipRecorder::error(Language language) const {
  if (ok()) return {};
  std::string why;
  // The open error comes first, as no encoder exists after it.
  const int error_number = open_error_ != 0     ? open_error_
                           : commit_error_ != 0 ? commit_error_
                                                : encoder_->failure().error_number;
  if (error_number != 0) {
    why = system_reason(error_number, language);
  } else if (!encoder_->failure().missing_encoder.empty()) {
    why = fill(messages(language).clip_no_encoder, encoder_->failure().missing_encoder);
  } else {
    why = encoder_->failure().reason;
  }
  return fill(messages(language).cannot_write, path_, why);
}

bool ClipRecorder::frame(std::uint64_t at_ms, std::span<const std::uint32_t> pixels) {
  return ok() && check(encoder_->frame(at_ms, pixels));
}

bool ClipRecorder::sound(std::span<const std::int16_t> samples) {
  return ok() && check(encoder_->sound(samples));
}

bool ClipRecorder::finish(std::uint64_t end_ms) {
  if (!ok() || !check(encoder_->finish(end_ms))) return false;
  // Only after the encoder has written everything and closed its own descriptor.
  if (!file_.commit()) {
    // A failed commit may leave errno at 0; EIO then keeps ok() false.
    commit_error_ = errno != 0 ? errno : EIO;
    return false;
  }
  return true;
}

}  // namespace glk
