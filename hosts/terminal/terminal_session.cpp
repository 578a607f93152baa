#include "hosts/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "hosts/terminal/terminal_restore.h"

namespace glk {
namespace {

// What the signal handlers share with the host; only what a handler may touch.
struct SharedState {
  termios saved{};
  int pipe_read = -1;
  int pipe_write = -1;
  // Lock-free atomics: safe to touch from a signal handler.
  std::atomic<int> resized{0}, interrupt{0}, end{0}, ends{0}, continued{0}, stop{0};
  // The dispositions the ending signals had before, given back at the end.
  struct sigaction before[NSIG] {};
  bool taken[NSIG]{};
};
SharedState g_state;

constexpr int kEventSignals[] = {SIGWINCH, SIGINT, SIGCONT, SIGTSTP};

// The signals whose default action ends the process and that come from outside it (a
// kill, a timer, a limit): each ends the program as it ends by itself, the terminal
// given back, and then the process by that same signal. The real-time signals too (see
// `ending_signals`). The faults among such signals are the crash signals' (see
// terminal_restore.h).
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,    SIGQUIT, SIGALRM,   SIGUSR1,
                                  SIGUSR2, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
                                  SIGPOLL, SIGSTKFLT, SIGPWR,  SIGPIPE};

template <typename Each>
void ending_signals(Each each) {
  for (int sig : kEndingSignals) each(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
}

// Puts the terminal back from anywhere, a signal handler included.
void restore_now() { terminal_restore::restore(true); }

void wake_host() {
  const char byte = 1;
  ssize_t ignored = ::write(g_state.pipe_write, &byte, 1);
  (void)ignored;
}

void on_event_signal(int sig) {
  const int saved_errno = errno;
  switch (sig) {
    case SIGWINCH: g_state.resized = 1; break;
    case SIGINT: g_state.interrupt = 1; break;
    case SIGCONT: g_state.continued = 1; break;
    case SIGTSTP: g_state.stop = 1; break;
    default: break;
  }
  wake_host();
  errno = saved_errno;
}

void on_ending_signal(int sig, siginfo_t* info, void*) {
  const int saved_errno = errno;
  // A write to a closed pipe or socket raises SIGPIPE in the writer itself; that write
  // fails with EPIPE anyway, which says enough. Only a SIGPIPE sent from outside ends.
  if (sig == SIGPIPE && info != nullptr && info->si_code == SI_USER && info->si_pid == getpid()) {
    errno = saved_errno;
    return;
  }
  int expected = 0;
  g_state.end.compare_exchange_strong(expected, sig);
  // A second request to end while the first waits for the program: the terminal back
  // and the end by this signal, at once.
  if (++g_state.ends > 1) terminal_restore::end_by(sig);
  wake_host();
  errno = saved_errno;
}

}  // namespace

bool TerminalSession::start(const TerminalCodes& codes, std::string& error) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output are not a terminal";
    return false;
  }
  if (tcgetattr(STDIN_FILENO, &g_state.saved) != 0) {
    error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  // The title saved, the alternate screen, no line wrap, an underline cursor as on a PC.
  enter_ = codes.push_title + codes.enter_screen + codes.wrap_off + codes.cursor_underline +
           codes.cursor_shown + codes.reset + codes.clear;
  // And back: colours reset, line wrap on, the user's own cursor, the normal screen (or,
  // where there is none, a clear one), the user's title.
  const std::string leave =
      codes.reset + codes.wrap_on + codes.cursor_default + codes.cursor_shown +
      (codes.leave_screen.empty() ? codes.clear : codes.leave_screen) + codes.pop_title;
  g_state.pipe_read = fds[0];
  g_state.pipe_write = fds[1];
  struct sigaction event {};
  event.sa_handler = on_event_signal;
  sigemptyset(&event.sa_mask);
  event.sa_flags = SA_RESTART;
  for (int sig : kEventSignals) sigaction(sig, &event, nullptr);
  struct sigaction ending {};
  ending.sa_sigaction = on_ending_signal;
  sigemptyset(&ending.sa_mask);
  ending.sa_flags = SA_RESTART | SA_SIGINFO;
  ending_signals([&](int sig) {
    // One ignored when the program started (`nohup`, `trap '' USR1`) stays ignored.
    struct sigaction& before = g_state.before[sig];
    g_state.taken[sig] = sigaction(sig, nullptr, &before) == 0 && before.sa_handler != SIG_IGN &&
                         sigaction(sig, &ending, nullptr) == 0;
  });
  g_state.end = 0;
  g_state.ends = 0;
  // A CPU time limit set as one (`ulimit -t`: the soft limit at the hard one) ends the
  // process by SIGKILL, which nothing can catch; with the soft limit a second lower,
  // SIGXCPU comes first and ends the program in order, the terminal given back.
  rlimit cpu{};
  if (getrlimit(RLIMIT_CPU, &cpu) == 0 && cpu.rlim_max != RLIM_INFINITY && cpu.rlim_max > 1 &&
      cpu.rlim_cur == cpu.rlim_max && g_state.taken[SIGXCPU]) {
    cpu.rlim_cur = cpu.rlim_max - 1;
    setrlimit(RLIMIT_CPU, &cpu);
  }
  terminal_restore::remember(g_state.saved, leave.data(), leave.size());
  terminal_restore::catch_fatal_signals();
  started_ = true;
  enter_modes();
  return true;
}

void TerminalSession::enter_modes() {
  termios raw = g_state.saved;
  // Every key as it is typed: no echo, no line editing, Ctrl-C, Ctrl-\, Ctrl-S and Ctrl-Q
  // as keys, Enter as 13; output as written. The suspend key (Ctrl-Z) alone still stops
  // the program, as in every terminal program, and nothing typed is lost by it.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  terminal_restore::set_active(true);
  write(enter_);
}

void TerminalSession::finish() {
  if (!started_) return;
  started_ = false;
  if (gone_) {
    terminal_restore::set_active(false);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_state.saved);
  } else {
    restore_now();
  }
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  for (int sig : kEventSignals) sigaction(sig, &plain, nullptr);
  ending_signals([](int sig) {
    if (g_state.taken[sig]) sigaction(sig, &g_state.before[sig], nullptr);
    g_state.taken[sig] = false;
  });
  terminal_restore::release_fatal_signals();
  close(g_state.pipe_read);
  close(g_state.pipe_write);
  g_state.pipe_read = g_state.pipe_write = -1;
}

int TerminalSession::signal_fd() const { return g_state.pipe_read; }

TerminalSignals TerminalSession::take_signals() {
  char drain[64];
  while (read(g_state.pipe_read, drain, sizeof drain) > 0) {
  }
  TerminalSignals out;
  out.resized = g_state.resized.exchange(0) != 0;
  out.interrupt = g_state.interrupt.exchange(0) != 0;
  out.end = g_state.end.load();
  out.continued = g_state.continued.exchange(0) != 0;
  out.stop = g_state.stop.exchange(0) != 0;
  return out;
}

void TerminalSession::suspend() {
  restore_now();
  // The stop the shell sees is SIGTSTP's own: its default action, unblocked, for once.
  struct sigaction plain {
  }, own{};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(SIGTSTP, &plain, &own);
  sigset_t tstp, before;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, &before);
  raise(SIGTSTP);
  // Running again: SIGCONT has come, and is answered here, not once more by the host.
  g_state.continued = 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &own, nullptr);
  resume();
}

void TerminalSession::resume() {
  if (gone_) return;
  enter_modes();
}

void TerminalSession::write(const std::string& bytes) {
  std::size_t done = 0;
  while (!gone_ && done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, 1000);
    } else if (n < 0 && errno != EINTR) {
      gone_ = true;
    }
  }
}

bool TerminalSession::hung_up() const {
  // A terminal hung up reads as ended and polls as "hung up" from then on.
  pollfd in{STDIN_FILENO, POLLIN, 0};
  return poll(&in, 1, 0) > 0 && (in.revents & POLLHUP) != 0;
}

TerminalSession::Size TerminalSession::size() const {
  Size out;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    out.columns = ws.ws_col;
    out.rows = ws.ws_row;
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
      out.cell_width = ws.ws_xpixel / ws.ws_col;
      out.cell_height = ws.ws_ypixel / ws.ws_row;
    }
  }
  return out;
}

}  // namespace glk
