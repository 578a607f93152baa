// A WAV file of 16-bit mono samples, written as they come: its length is told at the
// start, so the header is written first and the file is never gone back over (a pipe
// takes it as well as a file). It takes its own name only once complete (capture_file.h).
//
//   WavWriter wav("out.wav", 48000, samples);
//   wav.write(some);  wav.write(more);       // `samples` of them in all
//   if (!wav.finish()) ...                   // errno says why; nothing is left
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "hosts/kit/capture_file.h"

namespace glk {

class WavWriter {
 public:
  // The most samples a WAV file holds: its sizes are 32-bit counts of bytes.
  static constexpr std::uint64_t kMaxSamples = (0xFFFFFFFFull - 36) / 2;

  WavWriter(const std::string& path, int sample_rate, std::uint64_t samples);
  // Whether the file could be made (errno says why not).
  bool ok() const { return file_ != nullptr && file_->stream() != nullptr && error_ == 0; }
  // False once anything failed; samples beyond the count told are refused.
  bool write(std::span<const std::int16_t> samples);
  // True when all the samples told came and the file is in place.
  bool finish();
  // The errno of the first failure; 0 while all is well.
  int error_number() const { return error_; }

 private:
  bool fail(int error_number);

  std::unique_ptr<CaptureFile> file_;
  std::uint64_t left_ = 0;  // samples still to come
  int error_ = 0;
};

}  // namespace glk
