// The terminal as the program's screen for a while: raw input, the alternate screen, no
// line wrap, and everything put back as it was on every way out. Signals become events
// the host takes in its wait (`take_signals`), every signal that would end the process
// among them, so that the program ends in order first; a crash puts the terminal back
// from the signal handler itself, so not even a crash leaves the terminal unusable.
#pragma once

#include <string>

#include "hosts/terminal/terminal_codes.h"

namespace glk {

struct TerminalSignals {
  bool resized = false;    // SIGWINCH
  bool interrupt = false;  // SIGINT (Ctrl-C from outside the key stream)
  int end = 0;             // the first signal that ends the program (SIGTERM ...), or 0
  bool continued = false;  // SIGCONT: the terminal may have been changed meanwhile
  bool stop = false;       // SIGTSTP: asked to stop for a while
};

class TerminalSession {
 public:
  // Takes over standard input and output, which must be one terminal; false (with
  // `error`) when they are not. `codes` are the terminal's own sequences.
  bool start(const TerminalCodes& codes, std::string& error);
  // Puts the terminal back as it was; does nothing the second time.
  void finish();
  ~TerminalSession() { finish(); }

  // The descriptor that becomes readable when a signal came in.
  int signal_fd() const;
  // The signals that came in since the last call.
  TerminalSignals take_signals();

  // Stops the program as the shell's job control expects (Ctrl-Z, SIGTSTP): the terminal
  // put back, then a stop by SIGTSTP itself; when continued, the terminal taken again.
  void suspend();
  // Sets the terminal's modes again (after SIGCONT).
  void resume();

  // Whether the terminal is gone (hung up or closed).
  bool gone() const { return gone_; }
  // Whether the terminal hung up (its window closed, the connection to it dropped): what
  // the end of its input or a failed write means then.
  bool hung_up() const;
  // Writes everything, unless the terminal is gone; a failed write marks it gone.
  void write(const std::string& bytes);

  // The size in cells, and of a cell in pixels where the terminal says (else 0).
  struct Size {
    int columns = 80, rows = 25, cell_width = 0, cell_height = 0;
  };
  Size size() const;

 private:
  void enter_modes();
  std::string enter_;  // what takes the terminal's screen
  bool started_ = false;
  bool gone_ = false;
};

}  // namespace glk
