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
// The containers (clip_format.h): .mkv holds the pictures losslessly (FFV1, in RGB) and
// the samples as they are (PCM); .mp4 H.264 (yuv420p) and AAC, with its index at the
// front for playing while it downloads; .webm VP9 (yuv420p) and Opus.
//
// The file takes its own name only once complete (capture_file.h). FFmpeg is linked only
// into the replay tool, never into the program.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "hosts/kit/messages.h"
#include "tools/clip_format.h"

namespace glk {

class ClipRecorder {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  ClipRecorder(const std::string& path, ClipContainer container, int sample_rate);
  // Unfinished, nothing is left.
  ~ClipRecorder();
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
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace glk
