// --video: what is shown, as the GIF recorder sees it, and the speaker's sound, into a clip.
#include <vector>

#include "hosts/kit/text_screen_render.h"
#include "hosts/kit/tone_track.h"
#include "tools/clip_recorder.h"
#include "tools/replay_recording.h"

namespace glk {
namespace {

class VideoRecording : public ShownRecording {
 public:
  explicit VideoRecording(const ReplayOutput& out)
      : from_(out.at),
        clip_(out.file, *clip_container(out.file), ToneTrack::kSampleRate),
        track_(out.at) {}

  bool ok() const override { return clip_.ok(); }

  bool frame(const VirtualHost& host, std::span<const std::uint32_t> pixels, int width,
             int height) override {
    if (!sound_to(host, host.clock_ms())) return false;
    // The text screen at 640x480, 4:3, as the GIF has it.
    if (width == kTextPixelWidth && height == kTextPixelHeight) {
      text_at_four_thirds(pixels, text_);
      pixels = text_;
    }
    return clip_.frame(host.clock_ms() - from_, pixels);
  }

  bool finish(const VirtualHost& host, std::uint64_t end_ms) override {
    return sound_to(host, end_ms) && clip_.finish(end_ms - from_);
  }

  std::string error(Language language) const override { return clip_.error(language); }

 private:
  // The sound up to `ms`, in pieces of at most a few seconds.
  bool sound_to(const VirtualHost& host, std::uint64_t ms) {
    const std::uint64_t end = ms * ToneTrack::kSamplesPerMs;
    constexpr std::uint64_t kPiece = 1 << 16;
    while (track_.position() < end) {
      samples_.clear();
      track_.render_to(host.tone_changes(), std::min(end, track_.position() + kPiece), samples_);
      if (!clip_.sound(samples_)) return false;
    }
    return true;
  }

  std::uint64_t from_;
  ClipRecorder clip_;
  ToneTrack track_;
  std::vector<std::int16_t> samples_;
  std::vector<std::uint32_t> text_;
};

}  // namespace

std::unique_ptr<ShownRecording> make_video_recording(const ReplayOutput& out) {
  return std::make_unique<VideoRecording>(out);
}

}  // namespace glk
