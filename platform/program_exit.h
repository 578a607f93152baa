// The program's end: thrown from wherever the program ends and caught by the code that
// started it, so every screen unwinds cleanly and the host can shut down in order.
#pragma once

#include <string>

namespace glk {

struct ProgramExit {
  int code = 0;
  // The line the program ended on, when it ended because of a failure it wrote on the
  // screen (graphics could not be opened); empty otherwise.
  std::string message;
};

[[noreturn]] inline void end_program(int code, std::string message = {}) {
  throw ProgramExit{code, std::move(message)};
}

}  // namespace glk
