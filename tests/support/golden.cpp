/*
 * Compares a text with its golden file byte for byte and leaves the differing text on disk.
 * Without GLK_SOURCE_DIR it fails before touching a file.
 */
#include "tests/support/golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace glk::testing {

::testing::AssertionResult matches_golden(const std::string& name, const std::string& actual) {
  const char* source = std::getenv("GLK_SOURCE_DIR");
  if (source == nullptr) return ::testing::AssertionFailure() << "GLK_SOURCE_DIR is not set";
  const std::string path = std::string(source) + "/tests/golden/" + name;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream expected;
  expected << in.rdbuf();
  // A missing file reads as empty text, so without the is_open test an empty `actual` would match
  // it.
  if (in.is_open() && expected.str() == actual) {
    std::remove((path + "-ACTUAL").c_str());
    return ::testing::AssertionSuccess();
  }
  std::ofstream(path + "-ACTUAL", std::ios::binary) << actual;
  return ::testing::AssertionFailure() << (in.is_open() ? "differs from " : "missing: ") << path
                                       << "; written: " << path << "-ACTUAL";
}

}  // namespace glk::testing
