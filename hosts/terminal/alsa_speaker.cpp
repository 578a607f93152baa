#include "hosts/terminal/alsa_speaker.h"

#include <alsa/asoundlib.h>

#include <array>

namespace glk {
namespace {

// ALSA reports what it cannot find on stderr by default; a missing device is normal here.
void quiet(const char*, int, const char*, int, const char*, ...) {}

constexpr snd_pcm_uframes_t kChunk = 480;  // 10 ms
// The device is stopped after this much silence, so an idle program wakes for nothing.
constexpr int kQuietChunksBeforeStop = 20;

}  // namespace

AlsaSpeaker::~AlsaSpeaker() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (pcm_ != nullptr) snd_pcm_close(pcm_);
}

bool AlsaSpeaker::open() {
  tried_ = true;
  snd_lib_error_set_handler(quiet);
  // Opened without blocking, so a device held by another program does not hang us.
  if (snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    pcm_ = nullptr;
    return false;
  }
  if (snd_pcm_set_params(pcm_, SND_PCM_FORMAT_FLOAT, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                         40000) < 0 ||
      snd_pcm_nonblock(pcm_, 0) < 0) {
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    return false;
  }
  thread_ = std::thread([this] { run(); });
  return true;
}

void AlsaSpeaker::tone(unsigned hz) {
  generator_.set_tone(hz);
  if (hz != 0 && !tried_ && !open()) return;
  std::lock_guard lock(mutex_);
  hz_ = hz;
  if (hz != 0 && pcm_ != nullptr && !failed_) active_ = true;
  wake_.notify_all();
}

bool AlsaSpeaker::playing() const {
  std::lock_guard lock(mutex_);
  return pcm_ != nullptr && !failed_;
}

void AlsaSpeaker::run() {
  std::array<float, kChunk> samples{};
  int quiet_chunks = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || active_; });
      if (stop_) return;
      quiet_chunks = hz_ == 0 ? quiet_chunks + 1 : 0;
      if (quiet_chunks > kQuietChunksBeforeStop) {
        active_ = false;
        quiet_chunks = 0;
        lock.unlock();
        snd_pcm_drain(pcm_);
        snd_pcm_prepare(pcm_);
        continue;
      }
    }
    generator_.fill(samples.data(), samples.size());
    snd_pcm_sframes_t written = snd_pcm_writei(pcm_, samples.data(), kChunk);
    if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
    if (written < 0) {
      std::lock_guard lock(mutex_);
      failed_ = true;
      active_ = false;
      return;
    }
  }
}

}  // namespace glk
