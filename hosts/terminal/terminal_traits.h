// What a terminal can show, told from its environment, its terminfo entry and its answer
// to a device-attributes query.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hosts/terminal/cell_grid.h"
#include "hosts/terminal/terminal_keys.h"
#include "hosts/terminal/terminal_session.h"

namespace glk {

// Ways of showing a picture in pixels rather than in character cells.
enum class PixelProtocol { none, sixel, kitty, iterm2 };

// An environment variable's value; empty when it is unset.
using EnvironmentLookup = std::function<std::string(const char* name)>;

// The process's own environment.
std::string environment_variable(const char* name);

// What the terminfo entry of `term` says about colours.
struct TerminfoColours {
  bool found = false;  // whether there is an entry
  int colours = 0;     // max_colors, or 0
  bool rgb = false;    // the extended flags RGB or Tc (24-bit colour)
};
TerminfoColours terminfo_colours(const std::string& term);

// 24-bit colour when COLORTERM or terminfo says so; else the 16 colours when the entry has
// at least 8 (or there is no entry for a named terminal); none for "dumb", an unset TERM
// or an entry without colours.
ColourMode detect_colour_mode(const EnvironmentLookup& env, const TerminfoColours& terminfo);

// kitty's or iTerm2's images where the environment names such a terminal (never inside
// tmux, whose own environment describes the terminal outside it), sixel where the
// device attributes (the numbers of the answer "ESC [ ? 62 ; 4 ... c") include 4.
PixelProtocol detect_pixel_protocol(const EnvironmentLookup& env,
                                    const std::vector<long>& device_attributes);

// Whether the terminal draws the sextant symbols (U+1FB00 on) itself, so pictures in
// symbols may use them; other terminals get block symbols only, which every font has.
bool terminal_draws_sextants(const EnvironmentLookup& env);

// Whether the terminal is the Linux console, whose font has few symbols: of the block
// elements only ▀ ▄ █ ▌ ▐ ░ ▒ ▓.
bool terminal_has_console_font(const EnvironmentLookup& env);

// What the terminal answered when asked at the start.
struct TerminalAnswers {
  std::vector<long> device_attributes;  // the numbers of "ESC [ ? ... c"; empty: no answer
  int cell_width = 0, cell_height = 0;  // pixels, the answer to "ESC [ 16 t"; 0: none
  std::vector<TerminalEvent> typed;     // keys typed meanwhile, kept for the program
};

// Asks the terminal of `session` for its device attributes (whether it shows sixel images)
// and, with `ask_cell_size`, for a cell's size in pixels, and waits at most `timeout_ms`
// for the answer. Only sizes a terminal may have are taken: a hostile answer is no size.
TerminalAnswers ask_terminal(TerminalSession& session, KeyDecoder& decoder, bool ask_cell_size,
                             int timeout_ms);

}  // namespace glk
