// The text screens, cell for cell, against golden files in tests/golden/: the characters
// read by a code page 866 reference of the tests' own, the colours and what blinks.
#include <gtest/gtest.h>

#include "tests/support/cp866_reference.h"
#include "tests/support/golden.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

using testing::KeysAt;

TEST(TextScreens, MatchTheirGoldenFiles) {
  struct Case {
    const char* golden;
    std::vector<KeysAt> keys;
    std::uint64_t at_ms;
  };
  const Case cases[] = {
      {"menu-russian.txt", {}, 500},              // before the first clock update
      {"menu-english.txt", {{3000, "e"}}, 3500},  // redrawn after the key, no clock yet
      {"help.txt", {{500, "h"}}, 2000},
      {"error-screen.txt", {{500, "z"}}, 1500},
      {"exit-question.txt", {{500, "q"}}, 1500},
  };
  for (const Case& c : cases) {
    const testing::Snapshot shot = testing::snapshot_at(c.at_ms, c.keys, {10, 0, 0, 0});
    EXPECT_TRUE(testing::matches_golden(c.golden, testing::screen_golden_text(shot.text)));
  }
}

}  // namespace
}  // namespace glk
