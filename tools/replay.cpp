// glimmerletterkite-replay: runs the real program on the virtual host from a key script and
// shows what it showed at chosen virtual times (see `kUsage`).
//
// KEYS are characters (UTF-8, typed as code page 866 bytes) with {N} for the byte N,
// {break} for Ctrl-Break and {close} for closing the window; all keys of one --keys are
// pressed at time MS. --text prints the text screen as it is at MS; --png writes what is
// shown at MS (the graphics picture or the text screen) as a PNG file; --gif records what
// is shown from FROM to TO, every picture with the time it stayed and the text screen's
// blinking, as an animated GIF. At the end the tone log and the exit code are printed.
// The driver and font files are looked for in the current directory, then in the data
// directory (by default the program's own, found as the program finds it; --no-data-dir:
// none).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/program.h"
#include "hosts/kit/capture_file.h"
#include "hosts/kit/data_directory.h"
#include "hosts/kit/gif_recorder.h"
#include "hosts/kit/picture_render.h"
#include "hosts/kit/png_write.h"
#include "hosts/kit/screen_dump.h"
#include "hosts/kit/text_screen_render.h"
#include "hosts/kit/vga_blink.h"
#include "hosts/virtual/virtual_host.h"
#include "platform/cp866.h"

namespace {

constexpr char kUsage[] =
    "usage: glimmerletterkite-replay [OPTION]...\n"
    "Runs the program on a virtual machine (a virtual clock, keys from a script) and shows\n"
    "its screen at virtual times MS (milliseconds from the start, at most 1000000000000).\n"
    "  --keys MS:KEYS       press KEYS at MS: characters as typed (UTF-8), {N} for the byte\n"
    "                       N (0-255), {break} for Ctrl-Break, {close} for closing the window\n"
    "  --text MS            print the text screen at MS\n"
    "  --png MS:FILE        write what is shown at MS as a PNG file\n"
    "  --gif FROM-TO:FILE   write what is shown from FROM to TO as an animated GIF\n"
    "  --time HH:MM:SS.hh   the time of day at the start (default 12:00:00.00)\n"
    "  --until MS           end the run at MS (default: a minute after the last time named)\n"
    "  --no-graphics        run on a machine without graphics\n"
    "  --data-dir DIR       look for the driver and font files in DIR after the current\n"
    "                       directory (default: the program's own data directory)\n"
    "  --no-data-dir        look for them in the current directory only\n"
    "  --help               show this text\n"
    "Exit code: 0 when all that was asked for was made, 1 when something was not (a file\n"
    "that cannot be written, a moment after the program's end), 2 for a wrong command line.\n";

// Far beyond any run, and far from overflowing the clock's arithmetic.
constexpr std::uint64_t kMaxMs = 1'000'000'000'000;

[[noreturn]] void usage(const std::string& why) {
  std::cerr << "glimmerletterkite-replay: " << why << "\n" << kUsage;
  std::exit(2);
}

// A decimal number of digits only (no sign, no spaces) up to `max`; none otherwise.
std::optional<std::uint64_t> parse_number(std::string_view s, std::uint64_t max) {
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (v > (max - digit) / 10) return std::nullopt;
    v = v * 10 + digit;
  }
  return v;
}

std::uint64_t parse_ms(std::string_view s) {
  if (const auto v = parse_number(s, kMaxMs)) return *v;
  if (!s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos) {
    usage("time out of range: " + std::string(s) + " (at most " + std::to_string(kMaxMs) + " ms)");
  }
  usage("not a time in milliseconds: " + std::string(s));
}

std::pair<std::uint64_t, std::string> split_at(const std::string& arg) {
  const auto colon = arg.find(':');
  if (colon == std::string::npos) usage("expected MS:VALUE, got " + arg);
  return {parse_ms(std::string_view(arg).substr(0, colon)), arg.substr(colon + 1)};
}

glk::TimeOfDay parse_time(const std::string& s) {
  const auto bad = [&]() { usage("not a time of day: " + s + " (HH:MM:SS or HH:MM:SS.hh)"); };
  std::vector<std::string_view> parts;
  std::string_view rest = s;
  for (char separator : {':', ':', '.'}) {
    const auto at = rest.find(separator);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest = rest.substr(at + 1);
  }
  parts.push_back(rest);
  if (parts.size() < 3) bad();
  static constexpr std::uint64_t kLimits[] = {23, 59, 59, 99};
  std::uint16_t fields[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto v = parse_number(parts[i], kLimits[i]);
    if (!v || parts[i].size() > 2) bad();
    fields[i] = static_cast<std::uint16_t>(*v);
  }
  return {fields[0], fields[1], fields[2], fields[3]};
}

void add_keys(glk::VirtualHost& host, std::uint64_t at, const std::string& keys) {
  std::size_t pos = 0;
  while (pos < keys.size()) {
    if (keys[pos] == '{') {
      const auto close = keys.find('}', pos);
      if (close == std::string::npos) usage("unclosed { in keys: " + keys);
      const std::string name = keys.substr(pos + 1, close - pos - 1);
      if (name == "break") {
        host.add_break(at);
      } else if (name == "close") {
        host.add_close(at);
      } else if (const auto v = parse_number(name, 255)) {
        host.add_key(at, static_cast<std::uint8_t>(*v));
      } else {
        usage("not a key byte: {" + name + "} (a number from 0 to 255, break or close)");
      }
      pos = close + 1;
      continue;
    }
    const std::size_t start = pos;
    glk::cp866::next_utf8(keys, pos);
    host.add_keys(at, glk::cp866::from_utf8(keys.substr(start, pos - start)));
  }
}

// Something asked for at a moment of the run.
struct Output {
  enum Kind { text, png, gif };
  Output(Kind k, std::uint64_t from, std::uint64_t until, std::string name)
      : kind(k), at(from), to(until), file(std::move(name)) {}

  Kind kind;
  std::uint64_t at;  // for a GIF, where it starts
  std::uint64_t to;  // for a GIF, where it ends
  std::string file;
  enum State { waiting, recording, made, failed } state = waiting;
  std::unique_ptr<glk::GifRecorder> recorder;

  std::string what() const {
    switch (kind) {
      case text: return "the text at " + std::to_string(at) + " ms";
      case png: return file + " (" + std::to_string(at) + " ms)";
      case gif: break;
    }
    return file + " (" + std::to_string(at) + "-" + std::to_string(to) + " ms)";
  }
};

void cannot_write(Output& out, const std::string& message) {
  std::cerr << "glimmerletterkite-replay: " << message << "\n";
  out.state = Output::failed;
}

void print_text(const glk::VirtualHost& host) {
  std::cout << "text at " << host.clock_ms() << " ms"
            << (host.showing_graphics() ? " (graphics shown)" : "") << ":\n"
            << glk::screen_text(host.text()) << "colours:\n"
            << glk::screen_colours(host.text());
  const std::string blink = glk::screen_blink(host.text());
  if (!blink.empty()) std::cout << "blink:\n" << blink;
}

// What is shown now, as a VGA shows it: the picture, or the text screen in blink phase
// `phase`.
struct Shown {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
};
void render_shown(const glk::VirtualHost& host, glk::BlinkPhase phase, Shown& shown) {
  if (host.showing_graphics()) {
    glk::render_picture(host.picture(), host.palette(), shown.pixels);
    shown.width = glk::Framebuffer::width;
    shown.height = glk::Framebuffer::height;
  } else {
    glk::render_text_screen(host.text(), phase, shown.pixels);
    shown.width = glk::kTextPixelWidth;
    shown.height = glk::kTextPixelHeight;
  }
}

void write_picture(const glk::VirtualHost& host, Output& out) {
  // A still shows blinking text and the cursor as they are half the time: on.
  Shown shown;
  render_shown(host, {}, shown);
  if (!glk::write_png(out.file, shown.width, shown.height, shown.pixels)) {
    cannot_write(out, "cannot write " + out.file);
    return;
  }
  std::cout << "wrote " << out.file << "\n";
  out.state = Output::made;
}

// Recording a GIF: a frame at its start, at every picture handed over, and at every
// change of the blink phase while the text screen is shown; the end at its end.
class GifCapture {
 public:
  explicit GifCapture(glk::VirtualHost& host) : host_(host) {}

  void start(Output& out) {
    out.recorder = std::make_unique<glk::GifRecorder>(out.file);
    if (!out.recorder->ok()) {
      cannot_write(out, out.recorder->error());
      out.recorder.reset();
      return;
    }
    out.state = Output::recording;
    feed(host_, out);
    watch_blink(out, host_.clock_ms());
  }

  void shown(const glk::VirtualHost& host, Output& out) {
    if (out.state == Output::recording) feed(host, out);
  }

  void finish(Output& out) {
    if (out.state != Output::recording) return;
    if (out.recorder->finish(out.to)) {
      std::cout << "wrote " << out.file << "\n";
      out.state = Output::made;
    } else {
      cannot_write(out, out.recorder->error());
    }
    out.recorder.reset();
  }

 private:
  void feed(const glk::VirtualHost& host, Output& out) {
    render_shown(host, glk::blink_phase(host.clock_ms()), scratch_);
    if (!out.recorder->frame(host.clock_ms(), scratch_.pixels, scratch_.width, scratch_.height)) {
      cannot_write(out, out.recorder->error());
      out.recorder.reset();
    }
  }

  void watch_blink(Output& out, std::uint64_t after) {
    const std::uint64_t next = glk::next_blink_change(after);
    if (next >= out.to) return;
    host_.watch_at(next, [this, &out, next](const glk::VirtualHost& host) {
      if (out.state != Output::recording) return;
      if (!host.showing_graphics()) feed(host, out);
      watch_blink(out, next);
    });
  }

  glk::VirtualHost& host_;
  Shown scratch_;
};

}  // namespace

int main(int argc, char** argv) {
  glk::remove_unfinished_captures_on_signals();  // Ctrl-C leaves no GIF cut short
  bool graphics = true;
  std::string data_directory = glk::program_data_directory();
  std::optional<glk::TimeOfDay> time;
  std::optional<std::uint64_t> until;
  std::vector<std::pair<std::uint64_t, std::string>> keys;
  std::vector<Output> outputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(arg + " needs a value");
      return argv[++i];
    };
    const auto file_after = [&](const std::string& v) {
      const auto [at, file] = split_at(v);
      if (file.empty()) usage(arg + " needs a file name: " + v);
      return std::make_pair(at, file);
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--no-graphics") {
      graphics = false;
    } else if (arg == "--data-dir") {
      data_directory = value();
    } else if (arg == "--no-data-dir") {
      data_directory.clear();
    } else if (arg == "--time") {
      time = parse_time(value());
    } else if (arg == "--until") {
      until = parse_ms(value());
    } else if (arg == "--keys") {
      keys.push_back(split_at(value()));
    } else if (arg == "--text") {
      outputs.emplace_back(Output::text, parse_ms(value()), 0, "");
    } else if (arg == "--png") {
      const auto [at, file] = file_after(value());
      outputs.emplace_back(Output::png, at, at, file);
    } else if (arg == "--gif") {
      const std::string v = value();
      const auto colon = v.find(':');
      const auto dash = v.find('-');
      if (colon == std::string::npos || dash == std::string::npos || dash > colon) {
        usage("expected FROM-TO:FILE, got " + v);
      }
      const std::uint64_t from = parse_ms(std::string_view(v).substr(0, dash));
      const std::uint64_t to = parse_ms(std::string_view(v).substr(dash + 1, colon - dash - 1));
      if (to <= from) usage("a GIF must end after it starts: " + v);
      if (colon + 1 == v.size()) usage(arg + " needs a file name: " + v);
      outputs.emplace_back(Output::gif, from, to, v.substr(colon + 1));
    } else {
      usage("unknown argument " + arg);
    }
  }
  glk::VirtualHost host(graphics);
  host.set_time_of_day(time.value_or(glk::TimeOfDay{12, 0, 0, 0}));
  for (const auto& [at, k] : keys) add_keys(host, at, k);
  std::uint64_t last = 0;
  for (const auto& [at, k] : keys) last = std::max(last, at);
  for (const Output& out : outputs) last = std::max({last, out.at, out.to});
  // Without --until the run ends a minute after the last thing asked for.
  host.set_end(until.value_or(last + 60000));

  GifCapture capture(host);
  // `outputs` keeps its size from here on: the watches hold its elements.
  for (Output& out : outputs) {
    switch (out.kind) {
      case Output::text:
        host.watch_at(out.at, [&out](const glk::VirtualHost& h) {
          print_text(h);
          out.state = Output::made;
        });
        break;
      case Output::png:
        host.watch_at(out.at, [&out](const glk::VirtualHost& h) { write_picture(h, out); });
        break;
      case Output::gif:
        host.watch_at(out.at, [&capture, &out](const glk::VirtualHost&) { capture.start(out); });
        host.watch_at(out.to, [&capture, &out](const glk::VirtualHost&) { capture.finish(out); });
        break;
    }
  }
  host.on_show([&](const glk::VirtualHost& h) {
    for (Output& out : outputs) capture.shown(h, out);
  });

  std::optional<int> code;
  try {
    code = glk::run_program(host, glk::RunOptions{data_directory}).exit_code;
  } catch (const glk::ScriptEnded&) {
  }
  std::cout << "tones:\n";
  for (const auto& e : host.sounds()) {
    std::cout << "  " << e.at_ms << " ms "
              << (e.what == glk::VirtualHost::Sound::tone_on ? "on " + std::to_string(e.hz) + " Hz"
                  : e.what == glk::VirtualHost::Sound::tone_off ? std::string("off")
                                                                : std::string("bell"))
              << "\n";
  }
  if (code) {
    std::cout << "exit code " << *code << " at " << host.now_ms() << " ms\n";
  } else {
    std::cout << "no exit: the script ended at " << host.now_ms() << " ms\n";
  }

  int status = 0;
  const std::string ended = (code ? "the program ended at " : "the run ended at ") +
                            std::to_string(host.now_ms()) + " ms: ";
  for (Output& out : outputs) {
    if (out.state == Output::failed) status = 1;
    if (out.state != Output::waiting && out.state != Output::recording) continue;
    status = 1;
    std::cerr << "glimmerletterkite-replay: " << ended << out.what()
              << (out.kind == Output::text ? " not printed" : " not written") << "\n";
    if (out.state == Output::recording) {
      // The beginning of an animation is no animation: the file goes again.
      out.recorder.reset();
      std::error_code ignored;
      if (std::filesystem::is_regular_file(out.file, ignored)) {
        std::filesystem::remove(out.file, ignored);
      }
    }
  }
  return status;
}
