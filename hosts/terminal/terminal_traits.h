// What a terminal can show, told from its environment, its terminfo entry and its answer
// to a device-attributes query.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hosts/terminal/cell_grid.h"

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

}  // namespace glk
