#include "hosts/window/window_sound.h"

#include <SDL2/SDL.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <string>

namespace glk {
namespace {

// How long after a tone or beep ends the speaker is looked at again: its sound fades out
// within a few milliseconds.
constexpr std::uint64_t kFadeCheckMs = 20;

void audio_callback(void* user, Uint8* stream, int length) {
  static_cast<ToneGenerator*>(user)->fill(reinterpret_cast<float*>(stream),
                                          static_cast<std::size_t>(length) / sizeof(float));
}

#ifndef _WIN32
// The ALSA library prints its own complaints on stderr when it finds no sound card; the
// program runs silently without one, so they would only look like a crash. SDL loads the
// same library, so setting its handler here quiets SDL's use of it too.
extern "C" void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa_messages() {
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

void WindowSound::open_once(std::uint64_t now) {
  if (!wanted_ || tried_) return;
  tried_ = true;
  quiet_alsa_messages();
  // Without a device the program runs silently.
  const char* wanted = std::getenv("SDL_AUDIODRIVER");
  for (int i = 0; i < SDL_GetNumAudioDrivers() && device_ == 0; ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    if (wanted != nullptr ? name != wanted : !usable_sound_driver(name)) continue;
    if (SDL_AudioInit(name.c_str()) != 0) continue;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 256;  // about 5 ms, so tones start and stop promptly
    want.callback = audio_callback;
    want.userdata = &speaker_;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ != 0) {
      speaker_.set_sample_rate(have.freq);
      SDL_PauseAudioDevice(device_, 0);
      check_at_ = now;  // rests at once unless a sound is already asked for
    } else {
      SDL_AudioQuit();
    }
  }
}

void WindowSound::close() {
  if (device_ == 0) return;
  if (resting_) SDL_UnlockAudioDevice(device_);
  SDL_CloseAudioDevice(device_);
  SDL_AudioQuit();
  device_ = 0;
}

// THREADING: SDL's audio thread takes the device lock before every buffer, so while the
// program's thread holds it the audio thread sleeps: a silent speaker costs no wake-ups.
// The sound has faded out to nothing before the lock is taken, and every tone starts from
// silence with its ramp, so resting and waking make no click; a tone starts within the next
// buffer after the lock is let go.
void WindowSound::wake() {
  check_at_ = 0;
  if (device_ == 0 || !resting_) return;
  SDL_UnlockAudioDevice(device_);
  resting_ = false;
}

void WindowSound::rest_if_silent(std::uint64_t now) {
  if (device_ == 0 || resting_ || check_at_ == 0 || now < check_at_) return;
  if (!speaker_.silent()) {
    check_at_ = now + kFadeCheckMs;
    return;
  }
  SDL_LockAudioDevice(device_);
  resting_ = true;
  check_at_ = 0;
}

std::optional<std::uint64_t> WindowSound::next_check() const {
  if (check_at_ == 0) return std::nullopt;
  return check_at_;
}

void WindowSound::tone_on(unsigned hz, std::uint64_t now) {
  speaker_.set_tone(hz);
  open_once(now);
  wake();
}

void WindowSound::tone_off(std::uint64_t now) {
  speaker_.set_tone(0);
  if (device_ != 0 && !resting_) check_at_ = now + kFadeCheckMs;
}

void WindowSound::bell(std::uint64_t now) {
  speaker_.ring_bell(ToneGenerator::kBellMs);
  open_once(now);
  wake();
  if (device_ != 0) check_at_ = now + ToneGenerator::kBellMs + kFadeCheckMs;
}

}  // namespace glk
