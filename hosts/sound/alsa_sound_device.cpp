#include "hosts/sound/alsa_sound_device.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace glk {
namespace {

// ALSA reports what it cannot find on stderr by default; a missing device is normal here.
void quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool AlsaSoundDevice::open(ToneGenerator& source) {
  close();
  snd_lib_error_set_handler(quiet);
  // ALSA reads its configuration once; its default device may depend on whether a sound
  // server ran at the time (Debian's pulse plugin is the default only then). After a
  // failure it is read anew, so that a server started since is found.
  if (failed_before_) snd_config_update_free_global();
  failed_before_ = true;
  lost_.store(false, std::memory_order_relaxed);
  // Opened without blocking, so a device held by another program does not hang us; the
  // writes then block, in the device's own thread.
  if (snd_pcm_open(&pcm_, name_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    pcm_ = nullptr;
    return false;
  }
  snd_pcm_uframes_t buffer = 0;
  snd_pcm_uframes_t period = 0;
  if (snd_pcm_set_params(pcm_, SND_PCM_FORMAT_FLOAT, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                         kBufferMicroseconds) < 0 ||
      snd_pcm_get_params(pcm_, &buffer, &period) < 0 || period == 0 ||
      snd_pcm_nonblock(pcm_, 0) < 0) {
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
    return false;
  }
  failed_before_ = false;
  source.set_sample_rate(kRate);
  stop_.store(false, std::memory_order_relaxed);
  thread_ = std::thread([this, &source, buffer, period] { run(source, buffer, period); });
  return true;
}

void AlsaSoundDevice::close() {
  if (thread_.joinable()) {
    stop_.store(true, std::memory_order_relaxed);
    thread_.join();  // a blocked write returns within a period
  }
  if (pcm_ == nullptr) return;
  if (lost()) failed_before_ = true;
  // Only silence is left to play when the speaker closes its device.
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
}

void AlsaSoundDevice::run(ToneGenerator& source, unsigned long buffer, unsigned long period) {
  // Each tone is heard a fixed time after it was asked for, longer than the device holds a
  // sample back: then a tone's edges keep to the program's clock, not to the periods. A
  // buffer and two periods is more than a card's and the pulse plugin's own (a buffer and
  // the server's period). A device that holds samples longer plays a tone as soon as it
  // can, its edges then on the periods.
  const auto us = [](unsigned long frames) {
    return static_cast<std::uint64_t>(frames) * 1'000'000 / kRate;
  };
  const std::uint64_t latency_us = us(buffer + 2 * period);
  // A buffer of silence first starts the device, so that from the first tone on the delay
  // it tells is the one it plays with.
  if (!write(std::vector<float>(buffer))) return;
  std::vector<float> samples(period);
  while (!stop_.load(std::memory_order_relaxed)) {
    snd_pcm_sframes_t waiting = 0;
    if (snd_pcm_delay(pcm_, &waiting) < 0 || waiting < 0) waiting = 0;
    const std::uint64_t delay_us = us(static_cast<unsigned long>(waiting));
    const auto now_us =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count());
    source.fill_scheduled(samples.data(), samples.size(), now_us, delay_us, latency_us);
    if (!write(samples)) return;
  }
}

bool AlsaSoundDevice::write(const std::vector<float>& samples) {
  std::size_t done = 0;
  while (done < samples.size()) {
    snd_pcm_sframes_t written = snd_pcm_writei(pcm_, samples.data() + done, samples.size() - done);
    // An underrun (a busy machine) is recovered from; anything else ends the stream.
    if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
    if (written < 0) {
      lost_.store(true, std::memory_order_release);
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace glk
