// The virtual host: no window, no sound card, no wall clock. A delay moves its clock on at
// once, keys arrive from a script at virtual times, tones go to a log. Tests and the
// replay tool run the real program on it, so they never sleep and never hang.
//
// Keys reach the keyboard at their own moments, so a key pressed while 15 keys wait is
// dropped with a beep as on a PC. The keys of one moment are typed one after another as
// the keyboard takes them: a long word can be scripted at a single moment.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/kit/fast_forward.h"
#include "hosts/kit/tone_track.h"
#include "hosts/kit/typing_queue.h"
#include "platform/host.h"

namespace glk {

// Thrown by the virtual host when the run is over: a key is awaited and the script has
// none left, or the clock would pass the end time.
struct ScriptEnded {};

class VirtualHost : public Host {
 public:
  enum class Sound { tone_on, tone_off, bell };
  struct SoundEvent {
    std::uint64_t at_ms;
    Sound what;
    unsigned hz;  // for `tone_on`
    bool operator==(const SoundEvent&) const = default;
  };

  explicit VirtualHost(bool can_show_graphics = true) : graphics_(can_show_graphics) {}

  // The time of day at virtual time 0.
  void set_time_of_day(TimeOfDay start) { start_ = start; }
  // Keys pressed at virtual time `at_ms`, in order: one key a byte, but the byte 0 and
  // the byte after it are one extended key.
  void add_keys(std::uint64_t at_ms, std::string_view bytes);
  void add_key(std::uint64_t at_ms, std::uint8_t byte);
  void add_break(std::uint64_t at_ms);
  void add_pause(std::uint64_t at_ms);
  void add_close(std::uint64_t at_ms);
  // Fast-forward turned on or off when the program's clock reaches `at_ms`. From then on
  // the clock runs ahead of the host's wall clock (`wall_ms`), which the time of day keeps
  // to; the sound log still records every tone the program asks for.
  void add_fast_forward(std::uint64_t at_ms, bool on);
  // The run ends when the clock would pass `at_ms` (default: ten virtual hours).
  void set_end(std::uint64_t at_ms) { end_ = at_ms; }
  // Calls `watch` when the clock reaches `at_ms`, with what is shown at that moment. A
  // watch may set further ones.
  void watch_at(std::uint64_t at_ms, std::function<void(const VirtualHost&)> watch);
  // Calls `observer` every time a picture is handed over (`show_text`, `show_graphics`),
  // once the host shows it; a recorder learns so of every picture and its moment.
  void on_show(std::function<void(const VirtualHost&)> observer) {
    observer_ = std::move(observer);
  }

  // What is shown now.
  bool showing_graphics() const { return showing_graphics_; }
  const TextScreen& text() const { return text_; }
  const Framebuffer& picture() const { return picture_; }
  const Palette& palette() const { return palette_; }
  const std::vector<SoundEvent>& sounds() const { return sounds_; }
  // The same sounds as the speaker's changes, for a `ToneTrack` to render.
  const std::vector<ToneChange>& tone_changes() const { return tone_changes_; }
  // Every status the program announced, with its moment.
  struct StatusEvent {
    std::uint64_t at_ms;
    Status status;
    bool operator==(const StatusEvent&) const = default;
  };
  const std::vector<StatusEvent>& statuses() const { return statuses_; }
  // Sound events from `from_ms` on (tone_on and tone_off only).
  std::vector<SoundEvent> tones_since(std::uint64_t from_ms) const;
  std::uint64_t clock_ms() const { return now_; }
  // The wall clock's milliseconds: the program's clock, but for the stretches fast-forward
  // made shorter.
  std::uint64_t wall_ms() const { return fast_.real_us(now_ * 1000) / 1000; }
  bool fast_forward() const { return fast_.on(); }
  // How many times a graphics picture was handed over.
  int pictures_shown() const { return pictures_shown_; }

  void show_text(const TextScreen& screen) override;
  void show_graphics(const Framebuffer& picture, const Palette& palette) override;
  bool can_show_graphics() const override { return graphics_; }
  std::uint64_t now_ms() override { return now_; }
  TimeOfDay time_of_day() override;
  void wait(std::optional<std::uint64_t> deadline_ms, bool until_input,
            KeyboardInput& keyboard) override;
  void tone_on(unsigned hz) override;
  void tone_off() override;
  void bell() override;
  void show_status(const Status& status) override { statuses_.push_back({now_, status}); }

 private:
  struct Event {
    enum Kind { key, ctrl_break, pause, close, fast_on, fast_off } kind;
    std::string bytes;  // of a key
  };
  void advance_to(std::uint64_t t);
  void deliver(KeyboardInput& keyboard);

  bool graphics_;
  TimeOfDay start_{};
  std::uint64_t now_ = 0;
  FastForward fast_;  // the program's clock from the wall clock
  std::uint64_t end_ = 10ull * 3600 * 1000;
  std::multimap<std::uint64_t, Event> script_;
  std::optional<std::uint64_t> last_key_at_;  // the moment of the last key taken from the script
  TypingQueue typing_;                        // what is due, waiting for the keyboard
  std::multimap<std::uint64_t, std::function<void(const VirtualHost&)>> watches_;
  std::function<void(const VirtualHost&)> observer_;
  bool showing_graphics_ = false;
  TextScreen text_;
  Framebuffer picture_;
  Palette palette_{};
  int pictures_shown_ = 0;
  std::vector<SoundEvent> sounds_;
  std::vector<ToneChange> tone_changes_;
  std::vector<StatusEvent> statuses_;
  bool tone_sounding_ = false;
};

}  // namespace glk
