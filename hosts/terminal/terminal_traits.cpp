/*
 * Works out which colours, images and symbols the terminal supports. The detection functions keep
 * no state: they take the environment through a lookup, so a caller can supply one of its own. The
 * terminfo result feeds the choice of colour mode, and the device attributes gathered by
 * `ask_terminal` feed the choice of pixel protocol. Only `ask_terminal` talks to the terminal, and
 * it needs a session already started, because without raw input a reply would wait for an Enter.
 */
#include "hosts/terminal/terminal_traits.h"

extern "C" {  // the header declares no C linkage of its own
#include <unibilium.h>
}

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace glk {

std::string environment_variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

TerminfoColours terminfo_colours(const std::string& term) {
  TerminfoColours out;
  if (term.empty()) return out;
  unibi_term* entry = unibi_from_term(term.c_str());
  if (entry == nullptr) return out;
  out.found = true;
  // A number the entry lacks comes back negative and counts as 0 colours.
  out.colours = std::max(0, unibi_get_num(entry, unibi_max_colors));
  for (std::size_t i = 0; i < unibi_count_ext_bool(entry); ++i) {
    const std::string name = unibi_get_ext_bool_name(entry, i);
    // Extended flags have no fixed index, so they are found by name; one that is listed but false
    // does not count.
    if ((name == "RGB" || name == "Tc") && unibi_get_ext_bool(entry, i)) out.rgb = true;
  }
  unibi_destroy(entry);
  return out;
}

ColourMode detect_colour_mode(const EnvironmentLookup& env, const TerminfoColours& terminfo) {
  const std::string term = env("TERM");
  if (term.empty() || term == "dumb") return ColourMode::none;
  const std::string colorterm = env("COLORTERM");
  if (colorterm == "truecolor" || colorterm == "24bit" || terminfo.rgb) {
    return ColourMode::truecolor;
  }
  // An entry with 8 colours gives the 16 colours, one with 2 gives none; a named terminal without
  // an entry is taken to have them.
  if (!terminfo.found || terminfo.colours >= 8) return ColourMode::ansi16;
  return ColourMode::none;
}

PixelProtocol detect_pixel_protocol(const EnvironmentLookup& env,
                                    const std::vector<long>& device_attributes) {
  // Inside tmux only the name checks are skipped; the device attributes can still choose sixel.
  if (env("TMUX").empty()) {
    const std::string term = env("TERM");
    const std::string program = env("TERM_PROGRAM");
    if (!env("KITTY_WINDOW_ID").empty() || term == "xterm-kitty" || term == "xterm-ghostty" ||
        program == "WezTerm" || program == "ghostty") {
      return PixelProtocol::kitty;
    }
    if (program == "iTerm.app" || env("LC_TERMINAL") == "iTerm2") return PixelProtocol::iterm2;
  }
  // A VT220-class answer (62 and up) lists its extensions after the class; 4 is sixel.
  if (device_attributes.size() > 1 && device_attributes.front() >= 62 &&
      std::find(device_attributes.begin() + 1, device_attributes.end(), 4) !=
          device_attributes.end()) {
    // 62, 4, 22 gets here; 4, 6 does not, as its first number is a class below 62.
    return PixelProtocol::sixel;
  }
  return PixelProtocol::none;
}

bool terminal_draws_sextants(const EnvironmentLookup& env) {
  const std::string term = env("TERM");
  const std::string program = env("TERM_PROGRAM");
  if (term == "xterm-kitty" || term.starts_with("foot") || program == "WezTerm" ||
      program == "ghostty") {
    return true;
  }
  // VTE (GNOME Terminal and others) draws them from version 0.64 on.
  const std::string vte = env("VTE_VERSION");
  // The version is one number, 0.64.0 being 6400; text that is no number reads as 0 and fails.
  return !vte.empty() && std::atol(vte.c_str()) >= 6400;
}

bool terminal_has_console_font(const EnvironmentLookup& env) {
  const std::string term = env("TERM");
  return term == "linux" || term.starts_with("linux-") || term == "con80x25";
}

TerminalAnswers ask_terminal(TerminalSession& session, KeyDecoder& decoder, bool ask_cell_size,
                             int timeout_ms) {
  TerminalAnswers out;
  std::string query = "\x1b[c";
  // The size is asked first because the attributes' answer ends the wait: a terminal that ignores
  // the size query still ends it promptly.
  if (ask_cell_size) query = "\x1b[16t" + query;
  session.write(query);
  bool answered = false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!answered && !session.gone()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    // A timeout or a signal leads back to the deadline check, so interruptions do not lengthen the
    // wait.
    if (poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[512];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    decoder.push(std::string_view(buffer, static_cast<std::size_t>(n)));
    while (auto event = decoder.next()) {
      if (event->kind == TerminalEvent::Kind::device_attributes) {
        out.device_attributes = event->numbers;
        // This ends the outer loop only; events already decoded behind the answer are still taken,
        // so no key among them is lost.
        answered = true;
      } else if (event->kind == TerminalEvent::Kind::cell_size) {
        // Height comes first: 16, 8 means cells 8 wide and 16 high. If either is out of range,
        // both stay as they were.
        if (event->numbers[0] > 0 && event->numbers[0] <= 512 && event->numbers[1] > 0 &&
            event->numbers[1] <= 512) {
          out.cell_height = static_cast<int>(event->numbers[0]);
          out.cell_width = static_cast<int>(event->numbers[1]);
        }
      } else {
        out.typed.push_back(std::move(*event));
      }
    }
  }
  return out;
}

}  // namespace glk
