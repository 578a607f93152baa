// The control sequences the terminal host writes, taken from the terminal's terminfo
// entry (through unibilium): a capability the entry lacks is an empty string, and the
// host does without it. The Linux console, for one, has no alternate screen, no cursor
// shapes and no title.
#pragma once

#include <string>

namespace glk {

struct TerminalCodes {
  std::string enter_screen, leave_screen;   // smcup, rmcup: the alternate screen
  std::string wrap_off, wrap_on;            // rmam, smam
  std::string cursor_hidden, cursor_shown;  // civis, cnorm
  std::string cursor_underline;             // Ss with 3
  std::string cursor_default;               // Ss with 0: the user's own shape
  std::string reset;                        // sgr0: colours and attributes off
  std::string clear;                        // clear: the whole screen, cursor home
  std::string bold;                         // bold, which shows bright colours with 8
  std::string carriage_return, down;        // cr, cud1
  // The terminal's title: what starts and ends it (tsl and fsl, or OSC 2 and BEL for the
  // xterm family; empty: the terminal has no title), and what saves and restores the
  // user's title on the xterm family's stack (XTWINOPS 22 and 23) where `enter_screen`
  // and `leave_screen` do not already.
  std::string title_start, title_end;
  std::string push_title, pop_title;
  int colours = 0;                 // max_colors; 0: none said
  bool back_colour_erase = false;  // bce: a clear fills in the colour set
  // Whether the 16 colours are set as aixterm's bright codes (90-97, 100-107): where the
  // entry has 16 colours or more, and in the xterm family, whose entries name 8.
  bool bright_codes = false;
  bool xterm = false;  // of the xterm family, which takes xterm's queries

  // The sequences with parameters (cup, hpa, setaf, setab); 0-based cells. Empty where
  // the entry lacks the capability.
  std::string move(int column, int row) const;
  std::string move_to_column(int column) const;
  std::string foreground(int ansi) const;
  std::string background(int ansi) const;

  std::string cup_, hpa_, setaf_, setab_;
};

// The codes of terminal `term`; an xterm's where there is no entry for it.
TerminalCodes terminal_codes(const std::string& term);

}  // namespace glk
