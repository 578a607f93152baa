#include "hosts/window/window_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "hosts/kit/pc_keys.h"
#include "hosts/kit/picture_render.h"
#include "hosts/kit/wall_clock.h"
#include "hosts/window/sdl_keys.h"
#include "hosts/window/window_main.h"

namespace glk {
namespace {

void audio_callback(void* user, Uint8* stream, int length) {
  static_cast<ToneGenerator*>(user)->fill(reinterpret_cast<float*>(stream),
                                          static_cast<std::size_t>(length) / sizeof(float));
}

// Where the picture goes in a window of `w` x `h`: the largest 4:3 rectangle, centred.
SDL_Rect picture_place(int w, int h) {
  SDL_Rect dest{0, 0, w, h};
  if (w * 3 > h * 4) {
    dest.w = h * 4 / 3;
    dest.x = (w - dest.w) / 2;
  } else {
    dest.h = w * 3 / 4;
    dest.y = (h - dest.h) / 2;
  }
  return dest;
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
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // SDL falls back to drivers that show nothing; unless asked for, they are no display.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_Quit();
    error = "no display that can show a window";
    return nullptr;
  }
  std::unique_ptr<WindowHost> host(new WindowHost());
  host->graphics_available_ = options.graphics;
  const int width = options.window_width > 0 ? options.window_width : 960;
  const int height = options.window_height > 0 ? options.window_height : 720;
  host->window_ = SDL_CreateWindow(
      "Glimmerletterkite", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
      SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (host->window_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(host->window_, 320, 240);
  SDL_StartTextInput();

  // Sound is optional: without a device the program runs silently. SDL's stand-in drivers
  // ("disk" writes a file, "dummy" plays nothing) are used only when asked for by name.
  const char* wanted = std::getenv("SDL_AUDIODRIVER");
  for (int i = 0; options.sound && i < SDL_GetNumAudioDrivers() && host->audio_device_ == 0; ++i) {
    const std::string name = SDL_GetAudioDriver(i);
    if (wanted != nullptr ? name != wanted : (name == "disk" || name == "dummy")) continue;
    if (SDL_AudioInit(name.c_str()) != 0) continue;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 256;  // about 5 ms, so tones start and stop promptly
    want.callback = audio_callback;
    want.userdata = &host->speaker_;
    SDL_AudioSpec have{};
    host->audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (host->audio_device_ != 0) {
      host->speaker_.set_sample_rate(have.freq);
      SDL_PauseAudioDevice(host->audio_device_, 0);
    } else {
      SDL_AudioQuit();
    }
  }
  return host;
}

WindowHost::~WindowHost() {
  if (audio_device_ != 0) {
    SDL_CloseAudioDevice(audio_device_);
    SDL_AudioQuit();
  }
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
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

// Scales the part (x, y, w, h) of `pixels_` into the window's surface, nearest pixel, so
// that any part lands exactly where a whole repaint puts it. Returns the window's pixels
// it painted.
SDL_Rect WindowHost::paint_rect(SDL_Surface* surface, int x, int y, int w, int h) {
  const SDL_Rect place = picture_place(surface->w, surface->h);
  const int x0 = place.x + x * place.w / pixels_width_;
  const int x1 = place.x + (x + w) * place.w / pixels_width_;
  const int y0 = place.y + y * place.h / pixels_height_;
  const int y1 = place.y + (y + h) * place.h / pixels_height_;
  const bool direct = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
                      surface->format->Gmask == 0xFF00 && surface->format->Bmask == 0xFF;
  for (int dy = y0; dy < y1; ++dy) {
    const int sy = (dy - place.y) * pixels_height_ / place.h;
    auto* row = reinterpret_cast<std::uint8_t*>(surface->pixels) +
                static_cast<std::ptrdiff_t>(dy) * surface->pitch;
    const std::uint32_t* src = &pixels_[static_cast<std::size_t>(sy) * pixels_width_];
    for (int dx = x0; dx < x1; ++dx) {
      const std::uint32_t p = src[(dx - place.x) * pixels_width_ / place.w];
      if (direct) {
        reinterpret_cast<std::uint32_t*>(row)[dx] = p;
      } else {
        const Uint32 mapped = SDL_MapRGB(surface->format, static_cast<Uint8>(p >> 16),
                                         static_cast<Uint8>(p >> 8), static_cast<Uint8>(p));
        SDL_memcpy(row + dx * surface->format->BytesPerPixel, &mapped,
                   surface->format->BytesPerPixel);
      }
    }
  }
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

void WindowHost::repaint() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const BlinkPhase phase = blink_phase(now_ms());
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  std::vector<SDL_Rect> changed;
  if (!graphics_ && !full_repaint_) {
    // Only the cells whose look changed: new content, the cursor's old and new cell, and
    // blinking cells when the blink phase turned.
    for (int row = 1; row <= kRows; ++row) {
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
        changed.push_back(paint_rect(surface, (column - 1) * kCellPixelWidth,
                                     (row - 1) * kCellPixelHeight, kCellPixelWidth,
                                     kCellPixelHeight));
      }
    }
  } else {
    if (!graphics_) {
      render_text_screen(text_, phase, pixels_);
      pixels_width_ = kTextPixelWidth;
      pixels_height_ = kTextPixelHeight;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    paint_rect(surface, 0, 0, pixels_width_, pixels_height_);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (graphics_ || full_repaint_) {
    SDL_UpdateWindowSurface(window_);
  } else if (!changed.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
  }
  painted_text_ = text_;
  painted_phase_ = phase;
  full_repaint_ = false;
}

std::uint64_t WindowHost::now_ms() { return SDL_GetTicks64(); }

TimeOfDay WindowHost::time_of_day() { return wall_time_of_day(); }

void WindowHost::handle(const SDL_Event& event, KeyboardInput& keyboard) {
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
      if (is_fullscreen_toggle(key, mod)) {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        full_repaint_ = true;
        break;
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
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event, keyboard);
    const std::uint64_t now = now_ms();
    const bool text_changed =
        !graphics_ &&
        (text_.cells != painted_text_.cells || text_.cursor_column != painted_text_.cursor_column ||
         text_.cursor_row != painted_text_.cursor_row || blink_phase(now) != painted_phase_);
    if (full_repaint_ || text_changed) repaint();
    if ((until_input && keyboard.has_input()) || keyboard.quit_requested()) return;
    if (deadline_ms && now >= *deadline_ms) return;
    // Sleep on the event queue until the deadline or the next blink of the text screen.
    std::uint64_t wake = deadline_ms.value_or(now + 60000);
    if (!graphics_) wake = std::min(wake, next_blink_change(now));
    const int timeout = static_cast<int>(std::clamp<std::uint64_t>(wake - now, 1, 60000));
    if (SDL_WaitEventTimeout(&event, timeout) != 0) handle(event, keyboard);
  }
}

void WindowHost::tone_on(unsigned hz) { speaker_.set_tone(hz); }
void WindowHost::tone_off() { speaker_.set_tone(0); }
void WindowHost::bell() { speaker_.ring_bell(ToneGenerator::kBellMs); }

}  // namespace glk
