// The window's captures: Ctrl+F5 saves a screenshot, Ctrl+F7 starts and ends a recording,
// Ctrl+F6 a recording of the sound, all into the pictures folder (Glimmerletterkite/). Each tells
// in a line, in the language asked for, what became of it, which the window shows in its title.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/kit/gif_recorder.h"
#include "hosts/kit/messages.h"
#include "hosts/kit/sound_recording.h"
#include "hosts/kit/speaker.h"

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
  // Starts a WAV recording of what `speaker` sounds from `now` on, or ends the one running
  // and saves it.
  std::string toggle_sound(std::uint64_t now, Speaker& speaker, Language language);
  // Ends the running recordings, keeping what was shown and sounded up to now.
  void finish(std::uint64_t now, Speaker& speaker);
  bool recording() const { return recording_ != nullptr; }
  bool recording_sound() const { return sound_ != nullptr; }
  // The folder captures go to; empty when there is none.
  static std::string folder();
  // Removes what captures of an earlier run cut off by a kill left there.
  static void remove_abandoned();

 private:
  std::unique_ptr<GifRecorder> recording_;
  std::string recording_name_;
  std::unique_ptr<SoundRecording> sound_;
  std::string sound_name_;
};

}  // namespace glk
