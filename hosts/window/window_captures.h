// The window's captures: Ctrl+F5 saves a screenshot, Ctrl+F7 starts and ends a recording,
// Ctrl+F6 a recording of the sound, Ctrl+Alt+F5 a video with its sound (where the build has
// video), all into the pictures folder (Glimmerletterkite/). Each tells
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
#include "hosts/window/window_video.h"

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
  // Adds what is shown now to the running recording and video; when one fails it ends,
  // and the line tells why.
  std::optional<std::string> frame(std::uint64_t now, const ShownPixels& shown, Speaker& speaker,
                                   Language language);
  // Starts a WAV recording of what `speaker` sounds from `now` on, or ends the one running
  // and saves it.
  std::string toggle_sound(std::uint64_t now, Speaker& speaker, Language language);
#if GLK_WINDOW_VIDEO
  // Starts a video with the sound of `speaker`, whose first frame is `shown` (an .mp4:
  // H.264 and AAC, which slide software plays), or ends the one running and saves it.
  std::string toggle_video(std::uint64_t now, const ShownPixels& shown, Speaker& speaker,
                           Language language);
#endif
  // Ends the running recordings, keeping what was shown and sounded up to now.
  void finish(std::uint64_t now, Speaker& speaker);
  bool recording() const { return recording_ != nullptr; }
  bool recording_sound() const { return sound_ != nullptr; }
  bool recording_video() const { return video_ != nullptr; }
  // The folder captures go to; empty when there is none.
  static std::string folder();
  // Removes what captures of an earlier run cut off by a kill left there.
  static void remove_abandoned();

 private:
  std::unique_ptr<GifRecorder> recording_;
  std::string recording_name_;
  std::unique_ptr<SoundRecording> sound_;
  std::string sound_name_;

  // The speaker tells one tap: this one tells the WAV recording and the video alike, the
  // one started later from the tone sounding then.
  class Taps final : public SpeakerTap {
   public:
    void tone(unsigned hz, std::uint64_t now) override;
    void bell(std::uint64_t now) override;
    // Adds `tap` (when not null) at `now`, or takes it out (`add` false).
    void change(Speaker& speaker, SpeakerTap* tap, bool add, std::uint64_t now);

   private:
    SpeakerTap* taps_[2] = {nullptr, nullptr};
    unsigned hz_ = 0;  // what the speaker sounds now
  };
  Taps taps_;
  std::unique_ptr<WindowVideo> video_;
  std::string video_name_;
};

}  // namespace glk
