/*
 * Encodes timed pictures and mono samples with FFmpeg and muxes them into one file. A picture
 * waits in `pending` until a different one or the end of the clip tells its length; then it goes
 * through encode_picture to the encoder, and drain carries the packets on to the muxer. Samples
 * gather in `waiting` until they fill an audio frame and go the same way through encode_samples.
 * The constructor opens the encoders and writes the header, and finish flushes both encoders
 * before the trailer. The first failure is kept in the shared State, and calls after it return
 * false.
 */
#include "tools/clip_encoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace glk {
namespace {

// The encoders and settings of each container. H.264 and VP9 are tuned to make a clip
// many times faster than it plays on one core: the pictures change seldom and little.
struct Recipe {
  const char* muxer;
  const char* video;
  const char* audio;
  int audio_bit_rate;  // 0: as the codec has it
  std::vector<std::pair<const char*, const char*>> video_options;
  std::vector<std::pair<const char*, const char*>> muxer_options;
};

const Recipe& recipe(ClipContainer container) {
  static const Recipe kMkv{"matroska", "ffv1", "pcm_s16le", 0, {{"level", "3"}}, {}};
  static const Recipe kMp4{"mp4",
                           "libx264",
                           "aac",
                           96000,
                           {{"preset", "veryfast"}, {"crf", "20"}, {"tune", "animation"}},
                           {{"movflags", "+faststart"}}};
  // For VP9 a bit rate ("b") of 0 leaves the quality to "crf" alone.
  static const Recipe kWebm{
      "webm",
      "libvpx-vp9",
      "libopus",
      64000,
      {{"deadline", "realtime"}, {"cpu-used", "8"}, {"crf", "32"}, {"b", "0"}, {"row-mt", "1"}},
      {}};
  switch (container) {
    case ClipContainer::mkv: return kMkv;
    case ClipContainer::mp4: return kMp4;
    case ClipContainer::webm: break;
  }
  return kWebm;
}

// An FFmpeg error code's errno, when it is one (AVERROR(e) is -e); else 0.
int errno_of(int code) { return code < 0 && code > -4096 ? -code : 0; }

}  // namespace

struct ClipEncoder::State {
  // Also runs on a State that `open` left half made: FFmpeg's free functions take null. The output
  // is closed first because avformat_free_context does not close it; after a good finish `pb` is
  // already null.
  ~State() {
    if (format != nullptr) {
      if (format->pb != nullptr) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_frame_free(&picture);
    av_frame_free(&samples);
    av_packet_free(&packet);
    sws_freeContext(scaler);
  }

  // Keeps only the first failure, since later ones mostly follow from it, and returns false so
  // that callers can return its result. Without the "?" an empty reason with error 0 would still
  // count as ok.
  bool fail(std::string why, int error = 0) {
    if (ok()) {
      failure.reason = std::move(why);
      failure.error_number = error;
      if (ok()) failure.reason = "?";
    }
    return false;
  }
  // A system error keeps its number, so that the caller can word it: AVERROR(ENOSPC) gives ENOSPC.
  // FFmpeg's own codes lie far below -4096 and become text here.
  bool fail_av(int code) {
    if (const int e = errno_of(code)) return fail("", e);
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return fail(text);
  }
  bool ok() const {
    return failure.reason.empty() && failure.error_number == 0 && failure.missing_encoder.empty();
  }

  bool open(int fd, ClipContainer container, int sample_rate);
  bool drain(AVCodecContext* codec, AVStream* stream);
  bool encode_picture(const std::vector<std::uint32_t>& pixels, std::uint64_t at,
                      std::uint64_t duration);
  bool encode_samples(std::size_t count);

  Failure failure;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  SwsContext* scaler = nullptr;  // none: the encoder takes the pixels as they are
  AVFrame* picture = nullptr;
  AVFrame* samples = nullptr;
  AVPacket* packet = nullptr;
  // A map, because an encoder may give packets out later than their pictures went in, and in
  // another order.
  std::map<std::int64_t, std::int64_t> durations;  // of the pictures sent, by their times
  std::vector<std::uint32_t> pending;              // the picture whose end is not known yet
  bool has_pending = false;
  std::uint64_t pending_at = 0;
  std::vector<std::int16_t> waiting;  // samples short of a whole audio frame
  // Stays 1024 where the encoder sets no frame size of its own, as with PCM.
  std::size_t frame_samples = 1024;
  // Time of the next audio frame, counted in samples: at 48000 Hz, 48000 is one second.
  std::int64_t next_sample = 0;
  bool finished = false;
};

bool ClipEncoder::State::open(int fd, ClipContainer container, int sample_rate) {
  const Recipe& r = recipe(container);
  if (fd < 0) return fail("", EBADF);
  // FFmpeg writes the file through a descriptor of its own on the same file (the MP4
  // muxer reads it back to put the index first); the caller gives it its name.
  const std::string url = "file:/proc/self/fd/" + std::to_string(fd);
  int code = avformat_alloc_output_context2(&format, nullptr, r.muxer, url.c_str());
  if (code < 0) return fail_av(code);

  const AVCodec* video_codec = avcodec_find_encoder_by_name(r.video);
  const AVCodec* audio_codec = avcodec_find_encoder_by_name(r.audio);
  // A name in `missing_encoder` is enough to make ok() false. The video encoder is named first if
  // both are missing.
  if (video_codec == nullptr || audio_codec == nullptr) {
    failure.missing_encoder = video_codec == nullptr ? r.video : r.audio;
    return false;
  }

  video = avcodec_alloc_context3(video_codec);
  audio = avcodec_alloc_context3(audio_codec);
  picture = av_frame_alloc();
  samples = av_frame_alloc();
  packet = av_packet_alloc();
  if (video == nullptr || audio == nullptr || picture == nullptr || samples == nullptr ||
      packet == nullptr) {
    return fail("", ENOMEM);
  }
  const bool lossless = container == ClipContainer::mkv;
  video->width = kWidth;
  video->height = kHeight;
  // Milliseconds, so that the callers' times serve as pts unchanged.
  video->time_base = {1, 1000};
  video->framerate = {25, 1};  // nominal, for the rate control; the times are the pictures'
  // 0RGB32 is a 32-bit word in the machine's byte order with the top byte ignored, which fits
  // 0xAARRGGBB pixels without conversion.
  video->pix_fmt = lossless ? AV_PIX_FMT_0RGB32 : AV_PIX_FMT_YUV420P;
  video->sample_aspect_ratio = {1, 1};
  // YUV needs to say how it was made from RGB: the scaler by default uses the BT.601 matrix and
  // the limited range, and players must undo the same.
  if (!lossless) {
    video->colorspace = AVCOL_SPC_SMPTE170M;
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_IEC61966_2_1;
    video->color_range = AVCOL_RANGE_MPEG;
  }
  audio->sample_rate = sample_rate;
  audio->time_base = {1, sample_rate};
  av_channel_layout_default(&audio->ch_layout, 1);
  // The encoder's first format is the fallback; 16-bit wins wherever it is listed, as the samples
  // then need no conversion. FFmpeg's AAC encoder lists only planar float and so gets that.
  audio->sample_fmt =
      audio_codec->sample_fmts != nullptr ? audio_codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  for (const AVSampleFormat* f = audio_codec->sample_fmts; f != nullptr && *f != AV_SAMPLE_FMT_NONE;
       ++f) {
    if (*f == AV_SAMPLE_FMT_S16) audio->sample_fmt = *f;
  }
  if (r.audio_bit_rate > 0) audio->bit_rate = r.audio_bit_rate;
  // Such containers keep the codec headers once, in the file's header. The flags count only if set
  // before avcodec_open2.
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  AVDictionary* options = nullptr;
  for (const auto& [key, value] : r.video_options) av_dict_set(&options, key, value, 0);
  code = avcodec_open2(video, video_codec, &options);
  // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed before the
  // result is looked at. That also sets it to null, ready for the muxer's options below.
  av_dict_free(&options);
  if (code < 0) return fail_av(code);
  code = avcodec_open2(audio, audio_codec, nullptr);
  if (code < 0) return fail_av(code);
  // Known only once the encoder is open: 1024 for AAC, 0 for PCM.
  if (audio->frame_size > 0) frame_samples = static_cast<std::size_t>(audio->frame_size);

  video_stream = avformat_new_stream(format, nullptr);
  audio_stream = avformat_new_stream(format, nullptr);
  if (video_stream == nullptr || audio_stream == nullptr) return fail("", ENOMEM);
  // Only a wish: avformat_write_header may choose another time base, which is why drain rescales
  // each packet.
  video_stream->time_base = video->time_base;
  audio_stream->time_base = audio->time_base;
  // Must follow avcodec_open2, which fills in the codec headers copied here.
  if ((code = avcodec_parameters_from_context(video_stream->codecpar, video)) < 0 ||
      (code = avcodec_parameters_from_context(audio_stream->codecpar, audio)) < 0) {
    return fail_av(code);
  }
  // The size stays the same; only the pixel format changes.
  if (!lossless) {
    scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_0RGB32, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                            SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return fail("", ENOMEM);
  }
  picture->format = video->pix_fmt;
  picture->width = kWidth;
  picture->height = kHeight;
  if ((code = av_frame_get_buffer(picture, 0)) < 0) return fail_av(code);

  // Opened after the encoders, so that nothing is written to the file when one is missing or
  // refuses its settings.
  if ((code = avio_open(&format->pb, url.c_str(), AVIO_FLAG_WRITE)) < 0) return fail_av(code);
  for (const auto& [key, value] : r.muxer_options) av_dict_set(&options, key, value, 0);
  code = avformat_write_header(format, &options);
  av_dict_free(&options);
  if (code < 0) return fail_av(code);
  return true;
}

// Moves every packet the encoder has ready to the muxer. EAGAIN means it wants more input, EOF
// that it is flushed; both end the loop normally. It must run after each send, or the encoder's
// output fills up and it refuses further frames.
bool ClipEncoder::State::drain(AVCodecContext* codec, AVStream* stream) {
  for (;;) {
    int code = avcodec_receive_packet(codec, packet);
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
    if (code < 0) return fail_av(code);
    if (codec == video) {
      // Each picture lasts until the next: its packet carries that length.
      if (const auto d = durations.find(packet->pts); d != durations.end()) {
        packet->duration = d->second;
        durations.erase(d);
      }
    }
    // Comes after the lookup, whose keys and lengths are in the encoder's time base; pts, dts and
    // duration are converted together. With Matroska's milliseconds, sample 48000 at 48000 Hz
    // becomes 1000.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // The muxer may hold a packet back until the other stream catches up. It takes over the
    // packet's data and leaves `packet` blank for the next round.
    code = av_interleaved_write_frame(format, packet);
    if (code < 0) return fail_av(code);
  }
}

bool ClipEncoder::State::encode_picture(const std::vector<std::uint32_t>& pixels, std::uint64_t at,
                                        std::uint64_t duration) {
  // The encoder may still hold the buffer of the picture before; in that case the frame gets a new
  // one, and the old picture is not overwritten.
  int code = av_frame_make_writable(picture);
  if (code < 0) return fail_av(code);
  const auto* source = reinterpret_cast<const std::uint8_t*>(pixels.data());
  if (scaler == nullptr) {
    // The source rows are 2560 bytes with no gap, while the frame's rows may be padded, so the two
    // strides are given apart.
    av_image_copy_plane(picture->data[0], picture->linesize[0], source, kWidth * 4, kWidth * 4,
                        kHeight);
  } else {
    const std::uint8_t* planes[1] = {source};
    const int strides[1] = {kWidth * 4};
    sws_scale(scaler, planes, strides, 0, kHeight, picture->data, picture->linesize);
  }
  picture->pts = static_cast<std::int64_t>(at);
  // Entered before the picture is sent, since drain may meet its packet at once.
  durations[picture->pts] = static_cast<std::int64_t>(std::max<std::uint64_t>(duration, 1));
  code = avcodec_send_frame(video, picture);
  if (code < 0) return fail_av(code);
  return drain(video, video_stream);
}

// Sends `count` samples as one frame, with silence after those that are waiting if they are fewer.
bool ClipEncoder::State::encode_samples(std::size_t count) {
  samples->nb_samples = static_cast<int>(count);
  samples->format = audio->sample_fmt;
  samples->sample_rate = audio->sample_rate;
  int code = av_channel_layout_copy(&samples->ch_layout, &audio->ch_layout);
  // Needs the sample count, format and layout set above; the unref below clears them, so each call
  // sets them anew.
  if (code >= 0) code = av_frame_get_buffer(samples, 0);
  if (code < 0) return fail_av(code);
  const std::size_t have = std::min(count, waiting.size());
  if (audio->sample_fmt == AV_SAMPLE_FMT_S16) {
    auto* out = reinterpret_cast<std::int16_t*>(samples->data[0]);
    std::copy_n(waiting.begin(), have, out);
    std::fill(out + have, out + count, std::int16_t{0});
  } else if (audio->sample_fmt == AV_SAMPLE_FMT_FLT || audio->sample_fmt == AV_SAMPLE_FMT_FLTP) {
    // Mono: planar and packed are alike.
    auto* out = reinterpret_cast<float*>(samples->data[0]);
    // Scales to -1.0 up to just under 1.0: -32768 gives -1.0 and 16384 gives 0.5.
    for (std::size_t i = 0; i < count; ++i) out[i] = i < have ? waiting[i] / 32768.0f : 0.0f;
  } else {
    return fail("", EINVAL);
  }
  waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(have));
  samples->pts = next_sample;
  // Counts the silence too, so that times stay in step with what was sent.
  next_sample += static_cast<std::int64_t>(count);
  code = avcodec_send_frame(audio, samples);
  // The encoder keeps its own reference to the data if it still needs it.
  av_frame_unref(samples);
  if (code < 0) return fail_av(code);
  return drain(audio, audio_stream);
}

ClipEncoder::ClipEncoder(int fd, ClipContainer container, int sample_rate)
    : state_(std::make_unique<State>()) {
  // The libraries' own lines on stderr would come amid the program's, in English only;
  // what fails is told by the program.
  av_log_set_level(AV_LOG_QUIET);
  // The result is dropped here; ok() and failure() tell it.
  state_->open(fd, container, sample_rate);
}

ClipEncoder::~ClipEncoder() = default;

bool ClipEncoder::ok() const { return state_->ok(); }

const ClipEncoder::Failure& ClipEncoder::failure() const { return state_->failure; }

// Sends the picture before, not this one, whose length is still open. With A at 0, A again at 40
// and B at 100, A is encoded once, at 0 for 100 ms, and B waits.
bool ClipEncoder::frame(std::uint64_t at_ms, std::span<const std::uint32_t> pixels) {
  State& s = *state_;
  if (!s.ok() || s.finished) return false;
  if (pixels.size() < static_cast<std::size_t>(kWidth) * kHeight) return s.fail("", EINVAL);
  // Extra pixels are cut off, so that `pending` has a fixed size and the comparison below cannot
  // run past its end.
  pixels = pixels.first(static_cast<std::size_t>(kWidth) * kHeight);
  if (s.has_pending) {
    // Keeps the unsigned subtraction below from wrapping.
    at_ms = std::max(at_ms, s.pending_at);
    if (std::equal(pixels.begin(), pixels.end(), s.pending.begin())) return true;
    // A picture replaced within the same millisecond was never seen.
    if (at_ms > s.pending_at && !s.encode_picture(s.pending, s.pending_at, at_ms - s.pending_at)) {
      return false;
    }
  }
  s.pending.assign(pixels.begin(), pixels.end());
  s.pending_at = at_ms;
  s.has_pending = true;
  return true;
}

bool ClipEncoder::sound(std::span<const std::int16_t> samples) {
  State& s = *state_;
  if (!s.ok() || s.finished) return false;
  s.waiting.insert(s.waiting.end(), samples.begin(), samples.end());
  // Leaves less than one frame waiting: 2500 samples in frames of 1024 make two frames and leave
  // 452.
  while (s.waiting.size() >= s.frame_samples) {
    if (!s.encode_samples(s.frame_samples)) return false;
  }
  return true;
}

bool ClipEncoder::finish(std::uint64_t end_ms) {
  State& s = *state_;
  if (!s.ok() || s.finished) return false;
  // Set before any work, so that a second call returns false whether or not this one succeeds.
  s.finished = true;
  if (!s.has_pending) return s.fail("", EINVAL);
  // The last picture once more in the last millisecond: not every container keeps a
  // picture's length, and without it the video would end where its last picture starts.
  end_ms = std::max(end_ms, s.pending_at + 1);
  // A picture begun at 1000 in a clip ending at 1500 is sent at 1000 for 499 ms and again at 1499
  // for 1 ms. If just 1 ms is left, it is sent once, as two pictures must not share a time.
  if (end_ms - s.pending_at > 1) {
    if (!s.encode_picture(s.pending, s.pending_at, end_ms - 1 - s.pending_at)) return false;
    s.pending_at = end_ms - 1;
  }
  if (!s.encode_picture(s.pending, s.pending_at, 1)) return false;
  if (!s.waiting.empty()) {
    // The last samples: a short frame where the encoder takes one, else filled with silence.
    const bool short_frame =
        (s.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) != 0 ||
        (s.audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0 ||
        s.audio->frame_size == 0;
    if (!s.encode_samples(short_frame ? s.waiting.size() : s.frame_samples)) return false;
  }
  // A null frame starts the flush: the encoder gives out the packets it held back and takes no
  // more frames. Both encoders must be flushed before the trailer, which ends the file.
  int code = avcodec_send_frame(s.video, nullptr);
  if (code < 0 || !s.drain(s.video, s.video_stream)) return code < 0 ? s.fail_av(code) : false;
  code = avcodec_send_frame(s.audio, nullptr);
  if (code < 0 || !s.drain(s.audio, s.audio_stream)) return code < 0 ? s.fail_av(code) : false;
  if ((code = av_write_trailer(s.format)) < 0) return s.fail_av(code);
  // Closing writes what is still buffered, so an error may show only here. It also sets `pb` to
  // null, which keeps the destructor from closing it again.
  if ((code = avio_closep(&s.format->pb)) < 0) return s.fail_av(code);
  return true;
}

}  // namespace glk
