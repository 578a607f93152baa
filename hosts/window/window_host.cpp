#include "hosts/window/window_host.h"

// The program has its own main(): SDL's replacement of it is not wanted on any system.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "hosts/kit/pc_keys.h"
#include "hosts/kit/picture_render.h"
#include "hosts/kit/pictures_folder.h"
#include "hosts/kit/screenshot.h"
#include "hosts/kit/wall_clock.h"
#include "hosts/window/sdl_keys.h"
#include "hosts/window/window_main.h"
#include "platform/keyboard.h"

namespace glk {
namespace {

// How long after a tone or beep ends the speaker is looked at again: its sound fades out
// within a few milliseconds.
constexpr std::uint64_t kFadeCheckMs = 20;
// The most pixels a painted window may have (an 8K display has a quarter of this).
constexpr long long kMaxPaintedPixels = 8192LL * 8192;
// How long the title confirms a screenshot or a recording.
constexpr std::uint64_t kTitleMessageMs = 2000;

void audio_callback(void* user, Uint8* stream, int length) {
  static_cast<ToneGenerator*>(user)->fill(reinterpret_cast<float*>(stream),
                                          static_cast<std::size_t>(length) / sizeof(float));
}

#ifndef _WIN32
// SDL wakes its own event wait by sending an event to the program's window over a second
// display connection. When the window is closed during such a wait, that event can reach
// the X server after the window is gone, and Xlib's default error handler would then end
// the program with exit code 1. That one error is harmless; every other goes on to the
// handler that was there before.
XErrorHandler g_previous_x_error_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous_x_error_handler != nullptr ? g_previous_x_error_handler(display, error) : 0;
}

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

// Windows gives Ctrl+Pause as a key of its own, VK_CANCEL, which SDL reports as another key
// (NumLock, under Wine) or not at all; it is taken from the window's messages instead, and
// comes back as an event of the program's own.
Uint32 g_break_event = 0;

void SDLCALL watch_for_break(void*, void*, unsigned int message, Uint64 key, Sint64) {
  if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && key == VK_CANCEL) {
    SDL_Event event{};
    event.type = g_break_event;
    SDL_PushEvent(&event);
  }
}
#endif

// Sound drivers that play through a real device (Linux's, then Windows'). SDL's stand-ins
// ("disk" writes a file, "dummy" plays nothing) are used only when asked for by name, and
// sndio, rare on Linux, prints its own complaints when there is no device.
bool usable_sound_driver(const std::string& name) {
  return name == "pipewire" || name == "pulseaudio" || name == "alsa" || name == "jack" ||
         name == "wasapi" || name == "directsound" || name == "winmm";
}

// Where the picture goes in a window of `w` x `h`: the largest 4:3 rectangle, centred.
SDL_Rect picture_place(int w, int h) {
  SDL_Rect dest{0, 0, w, h};
  if (static_cast<long long>(w) * 3 > static_cast<long long>(h) * 4) {
    dest.w = static_cast<int>(static_cast<long long>(h) * 4 / 3);
    dest.x = (w - dest.w) / 2;
  } else {
    dest.h = static_cast<int>(static_cast<long long>(w) * 3 / 4);
    dest.y = (h - dest.h) / 2;
  }
  return dest;
}

// The default window: the graphics screen at the largest whole multiple of 640x480 that
// fits nine tenths of the desktop (1280x960 on a 1920x1080 screen), so that its pixels are
// all the same size.
std::pair<int, int> default_window_size() {
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int k = std::max(1, std::min(usable.w * 9 / 10 / 640, usable.h * 9 / 10 / 480));
  return {640 * k, 480 * k};
}

std::uint64_t steady_us() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(const DesktopOptions& options, std::string& error) {
  if (!display_available()) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's pixels go straight to the display: through a GL texture they would cost
  // a software GL renderer's threads on machines without a GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Before SDL starts: SDL sets a handler of its own on top, and puts back the one it
  // found when it shuts down, before it closes its display connections.
#ifndef _WIN32
  g_previous_x_error_handler = XSetErrorHandler(on_x_error);
#endif
  // SDL falls back to drivers that show nothing; unless asked for, they are no display.
  // With only an X display there is no point in trying the others (and their messages).
  // A display server busy enough to refuse a connection for a moment gets a few more tries.
  const bool driver_asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
#ifndef _WIN32
  if (!driver_asked && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
#endif
  for (int attempt = 1;; ++attempt) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
      const std::string driver = SDL_GetCurrentVideoDriver();
      if (driver_asked || (driver != "offscreen" && driver != "dummy")) break;
      SDL_Quit();
      error = "no display that can show a window";
    } else {
      error = SDL_GetError();
    }
    if (attempt == 5) return nullptr;
    SDL_Delay(100);
  }
#ifdef _WIN32
  if (g_break_event == 0) g_break_event = SDL_RegisterEvents(1);
  SDL_SetWindowsMessageHook(watch_for_break, nullptr);
#endif
  std::unique_ptr<WindowHost> host(new WindowHost());
  host->graphics_available_ = options.graphics;
  host->sound_wanted_ = options.sound;
  auto [width, height] = default_window_size();
  if (options.window_width > 0) {
    width = options.window_width;
    height = options.window_height;
  }
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (options.fullscreen) {
    // The whole screen from the start, also where no window manager acts on the request.
    SDL_Rect screen{0, 0, width, height};
    SDL_GetDisplayBounds(0, &screen);
    x = screen.x;
    y = screen.y;
    width = screen.w;
    height = screen.h;
  }
  host->window_ = SDL_CreateWindow(
      "Glimmerletterkite", x, y, width, height,
      SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (host->window_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(host->window_, 320, 240);
  SDL_SetWindowMaximumSize(host->window_, kMaxPaintedSide, kMaxPaintedSide);
  SDL_StartTextInput();
  return host;
}

WindowHost::~WindowHost() {
  // A recording still running when the program ends keeps what was shown up to now.
  if (recording_) recording_->finish(now_ms());
  if (audio_device_ != 0) {
    if (speaker_resting_) SDL_UnlockAudioDevice(audio_device_);
    SDL_CloseAudioDevice(audio_device_);
    SDL_AudioQuit();
  }
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void WindowHost::open_sound() {
  sound_tried_ = true;
  quiet_alsa_messages();
  // Without a device the program runs silently.
  const char* wanted = std::getenv("SDL_AUDIODRIVER");
  for (int i = 0; i < SDL_GetNumAudioDrivers() && audio_device_ == 0; ++i) {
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
    audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_device_ != 0) {
      speaker_.set_sample_rate(have.freq);
      SDL_PauseAudioDevice(audio_device_, 0);
      speaker_check_at_ = now_ms();  // rests at once unless a sound is already asked for
    } else {
      SDL_AudioQuit();
    }
  }
}

// THREADING: SDL's audio thread takes the device lock before every buffer, so while the
// program's thread holds it the audio thread sleeps: a silent speaker costs no wake-ups.
// The sound has faded out to nothing before the lock is taken, and every tone starts from
// silence with its ramp, so resting and waking make no click; a tone starts within the next
// buffer after the lock is let go.
void WindowHost::wake_speaker() {
  speaker_check_at_ = 0;
  if (audio_device_ == 0 || !speaker_resting_) return;
  SDL_UnlockAudioDevice(audio_device_);
  speaker_resting_ = false;
}

void WindowHost::rest_speaker_if_silent(std::uint64_t now) {
  if (audio_device_ == 0 || speaker_resting_ || speaker_check_at_ == 0 || now < speaker_check_at_) {
    return;
  }
  if (!speaker_.silent()) {
    speaker_check_at_ = now + kFadeCheckMs;
    return;
  }
  SDL_LockAudioDevice(audio_device_);
  speaker_resting_ = true;
  speaker_check_at_ = 0;
}

void WindowHost::show_text(const TextScreen& screen) {
  if (graphics_) full_repaint_ = true;
  text_ = screen;
  graphics_ = false;
}

void WindowHost::show_graphics(const Framebuffer& picture, const Palette& palette) {
  graphics_ = true;
  render_picture(picture, palette, pixels_);
  pixels_width_ = Framebuffer::width;
  pixels_height_ = Framebuffer::height;
  full_repaint_ = true;
}

PixelRect WindowHost::paint(SDL_Surface* surface, PixelRect source) {
  const SDL_Rect place = picture_place(surface->w, surface->h);
  if (place.w <= 0 || place.h <= 0) return {};
  scaler_.resize(pixels_width_, pixels_height_, place.w, place.h);
  const PixelRect dst = scaler_.destination_of(source);
  if (dst.w <= 0 || dst.h <= 0) return {};
  auto* const base = static_cast<std::uint8_t*>(surface->pixels);
  const std::ptrdiff_t pitch = surface->pitch;
  const std::uint32_t format = surface->format->format;
  if ((format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) && pitch % 4 == 0) {
    auto* row0 = reinterpret_cast<std::uint32_t*>(base + (place.y + dst.y) * pitch) + place.x;
    scaler_.scale(pixels_.data(), dst, row0, pitch / 4);
  } else {
    staging_.resize(static_cast<std::size_t>(place.w) * static_cast<std::size_t>(place.h));
    std::uint32_t* row0 = staging_.data() + static_cast<std::ptrdiff_t>(dst.y) * place.w;
    scaler_.scale(pixels_.data(), dst, row0, place.w);
    SDL_ConvertPixels(
        dst.w, dst.h, SDL_PIXELFORMAT_ARGB8888, row0 + dst.x, place.w * 4, format,
        base + (place.y + dst.y) * pitch + (place.x + dst.x) * surface->format->BytesPerPixel,
        surface->pitch);
  }
  return {place.x + dst.x, place.y + dst.y, dst.w, dst.h};
}

void WindowHost::repaint() {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  // A window too large to address is left unpainted (it stays black or stale) until it is
  // made smaller; the program runs on.
  if (w <= 0 || h <= 0 || w > kMaxPaintedSide || h > kMaxPaintedSide ||
      static_cast<long long>(w) * h > kMaxPaintedPixels) {
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const BlinkPhase phase = blink_phase(now_ms());
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  std::vector<SDL_Rect> changed;
  const bool whole = graphics_ || full_repaint_;
  if (!whole) {
    // Only the cells whose look changed (new content, the cursor's old and new cell,
    // blinking cells when the blink phase turned), painted as one span a row.
    for (int row = 1; row <= kRows; ++row) {
      int first = 0, last = 0;
      for (int column = 1; column <= kColumns; ++column) {
        const Cell& now = text_.at(column, row);
        const bool cursor_here = text_.cursor_column == column && text_.cursor_row == row;
        const bool cursor_was =
            painted_text_.cursor_column == column && painted_text_.cursor_row == row;
        const bool differs = now != painted_text_.at(column, row) || cursor_here != cursor_was ||
                             (cursor_here && phase.cursor_on != painted_phase_.cursor_on) ||
                             ((now.attr & 0x80) != 0 && phase.text_on != painted_phase_.text_on);
        if (!differs) continue;
        render_text_cell(text_, column, row, phase, pixels_);
        if (first == 0) first = column;
        last = column;
      }
      if (first == 0) continue;
      const PixelRect painted =
          paint(surface, {(first - 1) * kCellPixelWidth, (row - 1) * kCellPixelHeight,
                          (last - first + 1) * kCellPixelWidth, kCellPixelHeight});
      if (painted.w > 0) changed.push_back(SDL_Rect{painted.x, painted.y, painted.w, painted.h});
    }
  } else {
    if (!graphics_) {
      render_text_screen(text_, phase, pixels_);
      pixels_width_ = kTextPixelWidth;
      pixels_height_ = kTextPixelHeight;
    }
    // Black bars beside or below the picture, then the picture.
    const SDL_Rect place = picture_place(surface->w, surface->h);
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect bars[] = {{0, 0, surface->w, place.y},
                             {0, place.y + place.h, surface->w, surface->h - place.y - place.h},
                             {0, place.y, place.x, place.h},
                             {place.x + place.w, place.y, surface->w - place.x - place.w, place.h}};
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
    }
    paint(surface, {0, 0, pixels_width_, pixels_height_});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!changed.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
  }
  painted_text_ = text_;
  painted_phase_ = phase;
  full_repaint_ = false;
  painted_once_ = true;
  if (recording_ && !recording_->frame(now_ms(), pixels_, pixels_width_, pixels_height_)) {
    say_in_title(recording_->error());
    recording_.reset();
  }
}

// Titles stay ASCII: SDL hands X a title through the C library's locale, in which other
// characters may not survive.
void WindowHost::say_in_title(const std::string& what) {
  SDL_SetWindowTitle(window_, ("Glimmerletterkite: " + what).c_str());
  title_reset_at_ = now_ms() + kTitleMessageMs;
}

void WindowHost::take_screenshot() {
  if (pixels_.empty()) return;
  const std::string folder = capture_folder(user_pictures_folder());
  const std::string path =
      folder.empty() ? std::string() : capture_file_name(folder, std::time(nullptr), ".png");
  if (!path.empty() && write_screenshot(path, pixels_, pixels_width_, pixels_height_)) {
    say_in_title("screenshot saved: " + std::filesystem::path(path).filename().string());
  } else {
    say_in_title("cannot save a screenshot in " +
                 (folder.empty() ? "the pictures folder" : folder));
  }
}

void WindowHost::toggle_recording() {
  if (recording_) {
    const bool saved = recording_->finish(now_ms());
    say_in_title(saved ? "recording saved: " + recording_name_ : recording_->error());
    recording_.reset();
    return;
  }
  const std::string folder = capture_folder(user_pictures_folder());
  if (folder.empty()) {
    say_in_title("cannot record in the pictures folder");
    return;
  }
  const std::string path = capture_file_name(folder, std::time(nullptr), ".gif");
  recording_ = std::make_unique<GifRecorder>(path);
  if (!recording_->ok()) {
    say_in_title(recording_->error());
    recording_.reset();
    return;
  }
  recording_name_ = std::filesystem::path(path).filename().string();
  say_in_title("recording...");
  // The first frame is what is on the screen now.
  if (!pixels_.empty()) recording_->frame(now_ms(), pixels_, pixels_width_, pixels_height_);
}

bool WindowHost::text_needs_paint(std::uint64_t now) const {
  if (graphics_) return false;
  return text_.cells != painted_text_.cells || text_.cursor_column != painted_text_.cursor_column ||
         text_.cursor_row != painted_text_.cursor_row || blink_phase(now) != painted_phase_;
}

std::uint64_t WindowHost::now_ms() { return steady_us() / 1000; }

TimeOfDay WindowHost::time_of_day() { return wall_time_of_day(); }

void WindowHost::handle(const SDL_Event& event, KeyboardInput& keyboard) {
#ifdef _WIN32
  if (g_break_event != 0 && event.type == g_break_event) {
    keyboard.press_break();
    return;
  }
#endif
  switch (event.type) {
    case SDL_QUIT: keyboard.request_quit(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) keyboard.request_quit();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESIZED ||
          event.window.event == SDL_WINDOWEVENT_SHOWN) {
        full_repaint_ = true;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      const std::uint16_t mod = event.key.keysym.mod;
      if (is_ctrl_break(key, mod)) {
        keyboard.press_break();
        break;
      }
      switch (window_key(key, mod)) {
        case WindowKey::fullscreen: {
          const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          full_repaint_ = true;
          return;
        }
        case WindowKey::screenshot: take_screenshot(); return;
        case WindowKey::recording: toggle_recording(); return;
        case WindowKey::none: break;
      }
      keyboard.press(key_bytes(key, mod));
      break;
    }
    case SDL_TEXTINPUT:
      // One key per character: a character the code page lacks gives nothing.
      for (char c : text_bytes(event.text.text)) keyboard.press(std::string_view(&c, 1));
      break;
    default: break;
  }
}

void WindowHost::wait(std::optional<std::uint64_t> deadline_ms, bool until_input,
                      KeyboardInput& keyboard) {
  // A look for keys between two pauses only gathers events: the repaint waits for the
  // next pause, which comes at once, so the frame is not made longer by it.
  if (deadline_ms && !until_input && *deadline_ms <= now_ms() && painted_once_) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event, keyboard);
    return;
  }
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event, keyboard);
    const std::uint64_t now = now_ms();
    if (full_repaint_ || text_needs_paint(now)) repaint();
    // Looking for a sound device can take a while when there is none: only once the first
    // picture is on the screen.
    if (sound_wanted_ && !sound_tried_ && painted_once_) open_sound();
    rest_speaker_if_silent(now_ms());
    if (title_reset_at_ != 0 && now_ms() >= title_reset_at_) {
      SDL_SetWindowTitle(window_, "Glimmerletterkite");
      title_reset_at_ = 0;
    }
    if ((until_input && keyboard.has_input()) || keyboard.quit_requested()) return;
    const std::uint64_t now_us = steady_us();
    if (deadline_ms && now_us >= *deadline_ms * 1000) return;
    // Sleep on the event queue until the deadline, the next blink of the text screen or
    // the speaker's fade-out. Linux lets a sleep of t run late by up to t / 1000, so a long
    // sleep stops short of the deadline and the last millisecond is slept exactly.
    std::uint64_t wake_us = deadline_ms ? *deadline_ms * 1000 : now_us + 60'000'000;
    if (!graphics_) wake_us = std::min(wake_us, next_blink_change(now_us / 1000) * 1000);
    if (speaker_check_at_ != 0) wake_us = std::min(wake_us, speaker_check_at_ * 1000);
    if (title_reset_at_ != 0) wake_us = std::min(wake_us, title_reset_at_ * 1000);
    const std::uint64_t left_us = wake_us > now_us ? wake_us - now_us : 0;
    const bool for_deadline = deadline_ms && wake_us == *deadline_ms * 1000;
    if (for_deadline && left_us < 1500) {
      std::this_thread::sleep_for(std::chrono::microseconds(left_us));
      continue;
    }
    const std::uint64_t sleep_ms =
        for_deadline ? (left_us - left_us / 1000) / 1000 - 1 : (left_us + 999) / 1000;
    const int timeout = static_cast<int>(std::clamp<std::uint64_t>(sleep_ms, 1, 60'000));
    if (SDL_WaitEventTimeout(&event, timeout) != 0) handle(event, keyboard);
  }
}

void WindowHost::hold() {
  Keyboard keyboard(*this);
  while (!keyboard.has_input()) wait(std::nullopt, true, keyboard);
}

void WindowHost::tone_on(unsigned hz) {
  speaker_.set_tone(hz);
  if (sound_wanted_ && !sound_tried_) open_sound();
  wake_speaker();
}

void WindowHost::tone_off() {
  speaker_.set_tone(0);
  if (audio_device_ != 0 && !speaker_resting_) speaker_check_at_ = now_ms() + kFadeCheckMs;
}

void WindowHost::bell() {
  speaker_.ring_bell(ToneGenerator::kBellMs);
  if (sound_wanted_ && !sound_tried_) open_sound();
  wake_speaker();
  if (audio_device_ != 0) speaker_check_at_ = now_ms() + ToneGenerator::kBellMs + kFadeCheckMs;
}

}  // namespace glk
