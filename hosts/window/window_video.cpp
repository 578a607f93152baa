/*
 * Records pictures and speaker sound into one clip through a table of module functions. Tone and
 * bell calls only append to a log; the next frame or the finish renders that log into samples up
 * to its own moment, hands them over, and then passes on the picture or the end. Times come from
 * the caller's clock and are clamped so that they never run backwards, and the module gets them
 * relative to the start. A failed write discards the file, while the clip stays open so that the
 * reason can still be asked for.
 */
#include "hosts/window/window_video.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "hosts/kit/text_screen_render.h"
#include "tools/clip_format.h"

namespace glk {
namespace {

// The most tone changes kept: far beyond what the program asks of its speaker in hours.
constexpr std::size_t kMaxChanges = 1u << 22;

int container_of(const std::string& path) {
  switch (clip_container(path).value_or(ClipContainer::mp4)) {
    case ClipContainer::mkv: return GLK_VIDEO_MKV;
    case ClipContainer::mp4: return GLK_VIDEO_MP4;
    case ClipContainer::webm: return GLK_VIDEO_WEBM;
  }
  return GLK_VIDEO_MP4;
}

}  // namespace

WindowVideo::WindowVideo(const VideoFunctions& functions, const std::string& path,
                         std::uint64_t now_ms)
    : video_(functions),
      path_(path),
      file_(path),
      start_ms_(now_ms),
      last_ms_(now_ms),
      track_(now_ms) {}

std::unique_ptr<WindowVideo> WindowVideo::start(const VideoFunctions& functions,
                                                const std::string& path, std::uint64_t now_ms,
                                                Language language, std::string& error) {
  std::unique_ptr<WindowVideo> video(new WindowVideo(functions, path, now_ms));
  if (video->file_.stream() == nullptr) {
    video->system_error_ = errno;
  } else {
    video->clip_ = functions.open(fileno(video->file_.stream()), container_of(path), kSampleRate);
    if (video->clip_ == nullptr) video->system_error_ = ENOMEM;
  }
  // A null clip has always set `system_error_` by now, so the module is never asked about one. The
  // message is built before the return destroys the object.
  if (video->system_error_ != 0 || functions.failure(video->clip_, nullptr, nullptr, nullptr, 0)) {
    error = video->error(language);
    return nullptr;
  }
  return video;
}

WindowVideo::~WindowVideo() {
  // Unfinished, the clip is stopped and the file goes.
  if (clip_ != nullptr) video_.close(clip_);
}

// A change from before the last frame (the speaker's clock read a moment earlier) counts
// at the first sample still to come: the log's moments never go back.
void WindowVideo::tone(unsigned hz, std::uint64_t now) {
  if (changes_.size() < kMaxChanges) changes_.push_back({std::max(now, last_ms_), hz, false});
}

void WindowVideo::bell(std::uint64_t now) {
  if (changes_.size() < kMaxChanges) changes_.push_back({std::max(now, last_ms_), 0, true});
}

bool WindowVideo::sound_to(std::uint64_t now_ms) {
  // In pieces of at most a few seconds.
  constexpr std::uint64_t kPiece = 1 << 16;
  // Positions count samples on the caller's clock, not from the start of the clip; a moment
  // already rendered makes the loop do nothing.
  const std::uint64_t end = now_ms * ToneTrack::kSamplesPerMs;
  while (track_.position() < end) {
    samples_.clear();
    track_.render_to(changes_, std::min(end, track_.position() + kPiece), samples_);
    if (video_.sound(clip_, samples_.data(), samples_.size()) == 0) return false;
  }
  return true;
}

bool WindowVideo::frame(std::uint64_t now_ms, std::span<const std::uint32_t> pixels, int width,
                        int height) {
  if (clip_ == nullptr) return false;
  // With the last frame at 500, a frame given as 498 counts as 500.
  now_ms = std::max(now_ms, last_ms_);
  last_ms_ = now_ms;
  if (width == kTextPixelWidth && height == kTextPixelHeight &&
      pixels.size() >= static_cast<std::size_t>(width) * height) {
    text_at_four_thirds(pixels, text_);
    pixels = text_;
  } else if (width != GLK_VIDEO_WIDTH || height != GLK_VIDEO_HEIGHT ||
             pixels.size() < static_cast<std::size_t>(width) * height) {
    // The picture is skipped but the recording goes on; the sound of this stretch is rendered by
    // the next frame taken or by the finish.
    return true;  // nothing the video can show
  }
  if (!sound_to(now_ms) || video_.frame(clip_, now_ms - start_ms_, pixels.data()) == 0) {
    file_.discard();
    return false;
  }
  return true;
}

bool WindowVideo::finish(std::uint64_t now_ms) {
  if (clip_ == nullptr) return false;
  now_ms = std::max(now_ms, last_ms_);
  if (!sound_to(now_ms) || video_.finish(clip_, now_ms - start_ms_) == 0) {
    file_.discard();
    return false;
  }
  if (!file_.commit()) {
    // Kept for `error`, which puts a system error before whatever the module reports; EIO stands
    // in when errno says nothing.
    system_error_ = errno != 0 ? errno : EIO;
    return false;
  }
  return true;
}

std::string WindowVideo::error(Language language) const {
  const Messages& say = messages(language);
  int error_number = system_error_;
  char missing[256] = {};
  char reason[256] = {};
  // The module is told one size for both buffers, so they must match.
  static_assert(sizeof missing == sizeof reason);
  if (error_number == 0 && clip_ != nullptr) {
    video_.failure(clip_, &error_number, missing, reason, sizeof reason);
  }
  std::string why = error_number != 0    ? system_reason(error_number, language)
                    : missing[0] != '\0' ? fill(say.clip_no_encoder, missing)
                                         : std::string(reason[0] != '\0' ? reason : "?");
  return fill(say.cannot_write, path_, why);
}

}  // namespace glk
