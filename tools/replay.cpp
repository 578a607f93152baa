// glimmerletterkite-replay: runs the real program on the virtual host from a key script and
// shows what it showed at chosen virtual times.
//
//   glimmerletterkite-replay [--time HH:MM:SS.hh] [--no-graphics] [--until MS]
//                            [--data-dir DIR | --no-data-dir]
//                            [--keys MS:KEYS]... [--text MS] [--png MS:FILE]...
//
// KEYS are characters (UTF-8, typed as code page 866 bytes) with {N} for the byte N,
// {break} for Ctrl-Break and {close} for closing the window; all keys of one --keys are
// pressed at time MS. --text prints the text screen as it is at MS; --png writes what is
// shown at MS (the graphics picture or the text screen) as a PNG file. At the end the tone
// log and the exit code are printed. The driver and font files are looked for in the
// current directory, then in the data directory (by default the program's own, found as
// the program finds it; --no-data-dir: none).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "hosts/kit/data_directory.h"
#include "hosts/kit/picture_render.h"
#include "hosts/kit/screen_dump.h"
#include "hosts/kit/text_screen_render.h"
#include "hosts/virtual/virtual_host.h"
#include "platform/cp866.h"
#include "hosts/kit/png_write.h"

namespace {

[[noreturn]] void usage(const std::string& why) {
  std::cerr << "glimmerletterkite-replay: " << why << "\n"
            << "usage: glimmerletterkite-replay [--time HH:MM:SS.hh] [--no-graphics] "
               "[--until MS] [--data-dir DIR | --no-data-dir] [--keys MS:KEYS]... "
               "[--text MS]... [--png MS:FILE]...\n";
  std::exit(2);
}

std::uint64_t parse_ms(const std::string& s) {
  char* end = nullptr;
  const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0') usage("not a time in milliseconds: " + s);
  return v;
}

std::pair<std::uint64_t, std::string> split_at(const std::string& arg) {
  const auto colon = arg.find(':');
  if (colon == std::string::npos) usage("expected MS:VALUE, got " + arg);
  return {parse_ms(arg.substr(0, colon)), arg.substr(colon + 1)};
}

glk::TimeOfDay parse_time(const std::string& s) {
  unsigned h = 0, m = 0, sec = 0, hs = 0;
  if (std::sscanf(s.c_str(), "%u:%u:%u.%u", &h, &m, &sec, &hs) < 3 || h > 23 || m > 59 ||
      sec > 59 || hs > 99) {
    usage("not a time of day: " + s);
  }
  return {static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(m),
          static_cast<std::uint16_t>(sec), static_cast<std::uint16_t>(hs)};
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
      } else {
        char* end = nullptr;
        const unsigned long v = std::strtoul(name.c_str(), &end, 10);
        if (name.empty() || *end != '\0' || v > 255) usage("not a key byte: {" + name + "}");
        host.add_key(at, static_cast<std::uint8_t>(v));
      }
      pos = close + 1;
      continue;
    }
    const std::size_t start = pos;
    glk::cp866::next_utf8(keys, pos);
    host.add_keys(at, glk::cp866::from_utf8(keys.substr(start, pos - start)));
  }
}

void print_text(const glk::VirtualHost& host) {
  std::cout << "text at " << host.clock_ms() << " ms"
            << (host.showing_graphics() ? " (graphics shown)" : "") << ":\n"
            << glk::screen_text(host.text()) << "colours:\n"
            << glk::screen_colours(host.text());
  const std::string blink = glk::screen_blink(host.text());
  if (!blink.empty()) std::cout << "blink:\n" << blink;
}

void write_picture(const glk::VirtualHost& host, const std::string& file) {
  std::vector<std::uint32_t> pixels;
  bool ok = false;
  if (host.showing_graphics()) {
    glk::render_picture(host.picture(), host.palette(), pixels);
    ok = glk::write_png(file, glk::Framebuffer::width, glk::Framebuffer::height, pixels);
  } else {
    glk::render_text_screen(host.text(), {}, pixels);
    ok = glk::write_png(file, glk::kTextPixelWidth, glk::kTextPixelHeight, pixels);
  }
  std::cout << (ok ? "wrote " : "could not write ") << file << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  bool graphics = true;
  std::string data_directory = glk::program_data_directory();
  std::optional<glk::TimeOfDay> time;
  std::optional<std::uint64_t> until;
  std::vector<std::pair<std::uint64_t, std::string>> keys;
  std::vector<std::uint64_t> texts;
  std::vector<std::pair<std::uint64_t, std::string>> pngs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--no-graphics") {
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
      texts.push_back(parse_ms(value()));
    } else if (arg == "--png") {
      pngs.push_back(split_at(value()));
    } else {
      usage("unknown argument " + arg);
    }
  }
  glk::VirtualHost host(graphics);
  host.set_time_of_day(time.value_or(glk::TimeOfDay{12, 0, 0, 0}));
  for (const auto& [at, k] : keys) add_keys(host, at, k);
  std::uint64_t last = 0;
  for (const auto& [at, k] : keys) last = std::max(last, at);
  for (std::uint64_t at : texts) last = std::max(last, at);
  for (const auto& [at, file] : pngs) last = std::max(last, at);
  // Without --until the run ends a minute after the last thing asked for.
  host.set_end(until.value_or(last + 60000));
  for (std::uint64_t at : texts) host.watch_at(at, print_text);
  for (const auto& [at, file] : pngs) {
    host.watch_at(at, [file = file](const glk::VirtualHost& h) { write_picture(h, file); });
  }
  std::optional<int> code;
  try {
    code = glk::run_program(host, glk::RunOptions{data_directory});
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
  return 0;
}
