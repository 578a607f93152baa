#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

#include "hosts/kit/pc_keys.h"
#include "hosts/kit/picture_render.h"
#include "hosts/kit/screen_dump.h"
#include "hosts/kit/text_screen_render.h"
#include "hosts/kit/tone_generator.h"
#include "hosts/kit/wall_clock.h"

namespace glk {
namespace {

// The pieces that talk to the page. Each does nothing when the page lacks what it calls.

// Like `emscripten_sleep`, but `Module.glkWake()` ends it early, so a key is seen at once.
// The program resumes from a promise, after whatever woke it has returned. (No arrow
// functions here: the preprocessor would split their `=>`.)
EM_ASYNC_JS(void, js_sleep, (double ms), {
  await new Promise(function(resolve) {
    const timer = setTimeout(finish, ms);
    function finish() {
      clearTimeout(timer);
      Module["glkWake"] = null;
      resolve();
    }
    Module["glkWake"] = finish;
  });
});

EM_JS(void, js_wake, (), {
  if (Module["glkWake"]) Module["glkWake"]();
});

// Shows the part (x, y, w, h) of the picture `rgba` (width x height, 4 bytes a pixel).
EM_JS(void, js_paint, (const void* rgba, int width, int height, int x, int y, int w, int h), {
  if (Module["glkPaint"]) {
    Module["glkPaint"](HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y, w, h);
  }
});

// The text screen as text, for screen readers; null while graphics are shown.
EM_JS(void, js_show_text, (const char* utf8), {
  if (Module["glkText"]) Module["glkText"](utf8 ? UTF8ToString(utf8) : null);
});

// Where the text screen's cursor is and its colour (0xRRGGBB); column 0 while graphics are
// shown. The page blinks it at the VGA's rate as an element over the canvas: a blink of the
// canvas itself would make the browser draw a new frame eight times a second, which costs
// a page at rest more than everything else together.
EM_JS(void, js_cursor, (int column, int row, int rgb), {
  if (Module["glkCursor"]) Module["glkCursor"](column, row, rgb);
});

// The cursor's blink: its whole cycle in milliseconds, on first, from the clock's zero.
EM_JS(void, js_cursor_blink, (double cycle_ms), {
  if (Module["glkCursorBlink"]) Module["glkCursorBlink"](cycle_ms);
});

// The speaker's sound, as the host kit shapes it.
EM_JS(void, js_speaker_shape, (double level, double ramp_seconds, double smoothing_hz, int bell_hz),
      {
        const speaker = Module["speaker"];
        if (speaker && speaker.shape) speaker.shape(level, ramp_seconds, smoothing_hz, bell_hz);
      });

EM_JS(void, js_tone, (int hz), {
  if (Module["speaker"]) Module["speaker"].tone(hz);
});

EM_JS(void, js_bell, (int ms), {
  if (Module["speaker"]) Module["speaker"].bell(ms);
});

// The next thing the page sent in `Module.glkInput`: 0 nothing, 1 a key (its `key` and
// `code` copied out), 2 typed text (copied into `key`), 3 "Start again".
EM_JS(int, js_next_input, (char* key, int key_size, char* code, int code_size), {
  const queue = Module["glkInput"];
  if (!queue || queue.length == 0) return 0;
  const input = queue.shift() || {};
  if (input.restart) return 3;
  if (typeof input.text == "string") {
    stringToUTF8(input.text, key, key_size);
    return 2;
  }
  stringToUTF8(String(input.key || ""), key, key_size);
  stringToUTF8(String(input.code || ""), code, code_size);
  return 1;
});

EM_JS(void, js_program_ended, (int code), {
  out("Glimmerletterkite ended with exit code " + code);
  if (Module["onProgramEnd"]) Module["onProgramEnd"](code);
});

EM_JS(void, js_program_started, (), {
  if (Module["onProgramStart"]) Module["onProgramStart"]();
});

// 0xAARRGGBB as the bytes R, G, B, A of a little-endian word.
std::uint32_t to_rgba(std::uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

}  // namespace

WebHost::WebHost() {
  js_cursor_blink(cursor_blink_cycle_ms());
  js_speaker_shape(ToneGenerator::kLevel, ToneGenerator::kRampSeconds, ToneGenerator::kSmoothingHz,
                   static_cast<int>(ToneGenerator::kBellHz));
  js_program_started();
}

void WebHost::show_text(const TextScreen& screen) {
  if (graphics_) full_repaint_ = true;
  graphics_ = false;
  text_.show(screen);
  js_show_text(screen_text(screen).c_str());
}

void WebHost::show_graphics(const Framebuffer& picture, const Palette& palette) {
  if (!graphics_) js_show_text(nullptr);
  graphics_ = true;
  text_.hide();
  render_picture(picture, palette, pixels_);
  width_ = Framebuffer::width;
  height_ = Framebuffer::height;
  picture_dirty_ = true;
}

std::uint64_t WebHost::now_ms() { return static_cast<std::uint64_t>(emscripten_get_now()); }

TimeOfDay WebHost::time_of_day() { return wall_time_of_day(); }

void WebHost::tone_on(unsigned hz) { js_tone(static_cast<int>(std::min(hz, 100000u))); }
void WebHost::tone_off() { js_tone(0); }
void WebHost::bell() { js_bell(ToneGenerator::kBellMs); }

bool WebHost::key_down(std::string_view key, std::string_view code, WebKeyModifiers mods) {
  WebKey press = web_key(key, code, mods);
  if (press.kind == WebKey::Kind::browser) return false;
  queue(std::move(press));
  js_wake();
  return true;
}

void WebHost::queue(WebKey key) {
  if (pending_.size() >= kMaxPending) return;
  switch (key.kind) {
    case WebKey::Kind::browser: break;
    case WebKey::Kind::bytes: pending_.press(std::move(key.bytes)); break;
    case WebKey::Kind::ctrl_break: pending_.press_break(); break;
  }
}

void WebHost::take_page_input() {
  std::array<char, kMaxText + 1> key{};
  std::array<char, 64> code{};
  for (;;) {
    switch (js_next_input(key.data(), static_cast<int>(key.size()), code.data(),
                          static_cast<int>(code.size()))) {
      case 1: queue(web_key(key.data(), code.data())); break;
      case 2: {
        std::string text = text_bytes(key.data());
        if (!text.empty() && pending_.size() < kMaxPending) pending_.type(std::move(text));
        break;
      }
      case 3: restart_ = true; break;
      default: return;
    }
  }
}

void WebHost::paint_area(int x, int y, int w, int h) {
  rgba_.resize(pixels_.size());
  for (int row = y; row < y + h; ++row) {
    const std::size_t start = static_cast<std::size_t>(row * width_ + x);
    const std::size_t end = start + static_cast<std::size_t>(w);
    for (std::size_t i = start; i < end; ++i) rgba_[i] = to_rgba(pixels_[i]);
  }
  js_paint(rgba_.data(), width_, height_, x, y, w, h);
}

void WebHost::pump(KeyboardInput& keyboard) {
  take_page_input();
  pending_.deliver(keyboard);
}

bool WebHost::paint(std::uint64_t now) {
  if (graphics_) {
    if (picture_dirty_ || full_repaint_) paint_area(0, 0, width_, height_);
    if (painted_cursor_.column != 0) js_cursor(0, 0, 0);
    painted_cursor_ = {};
    picture_dirty_ = false;
    full_repaint_ = false;
    return true;
  }
  // The canvas has no cursor: the page blinks it over the canvas (see `js_cursor`).
  const BlinkPhase phase = text_.phase(now);
  if (full_repaint_) {
    render_text_screen(text_.screen(), phase, pixels_);
    width_ = kTextPixelWidth;
    height_ = kTextPixelHeight;
    paint_area(0, 0, width_, height_);
  } else {
    // Only the cells whose look changed, new content or blinking text whose phase turned,
    // painted as one rectangle around them.
    int left = kColumns + 1, right = 0, top = kRows + 1, bottom = 0;
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        if (!text_.cell_changed(column, row, phase)) continue;
        render_text_cell(text_.screen(), column, row, phase, pixels_);
        left = std::min(left, column);
        right = std::max(right, column);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
      }
    }
    if (right > 0) {
      paint_area((left - 1) * kCellPixelWidth, (top - 1) * kCellPixelHeight,
                 (right - left + 1) * kCellPixelWidth, (bottom - top + 1) * kCellPixelHeight);
    }
  }
  const TextScreen& text = text_.screen();
  const int column = std::clamp(text.cursor_column, 1, kColumns);
  const int row = std::clamp(text.cursor_row, 1, kRows);
  const Cursor cursor{column, row, argb(kVgaPalette[text.at(column, row).attr & 15]) & 0xFFFFFFu};
  if (cursor != painted_cursor_) js_cursor(cursor.column, cursor.row, static_cast<int>(cursor.rgb));
  painted_cursor_ = cursor;
  text_.painted(phase);
  full_repaint_ = false;
  return true;
}

std::optional<std::uint64_t> WebHost::next_wake(std::uint64_t now) { return text_.next_wake(now); }

void WebHost::sleep_until(std::uint64_t now, std::uint64_t wake, bool) {
  js_sleep(static_cast<double>(std::clamp<std::uint64_t>(wake > now ? wake - now : 0, 1, 60000)));
}

void WebHost::wait(std::optional<std::uint64_t> deadline_ms, bool until_input,
                   KeyboardInput& keyboard) {
  wait_loop(*this, deadline_ms, until_input, keyboard);
}

void WebHost::wait_for_restart(int code) {
  tone_off();
  js_program_ended(code);
  for (;;) {
    take_page_input();
    pending_.clear();
    if (restart_) break;
    const std::uint64_t now = now_ms();
    paint(now);
    sleep_until(now, next_wake(now).value_or(now + kLongestSleepMs), false);
  }
  restart_ = false;
  js_program_started();
}

}  // namespace glk
