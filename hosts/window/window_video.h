// A video with its sound of what the window shows (Ctrl+Alt+F5), through the video module
// (video_library.h): the picture as the replay tool's --video has it (the graphics screen
// at 640x480, the text screen drawn as a VGA draws it and scaled to 4:3), stored at the
// moments it changes, and the speaker's tone changes rendered by the kit's `ToneTrack`, as
// the WAV recording renders them. The file takes its name only once complete
// (capture_file.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hosts/kit/capture_file.h"
#include "hosts/kit/messages.h"
#include "hosts/kit/speaker.h"
#include "hosts/kit/tone_track.h"
#include "hosts/window/video_library.h"

namespace glk {

class WindowVideo final : public SpeakerTap {
 public:
  static constexpr int kSampleRate = ToneTrack::kSampleRate;

  // A video into `path` (its extension names the container) from `now_ms` on, through the
  // module's `functions`; null with `error` saying why, in `language`, when it cannot start.
  static std::unique_ptr<WindowVideo> start(const VideoFunctions& functions,
                                            const std::string& path, std::uint64_t now_ms,
                                            Language language, std::string& error);
  ~WindowVideo();

  // What is shown at `now_ms`: `pixels` of `width` x `height` (the canvas's text screen
  // or the graphics screen). False once the video has failed.
  bool frame(std::uint64_t now_ms, std::span<const std::uint32_t> pixels, int width, int height);
  // Ends the video at `now_ms` and gives the file its name; false when that failed.
  bool finish(std::uint64_t now_ms);
  // "cannot write PATH: why" in `language`.
  std::string error(Language language) const;

  void tone(unsigned hz, std::uint64_t now) override;
  void bell(std::uint64_t now) override;

 private:
  WindowVideo(const VideoFunctions& functions, const std::string& path, std::uint64_t now_ms);
  // The speaker's sound up to `now_ms`, to the module.
  bool sound_to(std::uint64_t now_ms);

  const VideoFunctions& video_;
  std::string path_;
  CaptureFile file_;
  int system_error_ = 0;  // errno of what failed outside the module
  glk_video* clip_ = nullptr;
  std::uint64_t start_ms_;
  std::uint64_t last_ms_;            // of the last frame (the times given never go back)
  std::vector<ToneChange> changes_;  // since the start
  ToneTrack track_;
  std::vector<std::int16_t> samples_;
  std::vector<std::uint32_t> text_;
};

}  // namespace glk
