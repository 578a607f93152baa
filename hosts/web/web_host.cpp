/*
 * Runs the program in a browser page: pictures go through a canvas and out as RGBA pixels, and
 * sound, status and a text mirror go out through the `page` calls. Keys from the page's queue,
 * from `key_down` and from a schedule all meet in `pending_`, which `pump` delivers to the
 * keyboard. Moments are kept on the program's clock, which fast-forward speeds up, and
 * `sleep_until` turns them into real time. When the program is over, `wait_for_restart` goes on
 * painting and taking input until the page asks for a new start.
 */
#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "hosts/kit/pc_keys.h"
#include "hosts/kit/picture_render.h"
#include "hosts/kit/screen_dump.h"
#include "hosts/kit/status_text.h"
#include "hosts/kit/text_screen_render.h"
#include "hosts/kit/tone_generator.h"
#include "hosts/web/page_contract.h"

namespace glk {
namespace {

// Where a recording is written before the page takes it.
constexpr char kRecordingPath[] = "/recording.gif";

// 0xAARRGGBB as the bytes R, G, B, A of a little-endian word.
std::uint32_t to_rgba(std::uint32_t argb) {
  // Alpha and green stay in place while red and blue change places: 0xFF102030 becomes 0xFF302010,
  // which lies in memory as 10 20 30 FF.
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

}  // namespace

WebHost::WebHost() {
  page::cursor_blink(cursor_blink_cycle_ms());
  page::speaker_shape(ToneGenerator::kLevel, ToneGenerator::kRampSeconds,
                      ToneGenerator::kSmoothingHz, static_cast<int>(ToneGenerator::kBellHz));
  // Comes last, so that the page has the blink and speaker settings before it hears of the start.
  page::program_started();
}

void WebHost::schedule_keys(std::vector<ScriptedKey> keys) {
  // `release_scheduled_keys` stops at the first key not yet due, so the list must be in time
  // order; the stable sort leaves keys of one moment as they were given.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.at < b.at; });
  scheduled_ = std::move(keys);
  next_scheduled_ = 0;
  // A sleep under way was timed without these keys, so it is ended and the next one is worked out
  // with them.
  page::wake();
}

void WebHost::release_scheduled_keys(std::uint64_t now) {
  // `at` counts from the program's first wait: with a start at 2000, a key at 500 is due at 2500.
  // When the queue is full the remaining keys stay in the list for a later call, while `queue`
  // drops what it cannot take.
  while (next_scheduled_ < scheduled_.size() &&
         started_ms_ + scheduled_[next_scheduled_].at <= now && pending_.size() < kMaxPending) {
    const ScriptedKey& key = scheduled_[next_scheduled_++];
    switch (key.kind) {
      case ScriptedKey::Kind::typed: pending_.press(key.bytes); break;
      case ScriptedKey::Kind::ctrl_break: pending_.press_break(); break;
      case ScriptedKey::Kind::pause: pending_.press_pause(); break;
      case ScriptedKey::Kind::close: pending_.request_quit(); break;
    }
  }
}

void WebHost::save_picture() {
  // Brings the canvas up to date first, so the still has what the program showed last even if that
  // was not yet painted.
  paint(now_ms());
  if (canvas_.pixels().empty()) return;
  // A still shows blinking text as it is half the time: on.
  std::vector<std::uint32_t> screen;
  if (!canvas_.graphics()) render_text_screen(canvas_.text().screen(), BlinkPhase{}, screen);
  Still shot = canvas_.graphics()
                   ? screenshot_of(canvas_.pixels(), canvas_.width(), canvas_.height())
                   : screenshot_of(screen, kTextPixelWidth, kTextPixelHeight);
  for (std::uint32_t& pixel : shot.pixels) pixel = to_rgba(pixel);
  page::shot(shot.pixels.data(), shot.width, shot.height);
}

void WebHost::start_recording() {
  if (recorder_) return;
  // Painted before the recorder exists, so this adds no frame. The first frame is given below,
  // since a screen at rest would otherwise leave the recording without a picture until something
  // changed.
  paint(now_ms());
  recorder_ = std::make_unique<GifRecorder>(kRecordingPath);
  if (!canvas_.pixels().empty()) {
    recorder_->frame(now_ms(), canvas_.pixels(), canvas_.width(), canvas_.height());
  }
}

void WebHost::stop_recording() {
  if (!recorder_) return;
  const bool whole = recorder_->finish(now_ms());
  recorder_.reset();
  // The page removes the file once it has read it; a recording that did not finish whole is
  // removed here instead.
  if (whole) {
    page::recorded(kRecordingPath);
  } else {
    std::remove(kRecordingPath);
  }
}

void WebHost::show_status(const Status& status) {
  // Kept for `set_fast`, which shows it again because the words also depend on fast-forward.
  status_ = status;
  page::status(status_text(status, fast_.on()).c_str(), status.language == 1 ? "en" : "ru",
               status.paused);
}

void WebHost::show_text(const TextScreen& screen) {
  // A single row is enough only while the page still holds the text shown last. Graphics have
  // taken it away, and a new start clears `mirrored_`; both need the whole screen. It must be read
  // before the canvas takes the new screen.
  const bool mirrored = !canvas_.graphics() && mirrored_.has_value();
  canvas_.show_text(screen);
  // The screen readers' mirror: once a second the clock's row alone changes, and that row
  // alone goes to the page, rather than the whole screen made into text again.
  int changed_row = 0, changed_rows = 0;
  const auto same_text = [](const Cell& a, const Cell& b) { return a.ch == b.ch; };
  // Two changed rows already call for the whole screen, so the search stops there. A row where
  // only colours differ counts as unchanged, because the mirror carries characters alone.
  for (int row = 1; mirrored && row <= kRows && changed_rows < 2; ++row) {
    const Cell* now = &screen.at(1, row);
    const Cell* was = &mirrored_->at(1, row);
    // A row as it was (the most of them) is passed over at once.
    if (std::equal(now, now + kColumns, was) || std::equal(now, now + kColumns, was, same_text)) {
      continue;
    }
    changed_row = row;
    ++changed_rows;
  }
  if (!mirrored || changed_rows > 1) {
    page::show_text(screen_text(screen).c_str());
  } else if (changed_rows == 1) {
    std::string text = row_text(screen, changed_row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    page::show_text_row(changed_row, text.c_str());
  }
  if (mirrored_) {
    copy_changed_rows(screen, *mirrored_);
  } else {
    mirrored_ = screen;
  }
}

void WebHost::show_graphics(const Framebuffer& picture, const Palette& palette) {
  // Sent only on the change from text to graphics, so it has to be tested before the canvas
  // switches over.
  if (!canvas_.graphics()) page::show_text(nullptr);
  canvas_.show_graphics(picture, palette);
}

std::uint64_t WebHost::real_us() { return static_cast<std::uint64_t>(emscripten_get_now() * 1000); }

std::uint64_t WebHost::now_ms() { return fast_.program_us(real_us()) / 1000; }

void WebHost::set_fast(bool on) {
  if (!fast_.set(on, real_us())) return;
  // Silent while fast; afterwards the tone the program left on sounds again.
  page::tone(on ? 0 : static_cast<int>(tone_hz_));
  show_status(status_);
}

TimeOfDay WebHost::time_of_day() {
  // Holds the answer within one day: the largest value, 86,399,999 ms, gives 23:59:59.99.
  const int ms = std::clamp(page::time_of_day_ms(), 0, 24 * 3600 * 1000 - 1);
  const int seconds = ms / 1000;
  return TimeOfDay{
      static_cast<std::uint16_t>(seconds / 3600), static_cast<std::uint16_t>(seconds / 60 % 60),
      static_cast<std::uint16_t>(seconds % 60), static_cast<std::uint16_t>(ms % 1000 / 10)};
}

void WebHost::tone_on(unsigned hz) {
  // Remembered even while fast-forward keeps the speaker silent, so that `set_fast` can bring the
  // tone back. The cap also keeps the value within an `int`.
  tone_hz_ = std::min(hz, 100000u);
  if (!fast_.on()) page::tone(static_cast<int>(tone_hz_));
}
void WebHost::tone_off() {
  tone_hz_ = 0;
  if (!fast_.on()) page::tone(0);
}
void WebHost::bell() {
  if (!fast_.on()) page::bell(ToneGenerator::kBellMs);
}

// Returns whether the program claims the key; false leaves it to the browser. A key that `queue`
// drops because the queue is full still counts as claimed.
bool WebHost::key_down(std::string_view key, std::string_view code, WebKeyModifiers mods) {
  WebKey press = web_key(key, code, mods);
  if (press.kind == WebKey::Kind::browser) return false;
  queue(std::move(press));
  page::wake();
  return true;
}

void WebHost::queue(WebKey key) {
  if (pending_.size() >= kMaxPending) return;
  switch (key.kind) {
    // `key_down` turns these away itself, but one from the page's own queue gets this far and is
    // ignored.
    case WebKey::Kind::browser: break;
    case WebKey::Kind::bytes: pending_.press(std::move(key.bytes)); break;
    case WebKey::Kind::ctrl_break: pending_.press_break(); break;
    case WebKey::Kind::pause: pending_.press_pause(); break;
  }
}

void WebHost::take_page_input() {
  // Takes a key's name or a typed text, whichever comes; the extra byte is for the closing zero.
  std::array<char, kMaxText + 1> key{};
  std::array<char, 64> code{};
  for (;;) {
    switch (page::next_input(key.data(), static_cast<int>(key.size()), code.data(),
                             static_cast<int>(code.size()))) {
      case page::Input::key: queue(web_key(key.data(), code.data())); break;
      case page::Input::text: {
        std::string text = text_bytes(key.data());
        if (!text.empty() && pending_.size() < kMaxPending) pending_.type(std::move(text));
        break;
      }
      case page::Input::restart: restart_ = true; break;
      case page::Input::shot: save_picture(); break;
      case page::Input::record_on: start_recording(); break;
      case page::Input::record_off: stop_recording(); break;
      case page::Input::fast_on: set_fast(true); break;
      case page::Input::fast_off: set_fast(false); break;
      // Scheduled keys are released only when the page's queue is empty, so input already waiting
      // there goes first.
      case page::Input::none: release_scheduled_keys(now_ms()); return;
      default: break;  // an item of no kind the program knows: dropped
    }
  }
}

void WebHost::paint_area(PixelRect area) {
  const std::vector<std::uint32_t>& pixels = canvas_.pixels();
  const int width = canvas_.width(), height = canvas_.height();
  // Only the area is converted, and the rest of the buffer keeps what earlier paints left. In a
  // picture 640 wide, an area at x 8, y 2 starts at pixel 2 * 640 + 8 = 1288.
  rgba_.resize(pixels.size());
  for (int row = area.y; row < area.y + area.h; ++row) {
    const std::size_t start = static_cast<std::size_t>(row * width + area.x);
    const std::size_t end = start + static_cast<std::size_t>(area.w);
    for (std::size_t i = start; i < end; ++i) rgba_[i] = to_rgba(pixels[i]);
  }
  page::paint(rgba_.data(), width, height, area.x, area.y, area.w, area.h);
  if (recorder_) recorder_->frame(now_ms(), pixels, width, height);
}

void WebHost::pump(KeyboardInput& keyboard) {
  take_page_input();
  pending_.deliver(keyboard);
  if (typed_.take_changed()) page::keys_typed(format_key_schedule(typed_.keys()).c_str());
}

bool WebHost::paint(std::uint64_t now) {
  // The text cells whose look changed are painted as one rectangle around them.
  const Canvas::Painted painted = canvas_.paint(now);
  if (!painted.empty()) paint_area(painted.bounds(canvas_.width(), canvas_.height()));
  if (canvas_.graphics()) {
    // Column 0 hides the page's cursor; it is sent only if the cursor sent last was a visible one.
    if (painted_cursor_.column != 0) page::cursor(0, 0, 0);
    painted_cursor_ = {};
    return true;
  }
  // The canvas has no cursor: the page blinks it over the canvas (see `page::cursor`).
  const TextScreen& text = canvas_.text().screen();
  // The position is used to look up a cell, so a cursor outside the screen is brought to the
  // nearest edge. Its colour is the foreground of that cell, the low four bits of the attribute:
  // 0x1E gives palette entry 14.
  const int column = std::clamp(text.cursor_column, 1, kColumns);
  const int row = std::clamp(text.cursor_row, 1, kRows);
  const Cursor cursor{column, row, argb(kVgaPalette[text.at(column, row).attr & 15]) & 0xFFFFFFu};
  if (cursor != painted_cursor_)
    page::cursor(cursor.column, cursor.row, static_cast<int>(cursor.rgb));
  painted_cursor_ = cursor;
  return true;
}

std::optional<std::uint64_t> WebHost::next_wake(std::uint64_t now) {
  return canvas_.text().next_wake(now);
}

void WebHost::sleep_until(std::uint64_t now, std::uint64_t wake, bool) {
  if (next_scheduled_ < scheduled_.size()) {
    // A key held back by a full queue is already due, which makes this the shortest sleep, 1 ms,
    // until there is room.
    wake = std::min(wake, started_ms_ + scheduled_[next_scheduled_].at);
  }
  // `wake` is on the program's clock, which runs fast while fast-forward is on.
  const std::uint64_t real_now = real_us() / 1000, real_wake = fast_.real_us(wake * 1000) / 1000;
  static_cast<void>(now);
  // The test guards the unsigned subtraction, which would wrap to a huge number for a moment
  // already past. A distant moment is cut to one minute, so the caller must be ready to sleep
  // again.
  page::sleep(static_cast<double>(
      std::clamp<std::uint64_t>(real_wake > real_now ? real_wake - real_now : 0, 1, 60000)));
}

void WebHost::wait(std::optional<std::uint64_t> deadline_ms, bool until_input,
                   KeyboardInput& keyboard) {
  // The program's time for scheduled and typed keys starts when it first waits, as on the
  // replay tool's virtual clock, where setting up takes no time.
  if (!clock_started_) {
    started_ms_ = now_ms();
    typed_.start(started_ms_);
  }
  clock_started_ = true;
  // What the keyboard takes is remembered for a link that types it again.
  RecordingKeyboard recording(keyboard, typed_, *this);
  wait_loop(*this, deadline_ms, until_input, recording);
}

void WebHost::wait_for_restart(int code) {
  // Without this a tone the program left on would go on sounding after its end.
  tone_off();
  page::program_ended(code);
  for (;;) {
    take_page_input();
    // No program is there to read keys, so they are thrown away on each round. This comes before
    // the test for a restart, so that none of them reaches the next run.
    pending_.clear();
    if (restart_) break;
    const std::uint64_t now = now_ms();
    paint(now);
    sleep_until(now, next_wake(now).value_or(now + kLongestSleepMs), false);
  }
  restart_ = false;
  typed_.start(now_ms());
  // The change is taken and dropped here because the empty list goes to the page on the next line.
  typed_.take_changed();
  page::keys_typed("");
  // Makes the next `wait` set the start time anew, so moments count from the new run's first wait.
  clock_started_ = false;
  mirrored_.reset();  // the page hears the whole screen of each start
  page::program_started();
}

}  // namespace glk
