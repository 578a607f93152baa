#include "hosts/sound/sdl_sound_device.h"

#include <SDL2/SDL.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <string>

namespace glk {

// SDL asks for each buffer as the one before it has been handed on to be played. The first
// is silence: SDL asks for it at once, before the stream keeps a pace, and a tone placed in
// it would sound a few tens of milliseconds early.
void SdlSoundDevice::play(void* user, std::uint8_t* stream, int length) {
  auto& device = *static_cast<SdlSoundDevice*>(user);
  auto* out = reinterpret_cast<float*>(stream);
  const std::size_t count = static_cast<std::size_t>(length) / sizeof(float);
  if (device.first_buffer_) {
    device.first_buffer_ = false;
    std::fill(out, out + count, 0.0f);
    return;
  }
  device.source_->fill_timed(out, count);
}

namespace {

#ifndef _WIN32
// The ALSA library prints its own complaints on stderr when it finds no sound card; the
// program runs silently without one, so they would only look like a crash. SDL loads the
// same library, so setting its handler here quiets SDL's use of it too.
extern "C" void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa_messages() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(ErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(ignore_alsa_message);
  }
  // Kept loaded: the handler lives in the library's own state.
}
#else
void quiet_alsa_messages() {}
#endif

// Sound drivers that play through a real device (Linux's, then Windows'). SDL's stand-ins
// ("disk" writes a file, "dummy" plays nothing) are used only when asked for by name, and
// sndio, rare on Linux, prints its own complaints when there is no device.
bool usable_sound_driver(const std::string& name) {
  return name == "pipewire" || name == "pulseaudio" || name == "alsa" || name == "jack" ||
         name == "wasapi" || name == "directsound" || name == "winmm";
}

}  // namespace

bool SdlSoundDevice::open(ToneGenerator& source) {
  close();
  quiet_alsa_messages();
  source_ = &source;
  const char* wanted = std::getenv("SDL_AUDIODRIVER");
  for (int i = 0; i < SDL_GetNumAudioDrivers() && device_ == 0; ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    if (wanted != nullptr ? name != wanted : !usable_sound_driver(name)) continue;
    if (SDL_AudioInit(name.c_str()) != 0) continue;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kBufferSamples;
    want.callback = play;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      SDL_AudioQuit();
      continue;
    }
    source.set_sample_rate(have.freq);
    first_buffer_ = true;
    SDL_PauseAudioDevice(device_, 0);
  }
  return device_ != 0;
}

void SdlSoundDevice::close() {
  if (device_ == 0) return;
  // Waits for SDL's audio thread to end. The driver is let go too: after a sound server
  // went away only a fresh start of SDL's audio finds the next one.
  SDL_CloseAudioDevice(device_);
  SDL_AudioQuit();
  device_ = 0;
}

// SDL stops a device whose server or card went away.
bool SdlSoundDevice::lost() const {
  return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

}  // namespace glk
