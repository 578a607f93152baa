// Golden files: expected texts kept beside the tests, in tests/golden/.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace glk::testing {

// Whether `actual` equals the golden file `name`. When it does not (or the file is missing),
// `actual` is written beside it as `name-ACTUAL`, to compare and, where the change is
// wanted, to move over the golden file.
::testing::AssertionResult matches_golden(const std::string& name, const std::string& actual);

}  // namespace glk::testing
