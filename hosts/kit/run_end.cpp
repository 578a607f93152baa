#include "hosts/kit/run_end.h"

#include <cstdio>

namespace glk {

void say_on_stderr(std::string_view line) {
  std::fprintf(stderr, "glimmerletterkite: %.*s\n", static_cast<int>(line.size()), line.data());
}

bool report_run_end(std::string_view failure_line) {
  if (failure_line.empty()) return false;
  say_on_stderr(failure_line);
  return true;
}

}  // namespace glk
