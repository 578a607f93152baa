// The PC speaker on the machine's own sound device through ALSA, for the terminal host.
// Nothing is opened until the first tone, so a machine without sound costs nothing; a
// device that cannot be opened leaves the speaker silent, without a word on stderr.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "hosts/kit/tone_generator.h"

typedef struct _snd_pcm snd_pcm_t;

namespace glk {

class AlsaSpeaker {
 public:
  // `device`: the ALSA device's name.
  explicit AlsaSpeaker(std::string device = "default") : device_(std::move(device)) {}
  ~AlsaSpeaker();
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  // A square wave of `hz` from now on; 0 is silence. Never blocks on the device.
  void tone(unsigned hz);
  // Whether a device was opened and still plays.
  bool playing() const;

 private:
  bool open();
  void run();

  static constexpr int kRate = 48000;
  std::string device_;
  ToneGenerator generator_{kRate};
  snd_pcm_t* pcm_ = nullptr;
  bool tried_ = false;  // whether opening was tried (once only)
  std::thread thread_;
  // THREADING: the audio thread writes the generator's samples while `active_` is set and
  // clears it after a stretch of silence; `tone` sets it again. Both under `mutex_`.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool active_ = false;
  bool stop_ = false;
  bool failed_ = false;
  unsigned hz_ = 0;
};

}  // namespace glk
