/*
 * Starts a program on a pseudo-terminal and plays the terminal at its other end. All output comes
 * in through read_some, which stores it and answers device-attributes queries; pump, pump_until
 * and wait_exit call it in loops with a time limit. There is no thread behind this, so output is
 * drained and queries are answered only while a caller is in one of those three. The child is
 * reaped once, either by wait_exit or by the destructor.
 */
#include "tests/terminal/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace glk::testing {

PtySession::PtySession(const PtyOptions& options) : answer_(options.device_attributes) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_xpixel = static_cast<unsigned short>(options.pixel_width);
  size.ws_ypixel = static_cast<unsigned short>(options.pixel_height);
  // A fresh terminal's settings, given to this one too, so that they are known before the
  // program changes them.
  int probe_master = -1, probe_slave = -1;
  if (openpty(&probe_master, &probe_slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(probe_slave, &start_settings_);
    close(probe_slave);
    close(probe_master);
  }
  pid_ = forkpty(&master_, nullptr, &start_settings_, &size);
  if (pid_ == 0) {
    const rlimit no_core{0, 0};  // a crash under test leaves no core file behind
    // Limits survive fork and execve, so they are set here once for the program, with or without a
    // leader.
    setrlimit(RLIMIT_CORE, &no_core);
    if (options.cpu_seconds > 0) {
      const rlim_t seconds = static_cast<rlim_t>(options.cpu_seconds);
      const rlimit cpu{seconds, seconds};
      setrlimit(RLIMIT_CPU, &cpu);
    }
    // Comes before execve, so a relative program path is looked up from this directory. _exit
    // skips the exit handlers and stdio buffers copied from the test process.
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    if (options.under_leader) {
      const pid_t program = fork();
      if (program < 0) _exit(126);
      if (program > 0) {
        // Ignored only after the fork and only in the leader: an ignored signal stays ignored
        // across execve, so set earlier it would reach the program too.
        signal(SIGHUP, SIG_IGN);
        int status = 0;
        while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
        }
        // Passes the program's end on in wait_exit's own form: killed by signal 9, it makes the
        // leader exit with 137, the same result as without a leader.
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
      }
    }
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=/tmp", "LANG=C.UTF-8"};
    env.insert(env.end(), options.env.begin(), options.env.end());
    std::vector<char*> envp;
    // The pointers lead into the strings of env, so env must be complete by now; growing it later
    // could move them.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {options.program};
    args.insert(args.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execve(options.program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
}

PtySession::~PtySession() {
  // Once exit_code_ is set the child has been reaped and its pid may belong to another process, so
  // it must not be signalled.
  if (pid_ > 0 && !exit_code_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtySession::type(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A write may take only part of the bytes, so the loop goes on from there; on an error the
    // rest is dropped silently.
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void PtySession::hang_up() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

std::optional<termios> PtySession::settings() const {
  // On a pseudo-terminal's controlling side these are the settings of the program's side.
  termios now{};
  if (master_ < 0 || tcgetattr(master_, &now) != 0) return std::nullopt;
  return now;
}

void PtySession::read_some(int timeout_ms) {
  if (master_ < 0) {
    // Sleeps so that the loops in pump and pump_until still let the time pass after hang_up,
    // instead of spinning.
    if (timeout_ms > 0) usleep(static_cast<useconds_t>(timeout_ms) * 1000);
    return;
  }
  pollfd in{master_, POLLIN, 0};
  if (poll(&in, 1, timeout_ms) <= 0) return;
  char buffer[65536];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return;
  output_.append(buffer, static_cast<std::size_t>(n));
  last_output_ = std::chrono::steady_clock::now();
  // Answer each device-attributes query as the terminal we play.
  for (std::size_t at = output_.find("\x1b[c", queries_seen_); at != std::string::npos;
       at = output_.find("\x1b[c", at + 3)) {
    queries_seen_ = at + 3;
    type(answer_);
  }
}

void PtySession::pump(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (auto now = std::chrono::steady_clock::now(); now < until;
       now = std::chrono::steady_clock::now()) {
    // The division rounds down, so 1 is added: with 0.4 ms left, poll waits 1 ms rather than 0.
    read_some(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1));
  }
}

bool PtySession::pump_until(const std::string& text, int ms, std::size_t from) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // Looks before it reads, so text that is already there succeeds even with `ms` 0.
  while (output_.find(text, std::min(from, output_.size())) == std::string::npos) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return false;
    read_some(static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1));
  }
  return true;
}

void PtySession::resize(int columns, int rows, int pixel_width, int pixel_height) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_xpixel = static_cast<unsigned short>(pixel_width);
  size.ws_ypixel = static_cast<unsigned short>(pixel_height);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

long PtySession::resident_kb() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // atol skips the blanks after the six characters of the label and stops before the unit.
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

std::optional<int> PtySession::wait_exit(int ms) {
  if (exit_code_) return exit_code_;
  for (int waited = 0; waited <= ms; waited += 10) {
    // Drains the output while waiting, as a program blocked on a full terminal buffer could not
    // end.
    read_some(0);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      read_some(0);
      return exit_code_;
    }
    usleep(10000);
  }
  return std::nullopt;
}

}  // namespace glk::testing
