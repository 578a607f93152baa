/*
 * Takes screenshots and runs the GIF, sound and video recordings of the window, returning the line
 * to show the user. A recording runs as long as its pointer is set: a toggle finishes and clears
 * it, or creates it. Pictures reach the GIF and the video through frame, while tones and bells
 * reach the sound and the video through Taps, which passes the speaker's single tap on to both.
 * Taps holds plain pointers, so a recording must be taken out of it before it is destroyed.
 */
#include "hosts/window/window_captures.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "hosts/kit/capture_file.h"
#include "hosts/kit/messages.h"
#include "hosts/kit/pictures_folder.h"
#include "hosts/kit/screenshot.h"
#if GLK_WINDOW_VIDEO
#include "hosts/window/video_library.h"
#endif

namespace glk {
namespace {

std::string the_capture_folder() { return capture_folder(user_pictures_folder()); }

}  // namespace

std::optional<std::string> WindowCaptures::screenshot(const ShownPixels& shown, Language language) {
  // Nothing shown yet gives no line at all, unlike a failure, which gives one.
  if (shown.pixels.empty()) return std::nullopt;
  const Messages& say = messages(language);
  const std::string folder = the_capture_folder();
  if (folder.empty()) return std::string(say.screenshot_no_folder);
  const std::string path = capture_file_name(folder, std::time(nullptr), ".png");
  if (write_screenshot(path, shown.pixels, shown.width, shown.height)) {
    return fill(say.screenshot_saved, std::filesystem::path(path).filename().string());
  }
  // The reason is errno as write_screenshot left it, so no call that could change errno may come
  // between the two.
  return fill(say.screenshot_failed, folder, system_reason(errno, language));
}

std::string WindowCaptures::toggle_recording(std::uint64_t now, const ShownPixels& shown,
                                             Language language) {
  const Messages& say = messages(language);
  if (recording_) {
    const bool saved = recording_->finish(now);
    // Built before the reset, since the error text is asked of the recording itself.
    std::string line =
        saved ? fill(say.recording_saved, recording_name_) : recording_->error(language);
    recording_.reset();
    return line;
  }
  const std::string folder = the_capture_folder();
  if (folder.empty()) return std::string(say.recording_no_folder);
  const std::string path = capture_file_name(folder, std::time(nullptr), ".gif");
  recording_ = std::make_unique<GifRecorder>(path);
  // Checked at once, so that a recording that could not start is reported and cleared; left set,
  // it would make the next toggle try to finish it.
  if (!recording_->ok()) {
    std::string line = recording_->error(language);
    recording_.reset();
    return line;
  }
  recording_name_ = std::filesystem::path(path).filename().string();
  // The first frame is what is on the screen now.
  if (!shown.pixels.empty()) recording_->frame(now, shown.pixels, shown.width, shown.height);
  return std::string(say.recording_started);
}

// A recording that refuses a picture is dropped here and its error returned; otherwise the result
// is empty. If the GIF and the video fail in the same call, the video's line is the one returned.
std::optional<std::string> WindowCaptures::frame(std::uint64_t now, const ShownPixels& shown,
                                                 Speaker& speaker, Language language) {
  std::optional<std::string> line;
  if (recording_ && !recording_->frame(now, shown.pixels, shown.width, shown.height)) {
    line = recording_->error(language);
    recording_.reset();
  }
  if (video_ && !video_->frame(now, shown.pixels, shown.width, shown.height)) {
    line = video_->error(language);
    taps_.change(speaker, video_.get(), false, now);
    video_.reset();
  }
  return line;
}

// The pitch is remembered even though it is passed on at once, because a tap that joins later has
// to be told of a tone already sounding.
void WindowCaptures::Taps::tone(unsigned hz, std::uint64_t now) {
  hz_ = hz;
  for (SpeakerTap* tap : taps_) {
    if (tap != nullptr) tap->tone(hz, now);
  }
}

void WindowCaptures::Taps::bell(std::uint64_t now) {
  for (SpeakerTap* tap : taps_) {
    if (tap != nullptr) tap->bell(now);
  }
}

// Adds or removes one tap and connects to the speaker only while there is at least one. Say the
// sound recording joins first: the speaker is given this object and reports the current tone, 440
// Hz, which is kept in hz_. When the video joins, the speaker is already connected and reports
// nothing new, so the video is sent 440 from hz_. Removing one of two changes only its slot.
void WindowCaptures::Taps::change(Speaker& speaker, SpeakerTap* tap, bool add, std::uint64_t now) {
  const bool none_before = taps_[0] == nullptr && taps_[1] == nullptr;
  for (SpeakerTap*& slot : taps_) {
    // Stops at the first free slot; a tap in both would receive each tone and bell twice.
    if (add && slot == nullptr) {
      slot = tap;
      break;
    }
    if (!add && slot == tap) slot = nullptr;
  }
  if (taps_[0] == nullptr && taps_[1] == nullptr) {
    speaker.set_tap(nullptr, now);
    // With no tap connected, changes of tone no longer arrive here, so a kept pitch would go
    // stale.
    hz_ = 0;
  } else if (none_before) {
    // The speaker tells what sounds now.
    speaker.set_tap(this, now);
  } else if (add && hz_ != 0) {
    tap->tone(hz_, now);
  }
}

std::string WindowCaptures::toggle_sound(std::uint64_t now, Speaker& speaker, Language language) {
  const Messages& say = messages(language);
  if (sound_) {
    taps_.change(speaker, sound_.get(), false, now);
    const bool saved = sound_->finish(now);
    // Saved at once, because destroying the recording and looking up the folder may both change
    // errno before the message is made.
    const int error = errno;
    sound_.reset();
    if (saved) return fill(say.sound_saved, sound_name_);
    return fill(say.sound_failed, the_capture_folder(), system_reason(error, language));
  }
  const std::string folder = the_capture_folder();
  if (folder.empty()) return std::string(say.sound_no_folder);
  const std::string path = capture_file_name(folder, std::time(nullptr), ".wav");
  sound_ = std::make_unique<SoundRecording>(path, now);
  sound_name_ = std::filesystem::path(path).filename().string();
  taps_.change(speaker, sound_.get(), true, now);
  return std::string(say.sound_started);
}

#if GLK_WINDOW_VIDEO
std::string WindowCaptures::toggle_video(std::uint64_t now, const ShownPixels& shown,
                                         Speaker& speaker, Language language) {
  const Messages& say = messages(language);
  if (video_) {
    taps_.change(speaker, video_.get(), false, now);
    std::string line =
        video_->finish(now) ? fill(say.recording_saved, video_name_) : video_->error(language);
    video_.reset();
    return line;
  }
  std::string error;
  // Asked for before the folder, so without a module nothing further is prepared and the loader's
  // message is returned.
  const VideoFunctions* module = program_video_module(language, error);
  if (module == nullptr) return error;
  const std::string folder = the_capture_folder();
  if (folder.empty()) return std::string(say.recording_no_folder);
  const std::string path = capture_file_name(folder, std::time(nullptr), ".mp4");
  video_ = WindowVideo::start(*module, path, now, language, error);
  if (!video_) return error;
  video_name_ = std::filesystem::path(path).filename().string();
  // The first picture goes in before the speaker is connected, so on failure the video can be
  // destroyed without a tap to remove.
  if (!shown.pixels.empty() && !video_->frame(now, shown.pixels, shown.width, shown.height)) {
    std::string line = video_->error(language);
    video_.reset();
    return line;
  }
  taps_.change(speaker, video_.get(), true, now);
  return std::string(say.recording_started);
}
#endif

std::string WindowCaptures::folder() { return the_capture_folder(); }

void WindowCaptures::remove_abandoned() {
  // Without making the folder where there is none.
  const std::string pictures = user_pictures_folder();
  // Without the check, an empty pictures folder would make this a path at the root of the file
  // system.
  if (!pictures.empty()) remove_abandoned_captures(pictures + "/Glimmerletterkite");
}

// Ends whatever still runs, ignoring the results as there is no line to return. The speaker must
// still exist: removing the last tap also makes it let go of this object.
void WindowCaptures::finish(std::uint64_t now, Speaker& speaker) {
  if (recording_) recording_->finish(now);
  if (sound_) {
    taps_.change(speaker, sound_.get(), false, now);
    sound_->finish(now);
    sound_.reset();
  }
  if (video_) {
    taps_.change(speaker, video_.get(), false, now);
    video_->finish(now);
    video_.reset();
  }
}

}  // namespace glk
