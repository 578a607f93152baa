#include "hosts/terminal/terminal_traits.h"

extern "C" {  // the header declares no C linkage of its own
#include <unibilium.h>
}

#include <algorithm>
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
  out.colours = std::max(0, unibi_get_num(entry, unibi_max_colors));
  for (std::size_t i = 0; i < unibi_count_ext_bool(entry); ++i) {
    const std::string name = unibi_get_ext_bool_name(entry, i);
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
  if (!terminfo.found || terminfo.colours >= 8) return ColourMode::ansi16;
  return ColourMode::none;
}

PixelProtocol detect_pixel_protocol(const EnvironmentLookup& env,
                                    const std::vector<long>& device_attributes) {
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
  return !vte.empty() && std::atol(vte.c_str()) >= 6400;
}

}  // namespace glk
