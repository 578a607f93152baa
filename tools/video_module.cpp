// The video module (video_module.h): the clip encoder behind a worker thread.
//
// Encoding a picture as H.264 takes milliseconds of the CPU, as long as some of the
// program's own frames; on the program's thread it would make the saucer and the zooming
// texts stutter while a video is recorded. So the calls only queue copies of what they are
// given and a thread of the module's own encodes them, in order. The queue is bounded
// (kMaxQueuedBytes, some ten pictures): nothing is ever dropped, and when the encoder falls
// that far behind, the call waits until it has caught up on one, so a slow machine records
// a complete video at the cost of the program's pace rather than its memory.
#include "tools/video_module.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "tools/clip_encoder.h"

namespace {

constexpr std::size_t kPictureBytes =
    sizeof(std::uint32_t) * GLK_VIDEO_WIDTH * static_cast<std::size_t>(GLK_VIDEO_HEIGHT);
constexpr std::size_t kMaxQueuedBytes = 10 * kPictureBytes;

struct Job {
  enum Kind { picture, samples, end } kind;
  std::uint64_t at_ms = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<std::int16_t> sound;
  std::size_t bytes() const {
    return pixels.size() * sizeof(std::uint32_t) + sound.size() * sizeof(std::int16_t);
  }
};

void copy_text(char* out, std::size_t size, const std::string& text) {
  if (out == nullptr || size == 0) return;
  const std::size_t n = std::min(size - 1, text.size());
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

struct glk_video {
  glk_video(int fd, int container, int sample_rate)
      : encoder(fd, static_cast<glk::ClipContainer>(container), sample_rate) {
    failed = !encoder.ok();
    if (!failed) worker = std::thread([this] { work(); });
  }
  ~glk_video() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    if (worker.joinable()) worker.join();
  }

  // Queues `job`, waiting while the queue is full; false once the clip has failed.
  bool put(Job job) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] {
      return failed || queue.empty() || queued_bytes + job.bytes() <= kMaxQueuedBytes;
    });
    if (failed || ended) return false;
    ended = job.kind == Job::end;
    queued_bytes += job.bytes();
    queue.push_back(std::move(job));
    changed.notify_all();
    return true;
  }

  // A picture's buffer, from those the worker is done with when there is one.
  std::vector<std::uint32_t> picture_buffer() {
    std::lock_guard lock(mutex);
    if (spare.empty()) return {};
    std::vector<std::uint32_t> buffer = std::move(spare.back());
    spare.pop_back();
    return buffer;
  }

  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stopping || !queue.empty(); });
        if (stopping) return;
        job = std::move(queue.front());
        queue.pop_front();
      }
      bool done = true;
      switch (job.kind) {
        case Job::picture: done = encoder.frame(job.at_ms, job.pixels); break;
        case Job::samples: done = encoder.sound(job.sound); break;
        case Job::end: done = encoder.finish(job.at_ms); break;
      }
      std::lock_guard lock(mutex);
      queued_bytes -= job.bytes();
      if (!done) failed = true;
      if (job.kind == Job::picture && spare.size() < 2) spare.push_back(std::move(job.pixels));
      if (job.kind == Job::end || !done) finished = true;
      changed.notify_all();
      if (finished) return;
    }
  }

  glk::ClipEncoder encoder;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Job> queue;
  std::vector<std::vector<std::uint32_t>> spare;
  std::size_t queued_bytes = 0;
  bool failed = false;    // the encoder has failed
  bool ended = false;     // the end is queued
  bool finished = false;  // the worker is done, with the end or with a failure
  bool stopping = false;
  std::thread worker;
};

extern "C" {

__attribute__((visibility("default"))) int glk_video_abi(void) { return GLK_VIDEO_ABI; }

__attribute__((visibility("default"))) glk_video* glk_video_open(int fd, int container,
                                                                 int sample_rate) {
  if (container < GLK_VIDEO_MKV || container > GLK_VIDEO_WEBM || sample_rate <= 0) {
    fd = -1;  // the encoder fails with EBADF
    container = GLK_VIDEO_MKV;
    sample_rate = 48000;
  }
  try {
    return new glk_video(fd, container, sample_rate);
  } catch (const std::exception&) {
    return nullptr;
  }
}

__attribute__((visibility("default"))) int glk_video_frame(glk_video* clip, uint64_t at_ms,
                                                           const uint32_t* pixels) {
  if (clip == nullptr || pixels == nullptr) return 0;
  try {
    Job job{Job::picture, at_ms, clip->picture_buffer(), {}};
    job.pixels.assign(pixels, pixels + kPictureBytes / sizeof(std::uint32_t));
    return clip->put(std::move(job)) ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

__attribute__((visibility("default"))) int glk_video_sound(glk_video* clip, const int16_t* samples,
                                                           size_t count) {
  if (clip == nullptr || (samples == nullptr && count > 0)) return 0;
  if (count == 0) return 1;
  try {
    return clip->put(Job{Job::samples, 0, {}, std::vector<std::int16_t>(samples, samples + count)})
               ? 1
               : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

__attribute__((visibility("default"))) int glk_video_finish(glk_video* clip, uint64_t end_ms) {
  if (clip == nullptr) return 0;
  clip->put(Job{Job::end, end_ms, {}, {}});
  std::unique_lock lock(clip->mutex);
  clip->changed.wait(lock, [&] { return clip->finished || !clip->worker.joinable(); });
  return clip->failed ? 0 : 1;
}

__attribute__((visibility("default"))) int glk_video_failure(glk_video* clip, int* error_number,
                                                             char* missing_encoder, char* reason,
                                                             size_t size) {
  if (clip == nullptr) return 1;
  std::lock_guard lock(clip->mutex);
  if (!clip->failed) return 0;
  const glk::ClipEncoder::Failure& f = clip->encoder.failure();
  if (error_number != nullptr) *error_number = f.error_number;
  copy_text(missing_encoder, size, f.missing_encoder);
  copy_text(reason, size, f.reason);
  return 1;
}

__attribute__((visibility("default"))) void glk_video_close(glk_video* clip) { delete clip; }

}  // extern "C"
