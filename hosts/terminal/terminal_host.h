// The terminal host: the program in the terminal it was started from. The text screen is
// the terminal's own 80x25 cells in the VGA's colours; the graphics picture is an image
// where the terminal shows images, else coloured block symbols; keys become DOS key
// bytes; tones go to the local sound device.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/kit/fast_forward.h"
#include "hosts/kit/host_options.h"
#include "hosts/kit/speaker.h"
#include "hosts/kit/text_mirror.h"
#include "hosts/kit/wait_loop.h"
#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/terminal_keys.h"
#include "hosts/terminal/terminal_picture.h"
#include "hosts/terminal/terminal_session.h"
#include "hosts/terminal/terminal_traits.h"
#include "platform/host.h"

namespace glk {

class TerminalHost : public Host, private WaitAnswers {
 public:
  // Takes over the terminal on standard input and output; on failure gives nothing and
  // `error` says why.
  static std::unique_ptr<TerminalHost> open(const HostOptions& options, std::string& error);
  // Why standard input and output cannot be used as the program's terminal (not one
  // terminal, or TERM unset or "dumb"), in English; empty when they can.
  static std::string unusable_reason();
  ~TerminalHost() override;

  void show_text(const TextScreen& screen) override;
  void show_graphics(const Framebuffer& picture, const Palette& palette) override;
  bool can_show_graphics() const override { return graphics_available_; }
  std::uint64_t now_ms() override;
  TimeOfDay time_of_day() override;
  void wait(std::optional<std::uint64_t> deadline_ms, bool until_input,
            KeyboardInput& keyboard) override;
  void tone_on(unsigned hz) override;
  void tone_off() override;
  void bell() override;
  void show_status(const Status& status) override { status_ = status; }

  // What the terminal's title says (see `show_status`), for a terminal of `rows` rows
  // when the text screen leaves `left_out` out (1 or 25; 0: none).
  static std::string title_for(const Status& status, int left_out, bool fast = false);

  // Gives the terminal back. When the program ended by itself (not by a signal or a
  // closed terminal) its last text screen is written on the terminal's normal screen,
  // as a PC leaves its screen to the prompt after a program.
  void finish(bool keep_last_screen);
  // The signal that ended the program (SIGTERM, SIGALRM ...; SIGHUP too when the terminal
  // hung up), or 0.
  int ending_signal() const { return ending_signal_; }

 private:
  TerminalHost() = default;

  // The wait's answers (hosts/kit/wait_loop.h).
  void pump(KeyboardInput& keyboard) override;
  bool paint(std::uint64_t now) override;
  std::optional<std::uint64_t> next_wake(std::uint64_t now) override;
  void sleep_until(std::uint64_t now, std::uint64_t wake, bool for_deadline) override;

  void take_signals(KeyboardInput& keyboard);
  void read_input(KeyboardInput& keyboard);
  void deliver(const TerminalEvent& event, KeyboardInput& keyboard);
  // Brings the terminal up to date with what the program shows.
  void repaint();
  void paint_text();
  void paint_picture();
  void paint_notice();
  // Clears the terminal in black, as a VGA's border is, whatever the terminal's colours.
  void clear_terminal();
  void paint_title();
  // The row of the text screen (1 or 25) that a terminal one row short leaves out, or 0.
  int left_out_row(const CellGrid& grid) const;
  bool needs_repaint() const;
  // The real clock, which the key sequences' timeout and the speaker keep to, and the
  // program's, which runs fast while Alt+F12 has fast-forward on (hosts/kit/fast_forward.h).
  std::uint64_t clock_ms() const;
  std::uint64_t program_ms() const { return fast_.program_us(clock_ms() * 1000) / 1000; }
  // The program's clock at the real moment `real` (in the future: as things stand).
  std::uint64_t program_ms_at(std::uint64_t real) const {
    return fast_.program_us(real * 1000) / 1000;
  }
  // The terminal's size now; a cell's size in pixels as the terminal told it when the
  // system does not know.
  TerminalSession::Size terminal_size() const;

  TerminalSession session_;
  std::unique_ptr<KeyDecoder> decoder_;
  std::unique_ptr<PictureEncoder> encoder_;
  std::unique_ptr<Speaker> speaker_;
  FastForward fast_;
  ColourMode colours_ = ColourMode::ansi16;
  TerminalCodes codes_;
  bool graphics_available_ = true;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

  TerminalSession::Size size_;
  int told_cell_width_ = 0, told_cell_height_ = 0;  // the answer to "ESC [ 16 t"; 0: none
  std::vector<TerminalEvent> early_events_;         // keys typed while the terminal was asked
  std::optional<std::uint64_t> holding_since_;      // when an incomplete sequence came in
  bool input_ended_ = false;
  int ending_signal_ = 0;

  // What the program shows.
  bool graphics_ = false;
  TextMirror text_{TextMirror::Cursor::elsewhere};  // the terminal's own cursor shows it
  Framebuffer picture_;
  Palette palette_{};

  // What the terminal shows.
  enum class Shown { nothing, text, symbols, image, notice };
  Shown shown_ = Shown::nothing;
  CellGrid shown_grid_;
  TerminalPen pen_;   // the terminal's cursor and colours
  int left_out_ = 0;  // the row of the text screen not shown (see `left_out_row`)
  std::optional<std::string> shown_title_;
  Framebuffer shown_picture_;
  Palette shown_palette_{};
  CellArea shown_area_;
  bool picture_changed_ = false;
  std::string out_;  // written at the end of each pass of the wait
  static constexpr std::size_t kKeptOutputBytes = 256 * 1024;
  Status status_;  // what the program last announced
};

}  // namespace glk
