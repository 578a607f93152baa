// Running the program on the virtual host in tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hosts/kit/screen_dump.h"
#include "hosts/virtual/virtual_host.h"

namespace glk::testing {

struct RunResult {
  std::optional<int> exit_code;  // none: the script ended first
  std::uint64_t ended_at_ms = 0;
};

// Runs the program on `host` until it ends or its script does.
RunResult run(VirtualHost& host);

// Text of row `row`, columns `column` to `column + length - 1`, as UTF-8.
std::string cells(const TextScreen& screen, int column, int row, int length);

// A directory of its own for one test, made empty; the test runs with it as the current
// directory until the object is destroyed (the previous directory then comes back).
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& name);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }
  // Writes `bytes` to `name` in the directory.
  void write(const std::string& name, const std::string& bytes) const;
  // Copies the driver and font files the build made into the directory.
  void copy_run_files() const;

 private:
  std::string previous_;
  std::string path_;
};

// The directory the build puts the program's files in (the tests' working directory).
std::string run_directory();

}  // namespace glk::testing
