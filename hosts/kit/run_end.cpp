/*
 * Builds each message whole, so write_text gets prefix, line and newline in one call;
 * report_run_end goes through say_on_stderr.
 */
#include "hosts/kit/run_end.h"

#include <cstdio>
#include <string>

#include "hosts/kit/messages.h"

namespace glk {

void say_on_stderr(std::string_view line) {
  write_text(stderr, "glimmerletterkite: " + std::string(line) + "\n");
}

bool report_run_end(std::string_view failure_line) {
  if (failure_line.empty()) return false;
  say_on_stderr(failure_line);
  return true;
}

}  // namespace glk
