#include "hosts/terminal/terminal_restore.h"

#include <dlfcn.h>
#include <link.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace glk::terminal_restore {
namespace {

// The faults, and the signals that stand for one (a breakpoint, a system call refused).
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

termios g_settings{};
char g_leave[512];
std::size_t g_leave_size = 0;
std::atomic<bool> g_active{false};
std::atomic<bool> g_strings{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// A stack of its own for the handler, so that a crash from a stack overflow, which
// leaves no room on the program's stack, still restores the terminal.
alignas(16) char g_handler_stack[64 * 1024];

void on_fatal_signal(int sig) {
  const int saved_errno = errno;
  end_by(sig);
  errno = saved_errno;
}

void on_sanitizer_death() { restore(false); }

// Tells every sanitizer runtime loaded what to call before it ends the program: GCC's
// address and undefined-behaviour sanitizers are two libraries, each with its own copy of
// the call (present only when the program runs under a sanitizer).
void set_sanitizer_death_callbacks(void (*callback)()) {
  using SetCallback = void (*)(void (*)());
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        void* object =
            dlopen(info->dlpi_name[0] != '\0' ? info->dlpi_name : nullptr, RTLD_LAZY | RTLD_NOLOAD);
        if (object == nullptr) return 0;
        if (void* set = dlsym(object, "__sanitizer_set_death_callback")) {
          reinterpret_cast<SetCallback>(set)(reinterpret_cast<void (*)()>(data));
        }
        dlclose(object);
        return 0;
      },
      reinterpret_cast<void*>(callback));
}

}  // namespace

void remember(const termios& settings, const char* leave, std::size_t size) {
  g_settings = settings;
  g_leave_size = std::min(size, sizeof g_leave);
  std::memcpy(g_leave, leave, g_leave_size);
}

void set_active(bool active) { g_active = active; }

void strings_written(bool written) { g_strings = written; }

void restore(bool drain) {
  if (!g_active.exchange(false)) return;
  if (drain) {
    ssize_t ignored = ::write(STDOUT_FILENO, g_leave, g_leave_size);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_settings);
  } else {
    // The settings first: a terminal that no longer reads could hold the write up.
    tcsetattr(STDIN_FILENO, TCSANOW, &g_settings);
    // An image cut short leaves its string open, and the terminal would take what follows
    // for more of the image: the string terminator ends it (and means nothing elsewhere).
    if (g_strings) {
      ssize_t ignored = ::write(STDOUT_FILENO, "\x1b\\", 2);
      (void)ignored;
    }
    ssize_t ignored = ::write(STDOUT_FILENO, g_leave, g_leave_size);
    (void)ignored;
  }
}

void end_by(int sig) {
  restore(false);
  // The default action, then the signal again: raised in the handler of `sig` it waits
  // until the handler returns (the signal is blocked meanwhile); a fault raises itself
  // again anyway when its instruction runs again.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(sig, &plain, nullptr);
  raise(sig);
}

void catch_fatal_signals() {
  stack_t stack{};
  stack.ss_sp = g_handler_stack;
  stack.ss_size = sizeof g_handler_stack;
  sigaltstack(&stack, nullptr);
  struct sigaction fatal {};
  fatal.sa_handler = on_fatal_signal;
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = SA_ONSTACK;
  for (int sig : kFatalSignals) sigaction(sig, &fatal, nullptr);
  set_sanitizer_death_callbacks(on_sanitizer_death);
}

void release_fatal_signals() {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  for (int sig : kFatalSignals) sigaction(sig, &plain, nullptr);
  set_sanitizer_death_callbacks(nullptr);
}

}  // namespace glk::terminal_restore
