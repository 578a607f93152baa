#include "hosts/terminal/terminal_main.h"

#include <signal.h>
#include <unistd.h>

#include "hosts/kit/messages.h"
#include "hosts/kit/run_end.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/terminal/terminal_traits.h"

namespace glk {

std::string terminal_unusable_reason() { return TerminalHost::unusable_reason(); }

int run_in_terminal(const HostOptions& options, const RunOptions& run) {
  std::string error;
  auto host = TerminalHost::open(options, error);
  if (!host) {
    const Language language = language_from_environment();
    const std::string line =
        fill(messages(language).cannot_run_in_terminal, host_reason(error, language));
    say_on_stderr(line);
    return 1;
  }
  ProgramEnd end;
  try {
    end = run_program(*host, run);
  } catch (...) {
    host.reset();  // the terminal back first, so what follows is readable
    throw;
  }
  host->finish(true);
  const int signal_number = host->ending_signal();
  host.reset();
  if (signal_number != 0) {
    // Ended by a signal: end as that signal would have, now that the terminal is back.
    signal(signal_number, SIG_DFL);
    raise(signal_number);
  }
  // The failure line the program ended on, once the terminal is back.
  report_run_end(end.message);
  return end.exit_code;
}

const HostEntry terminal_host_entry{"terminal", terminal_unusable_reason,
                                    [](const HostOptions& options, const RunOptions& run,
                                       std::string_view) { return run_in_terminal(options, run); }};

}  // namespace glk
