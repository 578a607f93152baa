// A sound device through ALSA: the machine's own card, or a sound server behind ALSA's
// default device (Debian's pulse plugin). A thread of its own writes the tone generator's
// samples a period at a time, from opening to closing, so the stream never runs dry while
// open: a tone's edges and lengths are the generator's own.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "hosts/kit/speaker.h"

typedef struct _snd_pcm snd_pcm_t;

namespace glk {

class AlsaSoundDevice final : public SoundDevice {
 public:
  // `name`: the ALSA device's name.
  explicit AlsaSoundDevice(std::string name = "default") : name_(std::move(name)) {}
  ~AlsaSoundDevice() override { close(); }
  AlsaSoundDevice(const AlsaSoundDevice&) = delete;
  AlsaSoundDevice& operator=(const AlsaSoundDevice&) = delete;

  bool open(ToneGenerator& source) override;
  void close() override;
  bool lost() const override { return lost_.load(std::memory_order_acquire); }

  // The buffer the device is asked for: long enough that a busy machine does not let it
  // run dry, short enough that a tone starts soon after it is asked for.
  static constexpr unsigned kBufferMicroseconds = 80'000;
  static constexpr int kRate = 48000;

 private:
  void run(ToneGenerator& source, unsigned long buffer, unsigned long period);
  // Writes all of `samples`, blocking; false when the device is lost.
  bool write(const std::vector<float>& samples);

  std::string name_;
  snd_pcm_t* pcm_ = nullptr;
  bool failed_before_ = false;  // the last open failed, or the device was lost
  std::thread thread_;
  // THREADING: the program's thread sets `stop_` and joins; the device's thread sets
  // `lost_` when writing fails for good, and then ends.
  std::atomic<bool> stop_{false};
  std::atomic<bool> lost_{false};
};

}  // namespace glk
