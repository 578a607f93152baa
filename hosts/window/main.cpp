// Glimmerletterkite in a desktop window.
#include <cstdio>
#include <string>

#include "app/program.h"
#include "hosts/window/window_host.h"

int main() {
  std::string error;
  auto host = glk::WindowHost::open(error);
  if (!host) {
    std::fprintf(stderr, "glimmerletterkite: cannot open a window (no display?): %s\n",
                 error.c_str());
    return 1;
  }
  const int code = glk::run_program(*host);
  host.reset();  // sound and window closed before the program ends
  return code;
}
