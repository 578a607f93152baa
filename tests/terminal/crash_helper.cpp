// crash_helper HOW: takes the terminal as the terminal host does, waits for a key, and then
// dies as asked: "segv" (a write through a null pointer), "stack" (a stack overflow),
// "abort", "fpe" (a division by zero), "ub" (a signed overflow, which ends a sanitizer
// build), "image" (an abort in the middle of writing a sixel image, its string left
// open). For the tests that the terminal comes back from every crash.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "hosts/terminal/terminal_codes.h"
#include "hosts/terminal/terminal_restore.h"
#include "hosts/terminal/terminal_session.h"

namespace {

volatile int g_sink = 0;

// Deeper and deeper until the stack runs out; `limit` is never reached.
int recurse(int depth, int limit) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth == limit) return 0;
  return recurse(depth + 1, limit) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string how = argv[1];
  glk::TerminalSession session;
  std::string error;
  const char* term = std::getenv("TERM");
  if (!session.start(glk::terminal_codes(term != nullptr ? term : ""), error)) return 3;
  session.write("ready\r\n");
  char key = 0;
  if (read(STDIN_FILENO, &key, 1) != 1) return 4;
  if (how == "segv") {
    *static_cast<volatile int*>(nullptr) = 1;
  } else if (how == "stack") {
    g_sink = recurse(0, std::atoi("2000000000"));
  } else if (how == "image") {
    glk::terminal_restore::strings_written(true);
    session.write("\x1bPq\"1;1;640;480#1;2;100;100;0#1!640~-#1!320~");
    std::abort();
  } else if (how == "abort") {
    std::abort();
  } else if (how == "fpe") {
    volatile int zero = 0, seven = 7;  // both unknown: no division may be left out
    g_sink = seven / zero;
  } else if (how == "ub") {
    volatile int big = INT_MAX;
    g_sink = big + 1;
  }
  return 0;
}
