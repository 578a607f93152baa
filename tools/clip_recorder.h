// A video clip with sound, made with FFmpeg's libraries: pictures of 640x480 as they are
// shown, each from its moment on, and the sound's 16-bit mono samples alongside.
//
//   ClipRecorder clip("lesson.mp4", ClipContainer::mp4, 48000);
//   clip.sound(samples);             // the sound up to the next picture's moment
//   clip.frame(t, pixels);           // shown from t ms (from the clip's start) on
//   clip.finish(end);                // false on failure (`error` says why)
//
// The frame rate is variable on a time base of 1/1000 s: a picture is stored once, at the
// moment it comes, and stays until the next one, so a screen that changes seldom makes a
// small file quickly. A picture equal to the one before only makes that one last longer.
// The encoding itself is clip_encoder.h's. The containers (clip_format.h): .mkv holds the pictures
// losslessly (FFV1, in RGB) and the samples as they are (PCM); .mp4 H.264 (yuv420p) and AAC, with
// its index at the front for playing while it downloads; .webm VP9 (yuv420p) and Opus.
//
// The file takes its own name only once complete (capture_file.h). FFmpeg is linked only
// into the replay tool, never into the program, whose window loads the same encoder as a
// module when a video starts (video_module.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "hosts/kit/capture_file.h"
#include "hosts/kit/messages.h"
#include "tools/clip_encoder.h"
#include "tools/clip_format.h"

namespace glk {

class ClipRecorder {
 public:
  static constexpr int kWidth = ClipEncoder::kWidth;
  static constexpr int kHeight = ClipEncoder::kHeight;

  ClipRecorder(const std::string& path, ClipContainer container, int sample_rate);
  // Unfinished, nothing is left.
  ~ClipRecorder() = default;
  ClipRecorder(const ClipRecorder&) = delete;
  ClipRecorder& operator=(const ClipRecorder&) = delete;

  // The picture shown from `at_ms` on: kWidth x kHeight pixels 0xAARRGGBB, row by row.
  // An earlier time than a frame before counts as that frame's time.
  bool frame(std::uint64_t at_ms, std::span<const std::uint32_t> pixels);
  // The samples that follow those before.
  bool sound(std::span<const std::int16_t> samples);
  // Ends the clip at `end_ms`: the last picture lasts until then.
  bool finish(std::uint64_t end_ms);

  bool ok() const;
  // "cannot write PATH: reason" in `language`; empty while all is well.
  std::string error(Language language) const;

 private:
  // Once anything failed, nothing is left of the file.
  bool check(bool done);

  std::string path_;
  CaptureFile file_;
  int open_error_ = 0;  // errno when the file could not be made
  std::unique_ptr<ClipEncoder> encoder_;
  int commit_error_ = 0;
};

}  // namespace glk
