#include "hosts/window/window_captures.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "hosts/kit/capture_file.h"
#include "hosts/kit/messages.h"
#include "hosts/kit/pictures_folder.h"
#include "hosts/kit/screenshot.h"

namespace glk {
namespace {

std::string the_capture_folder() { return capture_folder(user_pictures_folder()); }

}  // namespace

std::optional<std::string> WindowCaptures::screenshot(const ShownPixels& shown, Language language) {
  if (shown.pixels.empty()) return std::nullopt;
  const Messages& say = messages(language);
  const std::string folder = the_capture_folder();
  if (folder.empty()) return std::string(say.screenshot_no_folder);
  const std::string path = capture_file_name(folder, std::time(nullptr), ".png");
  if (write_screenshot(path, shown.pixels, shown.width, shown.height)) {
    return fill(say.screenshot_saved, std::filesystem::path(path).filename().string());
  }
  return fill(say.screenshot_failed, folder, system_reason(errno, language));
}

std::string WindowCaptures::toggle_recording(std::uint64_t now, const ShownPixels& shown,
                                             Language language) {
  const Messages& say = messages(language);
  if (recording_) {
    const bool saved = recording_->finish(now);
    std::string line =
        saved ? fill(say.recording_saved, recording_name_) : recording_->error(language);
    recording_.reset();
    return line;
  }
  const std::string folder = the_capture_folder();
  if (folder.empty()) return std::string(say.recording_no_folder);
  const std::string path = capture_file_name(folder, std::time(nullptr), ".gif");
  recording_ = std::make_unique<GifRecorder>(path);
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

std::optional<std::string> WindowCaptures::frame(std::uint64_t now, const ShownPixels& shown,
                                                 Language language) {
  if (!recording_ || recording_->frame(now, shown.pixels, shown.width, shown.height)) {
    return std::nullopt;
  }
  std::string line = recording_->error(language);
  recording_.reset();
  return line;
}

std::string WindowCaptures::toggle_sound(std::uint64_t now, Speaker& speaker, Language language) {
  const Messages& say = messages(language);
  if (sound_) {
    speaker.set_tap(nullptr, now);
    const bool saved = sound_->finish(now);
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
  speaker.set_tap(sound_.get(), now);
  return std::string(say.sound_started);
}

std::string WindowCaptures::folder() { return the_capture_folder(); }

void WindowCaptures::remove_abandoned() {
  // Without making the folder where there is none.
  const std::string pictures = user_pictures_folder();
  if (!pictures.empty()) remove_abandoned_captures(pictures + "/Glimmerletterkite");
}

void WindowCaptures::finish(std::uint64_t now, Speaker& speaker) {
  if (recording_) recording_->finish(now);
  if (sound_) {
    speaker.set_tap(nullptr, now);
    sound_->finish(now);
    sound_.reset();
  }
}

}  // namespace glk
