/*
 * Picks a host and returns the exit code of its run; a name that matches no host gives a message
 * and 1 instead.
 */
#include "hosts/desktop/host_choice.h"

#include "hosts/kit/run_end.h"

namespace glk {

int run_on_desktop(const DesktopOptions& options, const RunOptions& run,
                   std::span<const HostEntry* const> hosts, Language language) {
  // An empty list is handled here too, which keeps front() below from being called on it.
  if (!options.host.empty() || hosts.empty()) {
    std::string names;
    for (const HostEntry* host : hosts) {
      if (host->name == options.host) return host->run(options, run, {});
      names += (names.empty() ? "--" : ", --") + std::string(host->name);
    }
    say_on_stderr(fill(messages(language).no_such_host, options.host, names));
    return 1;
  }
  std::string others;
  for (const HostEntry* host : hosts) {
    const std::string why = host->unusable_reason();
    if (why.empty()) return host->run(options, run, {});
    // The first host's own reason is left out, since that host is run at the end and receives just
    // the others' reasons.
    if (host != hosts.front()) others += (others.empty() ? "" : "; ") + why;
  }
  return hosts.front()->run(options, run, others);
}

}  // namespace glk
