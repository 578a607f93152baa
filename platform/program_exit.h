// The program's end: thrown from wherever the program ends and caught by the code that
// started it, so every screen unwinds cleanly and the host can shut down in order.
#pragma once

namespace glk {

struct ProgramExit {
  int code = 0;
};

[[noreturn]] inline void end_program(int code) { throw ProgramExit{code}; }

}  // namespace glk
