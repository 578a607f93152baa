// What records a stretch of a replayed run as it is shown: a GIF, or a video clip with
// the speaker's sound. The runner hands it every change of the shown picture (see
// tools/replay_run.cpp) and its end.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "hosts/kit/messages.h"
#include "hosts/virtual/virtual_host.h"
#include "tools/replay_plan.h"

namespace glk {

class ShownRecording {
 public:
  virtual ~ShownRecording() = default;
  virtual bool ok() const = 0;
  // What is shown from the host's moment on: `width` x `height` pixels 0xAARRGGBB.
  virtual bool frame(const VirtualHost& host, std::span<const std::uint32_t> pixels, int width,
                     int height) = 0;
  // Ends the recording at `end_ms`; true when the whole file is in place.
  virtual bool finish(const VirtualHost& host, std::uint64_t end_ms) = 0;
  // "cannot write FILE: reason" in `language`.
  virtual std::string error(Language language) const = 0;
};

#ifdef GLK_VIDEO
// --video: the clip of `out` (tools/replay_video.cpp).
std::unique_ptr<ShownRecording> make_video_recording(const ReplayOutput& out);
#endif

}  // namespace glk
