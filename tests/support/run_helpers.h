// Running the program on the virtual host in tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/kit/screen_dump.h"
#include "hosts/virtual/virtual_host.h"

namespace glk::testing {

struct RunResult {
  std::optional<int> exit_code;  // none: the script ended first
  std::uint64_t ended_at_ms = 0;
};

// Runs the program on `host` until it ends or its script does.
RunResult run(VirtualHost& host);

// Keys pressed at one moment of a scripted run (as `VirtualHost::add_keys` takes them).
struct KeysAt {
  std::uint64_t at_ms;
  std::string keys;
};

// What the virtual host shows at one moment of a run, and how the run went.
struct Snapshot {
  TextScreen text;
  bool graphics = false;
  Framebuffer picture;
  RunResult result;
};

// Runs the program on a fresh virtual host whose clock of day starts at `start`, with `keys`
// pressed, until `at_ms`; what is shown then.
Snapshot snapshot_at(std::uint64_t at_ms, const std::vector<KeysAt>& keys = {},
                     TimeOfDay start = {});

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
