// The real program on a pseudo-terminal of our own, for tests and measurements: what it
// writes is kept, keys are written to it, and the device-attributes query can be answered
// as a terminal with sixel images would.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glk::testing {

struct PtyOptions {
  std::string program;            // path of glimmerletterkite
  std::vector<std::string> args;  // after the program's name
  std::vector<std::string> env;   // NAME=VALUE, added to a small clean environment
  int columns = 80, rows = 25;
  int pixel_width = 0, pixel_height = 0;           // of the whole terminal; 0: not told
  std::string device_attributes = "\x1b[?62;22c";  // the answer to "ESC [ c"
  std::string directory;                           // where it runs
  // The program under a session leader of its own that ignores SIGHUP and ends as the
  // program did, as a login shell stands between sshd's terminal and the program: a
  // hang-up's SIGHUP goes to the session leader alone, so the program itself sees the
  // terminal hang up and no SIGHUP. `pid()` is then the leader's.
  bool under_leader = false;
  int cpu_seconds = 0;  // a limit on the program's CPU time as `ulimit -t` sets it; 0: none
};

class PtySession {
 public:
  explicit PtySession(const PtyOptions& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Types `bytes` into the terminal.
  void type(const std::string& bytes);
  // Reads what the program writes for `ms` milliseconds (answering its queries).
  void pump(int ms);
  // Reads until `output()` from `from` on contains `text`, or `ms` pass; whether it did.
  bool pump_until(const std::string& text, int ms, std::size_t from = 0);
  // Everything the program wrote so far.
  const std::string& output() const { return output_; }
  // Waits up to `ms` for the program to end; its exit code (128 + n for signal n).
  std::optional<int> wait_exit(int ms);
  // Gives the terminal a new size, as when its window is resized (the program gets
  // SIGWINCH); pixel sizes 0: not told.
  void resize(int columns, int rows, int pixel_width = 0, int pixel_height = 0);
  // The program's resident memory in kilobytes (VmRSS), 0 when it cannot be read.
  long resident_kb() const;
  // Closes the terminal, as when its window is closed.
  void hang_up();
  // The terminal's settings now (line editing, echo, signals ...), as `stty` shows them;
  // none once the terminal is closed.
  std::optional<termios> settings() const;
  // The settings it had when the program started: a fresh terminal's.
  const termios& settings_at_start() const { return start_settings_; }
  // The time the last byte came in.
  std::chrono::steady_clock::time_point last_output() const { return last_output_; }

 private:
  void read_some(int timeout_ms);
  termios start_settings_{};
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> exit_code_;
  std::string output_;
  std::string answer_;
  std::size_t queries_seen_ = 0;
  std::chrono::steady_clock::time_point last_output_{};
};

}  // namespace glk::testing
