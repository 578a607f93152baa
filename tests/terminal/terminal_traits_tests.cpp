/*
 * Checks how colour depth, picture protocol and sextant support are worked out from environment
 * variables, terminfo data and the terminal's own attribute list. The rules are fed through a
 * lookup built from a map, so the environment of the process running the tests plays no part in
 * them. Only the terminfo test reads the machine's own database.
 */
#include <gtest/gtest.h>

#include <map>

#include "hosts/terminal/terminal_traits.h"

namespace glk {
namespace {

// The lambda owns the map, so the lookup stays valid after this call returns. A name missing from
// the map gives an empty string, which makes an unset variable look the same as an empty one.
EnvironmentLookup environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  };
}

TEST(TerminalTraits, ColourMode) {
  struct Case {
    std::map<std::string, std::string> env;
    TerminfoColours terminfo;
    ColourMode mode;
  };
  // COLORTERM lifts a 256-colour entry to truecolor but does nothing for dumb. An entry that is
  // not found (someterm) still gives ansi16, while a found one with 0 colours (vt100) gives none,
  // so found matters as well as the number.
  const Case cases[] = {
      {{{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}},
       {true, 256, false},
       ColourMode::truecolor},
      {{{"TERM", "xterm-256color"}, {"COLORTERM", "24bit"}},
       {true, 256, false},
       ColourMode::truecolor},
      {{{"TERM", "xterm-direct"}}, {true, 16777216, true}, ColourMode::truecolor},
      {{{"TERM", "xterm-256color"}}, {true, 256, false}, ColourMode::ansi16},
      {{{"TERM", "linux"}}, {true, 8, false}, ColourMode::ansi16},
      {{{"TERM", "someterm"}}, {false, 0, false}, ColourMode::ansi16},
      {{{"TERM", "vt100"}}, {true, 0, false}, ColourMode::none},
      {{{"TERM", "dumb"}, {"COLORTERM", "truecolor"}}, {true, 0, false}, ColourMode::none},
      {{}, {}, ColourMode::none},
  };
  for (const Case& c : cases) {
    // The count check in the message keeps at() from throwing for the row without TERM.
    EXPECT_EQ(detect_colour_mode(environment(c.env), c.terminfo), c.mode)
        << (c.env.count("TERM") ? c.env.at("TERM") : "(no TERM)");
  }
}

TEST(TerminalTraits, TerminfoEntriesOfThisMachine) {
  // ncurses-base ships these on every Debian machine.
  EXPECT_TRUE(terminfo_colours("xterm").found);
  // At least 256, so an entry with more colours passes too.
  EXPECT_GE(terminfo_colours("xterm-256color").colours, 256);
  EXPECT_FALSE(terminfo_colours("no-such-terminal-anywhere").found);
  EXPECT_FALSE(terminfo_colours("").found);
}

TEST(TerminalTraits, PixelProtocol) {
  struct Case {
    std::map<std::string, std::string> env;
    std::vector<long> attributes;
    PixelProtocol protocol;
  };
  // Rows that name a terminal leave the attributes empty, so the environment alone must decide
  // them. In the sixel rows 4 may stand anywhere after a first number of 62 or 64.
  const Case cases[] = {
      {{{"TERM", "xterm-kitty"}}, {}, PixelProtocol::kitty},
      {{{"TERM", "xterm-256color"}, {"KITTY_WINDOW_ID", "1"}}, {}, PixelProtocol::kitty},
      {{{"TERM_PROGRAM", "WezTerm"}}, {}, PixelProtocol::kitty},
      {{{"TERM_PROGRAM", "iTerm.app"}}, {}, PixelProtocol::iterm2},
      {{{"LC_TERMINAL", "iTerm2"}}, {}, PixelProtocol::iterm2},
      {{{"TERM", "xterm"}}, {62, 4, 22}, PixelProtocol::sixel},
      {{{"TERM", "xterm"}}, {64, 1, 2, 4, 6}, PixelProtocol::sixel},
      {{{"TERM", "xterm"}}, {62, 22}, PixelProtocol::none},
      {{{"TERM", "xterm"}}, {1, 4}, PixelProtocol::none},  // a VT100 class: 4 means else
      {{{"TERM", "xterm"}}, {}, PixelProtocol::none},
      // Inside tmux the environment tells of the terminal outside; only tmux's answer counts.
      {{{"TMUX", "/tmp/s,1,0"}, {"TERM_PROGRAM", "WezTerm"}}, {1, 2}, PixelProtocol::none},
      {{{"TMUX", "/tmp/s,1,0"}, {"KITTY_WINDOW_ID", "3"}}, {62, 4}, PixelProtocol::sixel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detect_pixel_protocol(environment(c.env), c.attributes), c.protocol);
  }
}

TEST(TerminalTraits, Sextants) {
  // VTE packs its version into one number, 7006 being 0.70.6. The two cases place the limit above
  // 6003 and no higher than 7006.
  EXPECT_TRUE(terminal_draws_sextants(environment({{"VTE_VERSION", "7006"}})));
  EXPECT_FALSE(terminal_draws_sextants(environment({{"VTE_VERSION", "6003"}})));
  EXPECT_TRUE(terminal_draws_sextants(environment({{"TERM", "foot"}})));
  EXPECT_FALSE(terminal_draws_sextants(environment({{"TERM", "xterm-256color"}})));
}

}  // namespace
}  // namespace glk
