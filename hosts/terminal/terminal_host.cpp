#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hosts/kit/messages.h"
#include "hosts/kit/status_text.h"
#include "hosts/kit/wall_clock.h"
#include "hosts/sound/alsa_sound_device.h"
#include "hosts/terminal/png_picture.h"
#include "hosts/terminal/terminal_restore.h"
#include "platform/cp866.h"

namespace glk {
namespace {

// How long the terminal gets to answer the device-attributes query at the start.
constexpr int kQueryTimeoutMs = 400;
// The cell size taken for an image when the terminal tells none.
constexpr int kDefaultCellWidth = 10;
constexpr int kDefaultCellHeight = 20;

bool blank(const TermCell& cell) { return cell.ch == U' ' && cell.bg == 0; }

// The characters of UTF-8 `text` (not its bytes: the notice's words may be Cyrillic).
int characters(std::string_view text) {
  int count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) cp866::next_utf8(text, pos);
  return count;
}

// `text` (UTF-8) broken into lines of at most `width` characters, at spaces where it can.
std::vector<std::string> wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    while (characters(word) > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      std::size_t cut = 0;
      for (int n = 0; n < width; ++n) cp866::next_utf8(word, cut);
      lines.push_back(word.substr(0, cut));
      word.erase(0, cut);
    }
    if (!line.empty() && characters(line) + 1 + characters(word) > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::string TerminalHost::unusable_reason() {
  const std::string term = environment_variable("TERM");
  if (term.empty() || term == "dumb") {
    return "the terminal cannot place text (TERM is " + (term.empty() ? "unset" : term) + ")";
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    return "standard input and output are not a terminal";
  }
  return {};
}

std::unique_ptr<TerminalHost> TerminalHost::open(const HostOptions& options, std::string& error) {
  error = unusable_reason();
  if (!error.empty()) return nullptr;
  const std::string term = environment_variable("TERM");
  std::unique_ptr<TerminalHost> host(new TerminalHost());
  host->codes_ = terminal_codes(term);
  if (!host->session_.start(host->codes_, error)) return nullptr;
  host->colours_ = detect_colour_mode(environment_variable, terminfo_colours(term));
  host->decoder_ = std::make_unique<KeyDecoder>(term);
  host->size_ = host->terminal_size();

  PixelProtocol protocol = detect_pixel_protocol(environment_variable, {});
  if (options.graphics && protocol == PixelProtocol::none) {
    // Whether the terminal shows sixel images (and, if it did not say, how large a cell
    // is); keys typed meanwhile are kept for the program.
    // The cell size is asked of the xterm family only: others have no such query.
    TerminalAnswers answers =
        ask_terminal(host->session_, *host->decoder_,
                     host->size_.cell_width == 0 && host->codes_.xterm, kQueryTimeoutMs);
    if (answers.cell_width != 0) {
      host->told_cell_width_ = answers.cell_width;
      host->told_cell_height_ = answers.cell_height;
      host->size_ = host->terminal_size();
    }
    host->early_events_ = std::move(answers.typed);
    protocol = detect_pixel_protocol(environment_variable, answers.device_attributes);
  }
  host->graphics_available_ =
      options.graphics && (protocol != PixelProtocol::none || host->colours_ != ColourMode::none);
  terminal_restore::strings_written(host->graphics_available_ && protocol != PixelProtocol::none);
  if (host->graphics_available_) {
    host->encoder_ =
        std::make_unique<PictureEncoder>(protocol, terminal_draws_sextants(environment_variable),
                                         terminal_has_console_font(environment_variable));
  }
  // Tones only where the speaker is in the same room as the user.
  if (options.sound && environment_variable("SSH_CONNECTION").empty()) {
    host->speaker_ = std::make_unique<Speaker>(std::make_unique<AlsaSoundDevice>());
  }
  return host;
}

TerminalHost::~TerminalHost() { finish(false); }

void TerminalHost::finish(bool keep_last_screen) {
  speaker_.reset();
  keep_last_screen =
      keep_last_screen && !input_ended_ && ending_signal_ == 0 && !session_.gone() && !graphics_;
  if (!out_.empty()) session_.write(out_);
  out_.clear();
  session_.finish();
  if (!keep_last_screen) return;
  const CellGrid grid = text_screen_grid(text_.screen(), BlinkPhase{});
  int first = grid.height, last = -1;
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      if (blank(grid.at(x, y))) continue;
      first = std::min(first, y);
      last = std::max(last, y);
    }
  }
  std::string out;
  for (int y = first; y <= last; ++y) {
    int end = grid.width;
    while (end > 0 && blank(grid.at(end - 1, y))) --end;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> colours;
    for (int x = 0; x < end; ++x) {
      const TermCell& cell = grid.at(x, y);
      if (colours != std::pair{cell.fg, cell.bg}) {
        out += colour_sequence(cell.fg, cell.bg, colours_, codes_);
        colours = std::pair{cell.fg, cell.bg};
      }
      cp866::append_utf8(out, cell.ch);
    }
    out += colours_ == ColourMode::none ? "\r\n" : codes_.reset + "\r\n";
  }
  session_.write(out);
}

void TerminalHost::show_text(const TextScreen& screen) {
  text_.show(screen);
  graphics_ = false;
}

void TerminalHost::show_graphics(const Framebuffer& picture, const Palette& palette) {
  if (!graphics_ || palette != palette_ ||
      std::memcmp(picture.data(), picture_.data(),
                  static_cast<std::size_t>(Framebuffer::width) * Framebuffer::height) != 0) {
    picture_changed_ = true;
  }
  graphics_ = true;
  text_.hide();
  picture_ = picture;
  palette_ = palette;
}

std::uint64_t TerminalHost::now_ms() { return program_ms(); }

std::uint64_t TerminalHost::clock_ms() const {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - start_)
                                        .count());
}

TerminalSession::Size TerminalHost::terminal_size() const {
  TerminalSession::Size size = session_.size();
  if (size.cell_width == 0 || size.cell_height == 0) {
    size.cell_width = told_cell_width_;
    size.cell_height = told_cell_height_;
  }
  return size;
}

TimeOfDay TerminalHost::time_of_day() { return wall_time_of_day(); }

void TerminalHost::deliver(const TerminalEvent& event, KeyboardInput& keyboard) {
  switch (event.kind) {
    case TerminalEvent::Kind::key: keyboard.press(event.bytes); break;
    case TerminalEvent::Kind::ctrl_break: keyboard.press_break(); break;
    case TerminalEvent::Kind::pause: keyboard.press_pause(); break;
    case TerminalEvent::Kind::fast_forward:
      // A terminal tells no key's release: the key turns it on and, again, off.
      fast_.set(!fast_.on(), clock_ms() * 1000);
      if (speaker_) speaker_->hush(fast_.on(), clock_ms());
      break;
    default: break;  // a late answer to a query
  }
}

void TerminalHost::take_signals(KeyboardInput& keyboard) {
  const TerminalSignals signals = session_.take_signals();
  if (signals.stop) {
    if (!out_.empty()) session_.write(out_);
    out_.clear();
    session_.suspend();
  } else if (signals.continued) {
    // Continued without a stop of our own (SIGSTOP): the terminal may be anyhow.
    session_.resume();
  }
  if (signals.resized || signals.continued || signals.stop) {
    // Drawn again in full, title and all.
    size_ = terminal_size();
    shown_ = Shown::nothing;
    shown_title_.reset();
    pen_.forget();
  }
  if (signals.interrupt) keyboard.press_break();
  if (signals.end != 0) {
    ending_signal_ = signals.end;
    keyboard.request_quit();
  }
}

void TerminalHost::read_input(KeyboardInput& keyboard) {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  while (!input_ended_ && poll(&in, 1, 0) > 0) {
    char buffer[4096];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    if (n <= 0) {
      // The end of input: as closing the window; or a terminal that hung up, whose
      // SIGHUP may come later or never (it goes to the terminal's session leader, a
      // shell that may be gone too): as that SIGHUP.
      input_ended_ = true;
      if (ending_signal_ == 0 && session_.hung_up()) ending_signal_ = SIGHUP;
      keyboard.request_quit();
      break;
    }
    decoder_->push(std::string_view(buffer, static_cast<std::size_t>(n)));
    if (n < static_cast<ssize_t>(sizeof buffer)) break;
  }
  while (auto event = decoder_->next()) deliver(*event, keyboard);
  if (!decoder_->holding()) {
    holding_since_.reset();
    return;
  }
  const std::uint64_t now = clock_ms();
  if (!holding_since_) holding_since_ = now;
  if (now - *holding_since_ >= static_cast<std::uint64_t>(decoder_->sequence_timeout_ms())) {
    // Nothing more came: what is held is what it looks like (a lone Esc is Esc).
    while (auto event = decoder_->next(true)) deliver(*event, keyboard);
    holding_since_.reset();
  }
}

bool TerminalHost::needs_repaint() const {
  if (shown_ == Shown::nothing) return true;
  if (size_.columns < kColumns || size_.rows < kRows - 1) return shown_ != Shown::notice;
  if (graphics_) return (shown_ != Shown::symbols && shown_ != Shown::image) || picture_changed_;
  return shown_ != Shown::text || text_.needs_paint(program_ms());
}

void TerminalHost::repaint() {
  if (size_.columns < kColumns || size_.rows < kRows - 1) {
    paint_notice();
  } else if (graphics_) {
    paint_picture();
  } else {
    paint_text();
  }
}

void TerminalHost::clear_terminal() {
  if (encoder_ && encoder_->protocol() == PixelProtocol::kitty) out_ += kKittyDeleteAll;
  pen_.forget();
  if (colours_ == ColourMode::none) {
    out_ += codes_.reset + codes_.clear;
  } else {
    const std::pair<std::uint32_t, std::uint32_t> black{0xAAAAAA, 0x000000};
    out_ += colour_sequence(black.first, black.second, colours_, codes_);
    pen_.colours = black;
    if (codes_.back_colour_erase) {
      out_ += codes_.clear;
    } else {
      // A terminal that clears in its own background: black spaces everywhere.
      const std::string row(static_cast<std::size_t>(size_.columns), ' ');
      for (int y = 0; y < size_.rows; ++y) out_ += codes_.move(0, y) + row;
      out_ += codes_.move(0, 0);
    }
  }
  pen_.column = pen_.row = 0;
}

int TerminalHost::left_out_row(const CellGrid& grid) const {
  if (size_.rows >= kRows) return 0;
  for (int x = 0; x < grid.width; ++x) {
    if (grid.at(x, kRows - 1).ch != U' ') return 1;
  }
  return kRows;
}

std::string TerminalHost::title_for(const Status& status, int left_out, bool fast) {
  std::string title = status_title(status, fast);
  const Messages& say = messages(program_language(status.language));
  if (left_out == kRows) {
    title += say.title_without_row_25;
  } else if (left_out == 1) {
    title += say.title_without_row_1;
  }
  return title;
}

void TerminalHost::paint_title() {
  if (codes_.title_start.empty()) return;
  const bool text_shown = shown_ == Shown::text;
  std::string title = title_for(status_, text_shown ? left_out_ : 0, fast_.on());
  if (title == shown_title_) return;
  out_ += codes_.title_start + title + codes_.title_end;
  shown_title_ = std::move(title);
}

void TerminalHost::paint_text() {
  const TextScreen& text = text_.screen();
  const BlinkPhase phase = text_.phase(now_ms());
  CellGrid grid = text_screen_grid(text, phase);
  // A terminal one row short shows the rest.
  const int left_out = left_out_row(grid);
  if (left_out != 0) {
    CellGrid rows(kColumns, kRows - 1);
    const int from = left_out == 1 ? 1 : 0;
    std::copy(grid.cells.begin() + from * kColumns,
              grid.cells.begin() + (from + kRows - 1) * kColumns, rows.cells.begin());
    grid = std::move(rows);
  }
  const bool fresh = shown_ != Shown::text;
  if (fresh) clear_terminal();
  write_grid_changes(fresh ? nullptr : &shown_grid_, grid, 0, 0, colours_, codes_, pen_, out_);
  if (fresh) out_ += codes_.cursor_shown;
  // The cursor where the program has it (on the row left out: the nearest shown).
  const int cursor_row = std::clamp(text.cursor_row - (left_out == 1 ? 1 : 0), 1, grid.height);
  move_cursor(pen_, text.cursor_column - 1, cursor_row - 1, codes_, out_);
  left_out_ = left_out;
  shown_grid_ = std::move(grid);
  shown_ = Shown::text;
  text_.painted(phase);
}

void TerminalHost::paint_picture() {
  const bool pixels = encoder_ && encoder_->protocol() != PixelProtocol::none;
  const int cell_width = size_.cell_width > 0 ? size_.cell_width : kDefaultCellWidth;
  const int cell_height = size_.cell_height > 0 ? size_.cell_height : kDefaultCellHeight;
  const CellArea area =
      pixels ? picture_area(size_.columns, size_.rows, cell_width, cell_height)
             : picture_area(size_.columns, size_.rows, size_.cell_width, size_.cell_height);
  const Shown kind = pixels ? Shown::image : Shown::symbols;
  const bool fresh = shown_ != kind || area != shown_area_;
  if (!fresh && !picture_changed_) return;
  if (fresh) clear_terminal();
  if (!encoder_) {
    // Graphics the host cannot show are never opened by the program; show nothing.
  } else if (pixels) {
    move_cursor(pen_, area.left, area.top, codes_, out_);
    out_ += encoder_->image(picture_, palette_, area, cell_width, cell_height);
    pen_.forget();
  } else {
    CellGrid grid;
    encoder_->symbols(picture_, palette_, area, grid);
    write_grid_changes(fresh ? nullptr : &shown_grid_, grid, area.left, area.top, colours_, codes_,
                       pen_, out_);
    shown_grid_ = std::move(grid);
  }
  if (fresh) out_ += codes_.cursor_hidden;
  shown_ = kind;
  shown_area_ = area;
  picture_changed_ = false;
}

void TerminalHost::paint_notice() {
  clear_terminal();
  const std::string text = fill(messages(program_language(status_.language)).terminal_too_small,
                                std::to_string(size_.columns) + "×" + std::to_string(size_.rows));
  const auto lines = wrap(text, std::max(1, size_.columns));
  for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < size_.rows; ++i) {
    out_ += codes_.move(0, static_cast<int>(i)) + lines[i];
  }
  pen_.forget();
  out_ += codes_.cursor_hidden;
  shown_ = Shown::notice;
}

void TerminalHost::wait(std::optional<std::uint64_t> deadline_ms, bool until_input,
                        KeyboardInput& keyboard) {
  wait_loop(*this, deadline_ms, until_input, keyboard);
}

void TerminalHost::pump(KeyboardInput& keyboard) {
  for (const TerminalEvent& event : early_events_) deliver(event, keyboard);
  early_events_.clear();
  take_signals(keyboard);
  read_input(keyboard);
}

bool TerminalHost::paint(std::uint64_t) {
  if (speaker_) speaker_->tick(clock_ms());
  if (needs_repaint()) repaint();
  paint_title();
  if (!out_.empty()) {
    session_.write(out_);
    // A picture for a huge terminal may have made it megabytes long; that room is not
    // kept for the ordinary frames after it.
    if (out_.capacity() > kKeptOutputBytes) {
      std::string().swap(out_);
    } else {
      out_.clear();
    }
  }
  // A terminal gone while it was written to: as the end of its input (see `read_input`).
  if (session_.gone() && !input_ended_) {
    input_ended_ = true;
    if (ending_signal_ == 0 && session_.hung_up()) ending_signal_ = SIGHUP;
  }
  return !session_.gone();
}

std::optional<std::uint64_t> TerminalHost::next_wake(std::uint64_t now) {
  // The next blink of a blinking cell, the end of the wait for the rest of an escape
  // sequence, or the speaker's next look at its device (the last two on the real clock).
  std::optional<std::uint64_t> wake = text_.next_wake(now);
  if (const auto speaker = speaker_ ? speaker_->next_check() : std::nullopt) {
    wake = std::min(wake.value_or(program_ms_at(*speaker)), program_ms_at(*speaker));
  }
  if (holding_since_) {
    const std::uint64_t held = program_ms_at(
        *holding_since_ + static_cast<std::uint64_t>(decoder_->sequence_timeout_ms()));
    wake = std::min(wake.value_or(held), held);
  }
  return wake;
}

void TerminalHost::sleep_until(std::uint64_t, std::uint64_t wake, bool) {
  // Sleeps on the terminal and the signals, until `wake` on the program's clock comes on
  // the real one.
  const std::uint64_t real_wake = fast_.real_us(wake * 1000) / 1000, now = clock_ms();
  const int timeout =
      real_wake > now ? static_cast<int>(std::min<std::uint64_t>(real_wake - now, kLongestSleepMs))
                      : 0;
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {session_.signal_fd(), POLLIN, 0}};
  poll(fds, input_ended_ ? 0 : 2, timeout);
}

void TerminalHost::tone_on(unsigned hz) {
  if (speaker_) speaker_->tone_on(hz, clock_ms());
}

void TerminalHost::tone_off() {
  if (speaker_) speaker_->tone_off(clock_ms());
}

void TerminalHost::bell() { out_ += '\a'; }

}  // namespace glk
