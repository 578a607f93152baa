// The FFmpeg half of a video clip: pictures of 640x480 and 16-bit mono samples encoded
// and muxed into a file already open (its descriptor). It knows nothing of the program
// or of capture files, so that it can be built on its own into the loadable video module
// (video_module.cpp) as well as into the replay tool (clip_recorder.h).
//
// The frame rate is variable on a time base of 1/1000 s: a picture is stored once, at the
// moment it comes, and stays until the next one; a picture equal to the one before only
// makes that one last longer. See clip_recorder.h for the containers.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "tools/clip_format.h"

namespace glk {

class ClipEncoder {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  // Writes through a descriptor of its own on the file of `fd` (which stays the caller's).
  ClipEncoder(int fd, ClipContainer container, int sample_rate);
  ~ClipEncoder();
  ClipEncoder(const ClipEncoder&) = delete;
  ClipEncoder& operator=(const ClipEncoder&) = delete;

  // The picture shown from `at_ms` on: kWidth x kHeight pixels 0xAARRGGBB, row by row.
  // An earlier time than a frame before counts as that frame's time.
  bool frame(std::uint64_t at_ms, std::span<const std::uint32_t> pixels);
  // The samples that follow those before.
  bool sound(std::span<const std::int16_t> samples);
  // Ends the clip at `end_ms` (the last picture lasts until then) and closes its own
  // descriptor, with everything written to the file.
  bool finish(std::uint64_t end_ms);

  // What went wrong, once something did: a system error, an encoder this FFmpeg lacks, or
  // FFmpeg's own words (in English).
  struct Failure {
    int error_number = 0;
    std::string missing_encoder;
    std::string reason;
  };
  bool ok() const;
  const Failure& failure() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace glk
