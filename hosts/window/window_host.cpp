#include "hosts/window/window_host.h"

// The program has its own main(): SDL's replacement of it is not wanted on any system.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "hosts/kit/capture_file.h"
#include "hosts/kit/pc_keys.h"
#include "hosts/kit/status_text.h"
#include "hosts/kit/wall_clock.h"
#include "hosts/window/sdl_keys.h"
#include "hosts/window/window_icon.h"
#include "hosts/window/window_main.h"
#include "hosts/window/window_notice.h"
#include "hosts/window/window_size.h"
#include "hosts/window/window_system.h"
#include "hosts/window/window_wait.h"
#include "platform/keyboard.h"

namespace glk {
namespace {

// The most pixels a painted window may have (an 8K display has a quarter of this).
constexpr long long kMaxPaintedPixels = 8192LL * 8192;
// How long the title confirms a screenshot or a recording.
constexpr std::uint64_t kTitleMessageMs = 2000;
// How long the notice over the picture says it.
constexpr std::uint64_t kNoticeMs = 4000;
constexpr const char* kName = "Glimmerletterkite";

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

// The window's size when none is asked for, from the desktop's usable part.
WindowSize default_window_size() {
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  return first_window_size(usable.w, usable.h);
}

// Sets the window's title to `utf8`, for SDL and the window system beneath it.
void set_window_title(SDL_Window* window, const std::string& utf8) {
  SDL_SetWindowTitle(window, utf8.c_str());
  window_system::set_title(window, utf8);
}

std::uint64_t steady_us() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(const HostOptions& options, std::string& error) {
  error = window_unusable_reason();
  if (!error.empty()) return nullptr;
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's pixels go straight to the display: through a GL texture they would cost
  // a software GL renderer's threads on machines without a GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL falls back to drivers that show nothing; unless asked for, they are no display.
  // A display server busy enough to refuse a connection for a moment gets a few more tries.
  const bool driver_asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
  window_system::before_sdl_starts(driver_asked);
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
  window_system::after_sdl_started();
  // After SDL's own handlers for SIGINT and SIGTERM (which close the window, keeping a
  // recording): the other signals that end the program leave no capture cut short.
  remove_unfinished_captures_on_signals();
  WindowCaptures::remove_abandoned();
  std::unique_ptr<WindowHost> host(new WindowHost(options));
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
      kName, x, y, width, height,
      SDL_WINDOW_RESIZABLE | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (host->window_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  set_window_icon(host->window_);
  SDL_SetWindowMinimumSize(host->window_, kSmallestWindow.width, kSmallestWindow.height);
  SDL_SetWindowMaximumSize(host->window_, kMaxPaintedSide, kMaxPaintedSide);
  SDL_StartTextInput();
  host->title_ = kName;
  return host;
}

WindowHost::~WindowHost() {
  // A recording still running when the program ends keeps what was shown up to now.
  captures_.finish(real_ms(), sound_);
  const bool sound_ended = sound_.end();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // A sound server that hangs keeps the speaker's thread inside SDL's audio: SDL's audio is
  // then left as it is for the process's end, not shut down under that thread.
  if (sound_ended) {
    SDL_Quit();
  } else {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

void WindowHost::show_text(const TextScreen& screen) { canvas_.show_text(screen); }

void WindowHost::show_graphics(const Framebuffer& picture, const Palette& palette) {
  canvas_.show_graphics(picture, palette);
}

PixelRect WindowHost::paint_scaled(SDL_Surface* surface, PixelRect source) {
  const SDL_Rect place = picture_place(surface->w, surface->h);
  if (place.w <= 0 || place.h <= 0) return {};
  scaler_.resize(canvas_.width(), canvas_.height(), place.w, place.h);
  const PixelRect dst = scaler_.destination_of(source);
  if (dst.w <= 0 || dst.h <= 0) return {};
  auto* const base = static_cast<std::uint8_t*>(surface->pixels);
  const std::ptrdiff_t pitch = surface->pitch;
  const std::uint32_t format = surface->format->format;
  if ((format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) && pitch % 4 == 0) {
    auto* row0 = reinterpret_cast<std::uint32_t*>(base + (place.y + dst.y) * pitch) + place.x;
    scaler_.scale(canvas_.pixels().data(), dst, row0, pitch / 4);
  } else {
    staging_.resize(static_cast<std::size_t>(place.w) * static_cast<std::size_t>(place.h));
    std::uint32_t* row0 = staging_.data() + static_cast<std::ptrdiff_t>(dst.y) * place.w;
    scaler_.scale(canvas_.pixels().data(), dst, row0, place.w);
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
  const Canvas::Painted painted = canvas_.paint(now_ms());
  const bool whole = painted.whole;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  std::vector<SDL_Rect> changed;
  if (!whole) {
    // Only the cells whose look changed, one span a row.
    for (const PixelRect& row : painted.rows) {
      const PixelRect at = paint_scaled(surface, row);
      if (at.w > 0) changed.push_back(SDL_Rect{at.x, at.y, at.w, at.h});
    }
  } else {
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
    paint_scaled(surface, {0, 0, canvas_.width(), canvas_.height()});
  }
  // The notice over the cells just painted too.
  if (!notice_.empty()) {
    const SDL_Rect at = draw_notice(surface);
    if (!whole && at.w > 0) changed.push_back(at);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!changed.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
  }
  painted_once_ = true;
  if (auto failed = captures_.frame(real_ms(), shown(), sound_, language())) say_capture(*failed);
}

SDL_Rect WindowHost::draw_notice(SDL_Surface* surface) {
  const SDL_Rect place = picture_place(surface->w, surface->h);
  // Dots as large as the graphics screen's pixels, in whole numbers.
  const int scale = std::max(1, place.h / 480);
  const int margin = 8 * scale;
  const int columns = (place.w - 2 * margin) / (8 * scale) - 2;
  const NoticeImage image = render_notice(notice_, columns, scale);
  const int x = place.x + margin;
  const int y = place.y + place.h - margin - image.height;
  if (image.pixels.empty() || y < 0 || x + image.width > surface->w) return {};
  SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_ARGB8888, image.pixels.data(),
                    image.width * 4, surface->format->format,
                    static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch +
                        x * surface->format->BytesPerPixel,
                    surface->pitch);
  return {x, y, image.width, image.height};
}

void WindowHost::show_notice(std::vector<std::string> lines) {
  notice_ = std::move(lines);
  notice_is_status_ = false;
  notice_until_ = real_ms() + kNoticeMs;
  canvas_.repaint_all();
}

void WindowHost::say_capture(const std::string& line) {
  say_in_title(line);
  const std::string folder = WindowCaptures::folder();
  const Messages& say = messages(language());
  show_notice(
      {line, folder.empty() ? std::string(say.no_pictures_folder) : fill(say.in_folder, folder)});
}

// The program's language once it has shown a status; until then the user's.
Language WindowHost::language() const {
  return status_ ? program_language(status_->language) : language_from_environment();
}

// The title is UTF-8, which set_window_title gives X in both its forms.
void WindowHost::say_in_title(const std::string& what) {
  title_message_ = what;
  title_reset_at_ = real_ms() + kTitleMessageMs;
  update_title();
}

void WindowHost::show_status(const Status& status) {
  const bool news =
      !status_ || status_->activity != status.activity || status_->paused != status.paused;
  status_ = status;
  update_title();
  // In full screen the title is out of sight: what a screen starting waits for (key 7's
  // seventeen seconds of black) shows over the picture instead, unless a capture's notice
  // is being read.
  if (news) show_status_notice();
}

void WindowHost::show_status_notice() {
  if (status_ && fullscreen() && (notice_.empty() || notice_is_status_)) {
    show_notice(status_notice_lines(status_text(*status_, fast_.on())));
    notice_is_status_ = true;
  }
}

void WindowHost::set_fast(bool on) {
  if (!fast_.set(on, steady_us())) return;
  sound_.hush(on, real_ms());
  update_title();
  show_status_notice();
}

bool WindowHost::fullscreen() const {
  return own_fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowHost::update_title() {
  const Messages& say = messages(language());
  std::string title = kName;
  if (title_reset_at_ != 0) {
    title += ": " + title_message_;
  } else if (end_line_) {
    title += " — " + *end_line_ + std::string(say.title_key_closes);
  } else if (status_) {
    title = status_title(*status_, fast_.on());
  }
  if (title_reset_at_ == 0 && captures_.recording()) {
    title += say.title_recording;
  }
  if (title_reset_at_ == 0 && captures_.recording_sound()) {
    title += say.title_sound_recording;
  }
  if (title_reset_at_ == 0 && captures_.recording_video()) {
    title += say.title_video_recording;
  }
  if (title == title_) return;
  title_ = title;
  set_window_title(window_, title_);
}

void WindowHost::toggle_fullscreen() {
  canvas_.repaint_all();
  const bool sdl_full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!window_system::without_window_manager(window_)) {
    SDL_SetWindowFullscreen(window_, sdl_full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // Nobody acts on the request: the window itself covers the display, and goes back to
  // where it was (a window opened in full screen goes to its default size, centred).
  SDL_Rect screen{0, 0, 0, 0};
  SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen);
  if (sdl_full || own_fullscreen_) {
    if (sdl_full) SDL_SetWindowFullscreen(window_, 0);
    if (windowed_.w <= 0 || windowed_.h <= 0) {
      const WindowSize size = default_window_size();
      windowed_ = {screen.x + (screen.w - size.width) / 2, screen.y + (screen.h - size.height) / 2,
                   size.width, size.height};
    }
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    own_fullscreen_ = false;
    return;
  }
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  SDL_SetWindowPosition(window_, screen.x, screen.y);
  SDL_SetWindowSize(window_, screen.w, screen.h);
  own_fullscreen_ = true;
}

std::uint64_t WindowHost::now_ms() { return fast_.program_us(steady_us()) / 1000; }

std::uint64_t WindowHost::real_ms() { return steady_us() / 1000; }

std::uint64_t WindowHost::program_ms_at(std::uint64_t real) const {
  return fast_.program_us(real * 1000) / 1000;
}

TimeOfDay WindowHost::time_of_day() { return wall_time_of_day(); }

void WindowHost::handle(const SDL_Event& event, KeyboardInput& keyboard) {
  if (window_system::is_break(event)) {
    keyboard.press_break();
    return;
  }
  switch (event.type) {
    case SDL_QUIT: keyboard.request_quit(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) keyboard.request_quit();
      // A key released elsewhere never comes back as a key-up.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) set_fast(false);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESIZED ||
          event.window.event == SDL_WINDOWEVENT_SHOWN) {
        canvas_.repaint_all();
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      const std::uint16_t mod = event.key.keysym.mod;
      if (is_ctrl_break(key, mod)) {
        keyboard.press_break();
        break;
      }
      if (is_pause(key, mod)) {
        keyboard.press_pause();
        break;
      }
      switch (window_key(key, mod)) {
        case WindowKey::fullscreen: toggle_fullscreen(); return;
        case WindowKey::screenshot:
          if (auto line = captures_.screenshot(shown(), language())) say_capture(*line);
          return;
        case WindowKey::recording:
          say_capture(captures_.toggle_recording(real_ms(), shown(), language()));
          return;
        case WindowKey::sound_recording:
          say_capture(captures_.toggle_sound(real_ms(), sound_, language()));
          return;
        case WindowKey::video_recording:
#if GLK_WINDOW_VIDEO
          say_capture(captures_.toggle_video(real_ms(), shown(), sound_, language()));
#else
          say_in_title(std::string(messages(language()).window_video_not_built));
          show_notice({std::string(messages(language()).window_video_not_built)});
#endif
          return;
        case WindowKey::fast_forward: set_fast(true); return;
        case WindowKey::none: break;
      }
      keyboard.press(key_bytes(key, mod));
      break;
    }
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_F12) set_fast(false);
      break;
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
    pump(keyboard);
    return;
  }
  wait_loop(*this, deadline_ms, until_input, keyboard);
}

void WindowHost::pump(KeyboardInput& keyboard) {
  if (woken_by_) handle(*woken_by_, keyboard);
  woken_by_.reset();
  take_window_events([&](const SDL_Event& event) { handle(event, keyboard); });
}

bool WindowHost::paint(std::uint64_t now) {
  if (notice_until_ != 0 && real_ms() >= notice_until_) {
    notice_.clear();
    notice_until_ = 0;
    canvas_.repaint_all();
  }
  if (canvas_.needs_paint(now)) repaint();
  sound_.tick(real_ms());
  if (title_reset_at_ != 0 && real_ms() >= title_reset_at_) {
    title_reset_at_ = 0;
    update_title();
  }
  return true;
}

std::optional<std::uint64_t> WindowHost::next_wake(std::uint64_t now) {
  // The next blink of the text screen, and on the real clock the speaker's fade-out, the
  // title's reset, the notice's end.
  std::optional<std::uint64_t> wake = canvas_.text().next_wake(now);
  for (const std::optional<std::uint64_t> also :
       {sound_.next_check(),
        title_reset_at_ != 0 ? std::optional<std::uint64_t>(title_reset_at_) : std::nullopt,
        notice_until_ != 0 ? std::optional<std::uint64_t>(notice_until_) : std::nullopt}) {
    if (also) wake = std::min(wake.value_or(program_ms_at(*also)), program_ms_at(*also));
  }
  return wake;
}

void WindowHost::sleep_until(std::uint64_t, std::uint64_t wake, bool for_deadline) {
  // Sleeps on the event queue. Linux lets a sleep of t run late by up to t / 1000, so a
  // long sleep for the deadline stops short of it and the last millisecond is slept exactly.
  // `wake` is on the program's clock, which runs fast while Alt+F12 is held.
  const std::uint64_t now_us = steady_us();
  const std::uint64_t wake_us = fast_.real_us(wake * 1000);
  const std::uint64_t left_us = wake_us > now_us ? wake_us - now_us : 0;
  if (for_deadline && left_us < 1500) {
    std::this_thread::sleep_for(std::chrono::microseconds(left_us));
    return;
  }
  const std::uint64_t sleep_ms =
      for_deadline ? (left_us - left_us / 1000) / 1000 - 1 : (left_us + 999) / 1000;
  const int timeout = static_cast<int>(std::clamp<std::uint64_t>(sleep_ms, 1, 60'000));
  wait_for_window_event(timeout, woken_by_);
}

void WindowHost::hold(const std::string& line) {
  end_line_ = line;
  update_title();
  Keyboard keyboard(*this);
  while (!keyboard.has_input()) wait(std::nullopt, true, keyboard);
}

void WindowHost::tone_on(unsigned hz) { sound_.tone_on(hz, real_ms()); }

void WindowHost::tone_off() { sound_.tone_off(real_ms()); }

void WindowHost::bell() { sound_.bell(real_ms()); }

}  // namespace glk
