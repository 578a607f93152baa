#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/desktop/host_choice.h"

namespace glk {
namespace {

// Hosts that note which of them ran, and with which of the others' reasons.
std::string ran;
std::string first_reason = "no display", second_reason;

std::string why_not_first() { return first_reason; }
std::string why_not_second() { return second_reason; }
int run_first(const HostOptions&, const RunOptions&, std::string_view others) {
  ran = "first(" + std::string(others) + ")";
  return 3;
}
int run_second(const HostOptions&, const RunOptions&, std::string_view others) {
  ran = "second(" + std::string(others) + ")";
  return 4;
}
const HostEntry first{"first", why_not_first, run_first};
const HostEntry second{"second", why_not_second, run_second};

TEST(HostChoice, TheOneAskedForElseTheFirstThatCanRunHere) {
  const HostEntry* const both[] = {&first, &second};
  const struct {
    std::string asked, first_reason, second_reason, ran;
    int exit_code;
  } cases[] = {
      {"", "", "", "first()", 3},
      {"", "no display", "", "second()", 4},
      // Neither: the first says why, with the other's reason.
      {"", "no display", "no terminal", "first(no terminal)", 3},
      // Asked for: that one, whether it can run here or not.
      {"second", "", "no terminal", "second()", 4},
      {"first", "no display", "", "first()", 3},
      {"third", "", "", "", 1},
  };
  for (const auto& c : cases) {
    ran.clear();
    first_reason = c.first_reason;
    second_reason = c.second_reason;
    DesktopOptions options;
    options.host = c.asked;
    EXPECT_EQ(run_on_desktop(options, RunOptions{}, both, Language::english), c.exit_code)
        << c.asked;
    EXPECT_EQ(ran, c.ran) << c.asked << " " << c.first_reason << " " << c.second_reason;
  }
}

}  // namespace
}  // namespace glk
