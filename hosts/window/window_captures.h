// The window's captures: Ctrl+F5 saves a screenshot, Ctrl+F7 starts and ends a recording,
// both into the pictures folder (Glimmerletterkite/). Each tells in a line, in the
// language asked for, what became of it, which the window shows in its title.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/kit/gif_recorder.h"
#include "hosts/kit/messages.h"

namespace glk {

// What the window shows, at its own size: 0xAARRGGBB pixels.
struct ShownPixels {
  const std::vector<std::uint32_t>& pixels;
  int width = 0, height = 0;
};

class WindowCaptures {
 public:
  // A screenshot of `shown`; nothing when nothing has been shown yet.
  std::optional<std::string> screenshot(const ShownPixels& shown, Language language);
  // Starts a recording, whose first frame is `shown`, or ends the one running.
  std::string toggle_recording(std::uint64_t now, const ShownPixels& shown, Language language);
  // Adds what is shown now to a running recording; when that fails the recording ends,
  // and the line tells why.
  std::optional<std::string> frame(std::uint64_t now, const ShownPixels& shown, Language language);
  // Ends a running recording, keeping what was shown up to now.
  void finish(std::uint64_t now);
  bool recording() const { return recording_ != nullptr; }
  // The folder captures go to; empty when there is none.
  static std::string folder();
  // Removes what captures of an earlier run cut off by a kill left there.
  static void remove_abandoned();

 private:
  std::unique_ptr<GifRecorder> recording_;
  std::string recording_name_;
};

}  // namespace glk
