// A sound device through SDL's audio: the desktop's sound server or card (PipeWire,
// PulseAudio, ALSA; on Windows its own drivers). SDL's audio thread drains the tone
// generator from opening to closing. Only SDL's audio is started here, so a host links it
// whatever else of SDL it uses.
#pragma once

#include <cstdint>

#include "hosts/kit/speaker.h"

namespace glk {

class SdlSoundDevice final : public SoundDevice {
 public:
  SdlSoundDevice() = default;
  ~SdlSoundDevice() override { close(); }
  SdlSoundDevice(const SdlSoundDevice&) = delete;
  SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

  // Tries SDL's drivers that play through a real device in turn (or the one named by
  // SDL_AUDIODRIVER) and keeps the first that opens.
  bool open(ToneGenerator& source) override;
  void close() override;
  bool lost() const override;

  // Samples a buffer: about 43 ms. SDL lets a sound server's stream run down to its last
  // buffer before it fills the next, so a shorter one (1024 samples) lets a busy machine
  // drop a few samples now and then. A tone's edges do not depend on it (`fill_timed`).
  static constexpr int kBufferSamples = 2048;

 private:
  // SDL's audio callback, on SDL's audio thread.
  static void play(void* user, std::uint8_t* stream, int length);

  std::uint32_t device_ = 0;
  // THREADING: set before SDL's audio thread starts, then only that thread's.
  ToneGenerator* source_ = nullptr;
  bool first_buffer_ = false;
};

}  // namespace glk
