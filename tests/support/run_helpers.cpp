/*
 * Drives the program through a scripted virtual host and gives tests a directory to work in. A
 * snapshot sets the clock, keys, watcher and end before the run starts. The scratch directory
 * changes the current directory of the whole process.
 */
#include "tests/support/run_helpers.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/program.h"
#include "platform/cp866.h"

namespace glk::testing {

RunResult run(VirtualHost& host) {
  RunResult result;
  // The script's end arrives as an exception and leaves `exit_code` empty; other exceptions pass
  // through to the test.
  try {
    result.exit_code = run_program(host).exit_code;
  } catch (const ScriptEnded&) {
  }
  result.ended_at_ms = host.clock_ms();
  return result;
}

Snapshot snapshot_at(std::uint64_t at_ms, const std::vector<KeysAt>& keys, TimeOfDay start) {
  VirtualHost host;
  host.set_time_of_day(start);
  for (const KeysAt& k : keys) host.add_keys(k.at_ms, k.keys);
  Snapshot shot;
  // Fills `shot` by reference during run(); if it is never called, text and picture keep their
  // initial state.
  host.watch_at(at_ms, [&shot](const VirtualHost& h) {
    shot.text = h.text();
    shot.graphics = h.showing_graphics();
    shot.picture = h.picture();
  });
  host.set_end(at_ms);
  shot.result = run(host);
  return shot;
}

std::string cells(const TextScreen& screen, int column, int row, int length) {
  std::string bytes;
  for (int c = column; c < column + length; ++c) bytes += static_cast<char>(screen.at(c, row).ch);
  return cp866::to_utf8(bytes);
}

namespace {
std::string g_run_directory;
}

std::string run_directory() {
  if (g_run_directory.empty()) g_run_directory = std::filesystem::current_path().string();
  return g_run_directory;
}

ScratchDirectory::ScratchDirectory(const std::string& name) {
  // Asked before the directory changes below: the first call fixes the answer for the whole
  // process.
  previous_ = run_directory();
  path_ = (std::filesystem::temp_directory_path() /
           ("glk-test-" + std::to_string(::getpid()) + "-" + name))
              .string();
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  // The directory is left before it is deleted; failures go to `ignored` instead of being thrown
  // from a destructor.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary);
  out << bytes;
}

void ScratchDirectory::copy_run_files() const {
  for (const char* name : {"EGAVGA.BGI", "TRIP.CHR", "LITT.CHR", "SANS.CHR", "GOTH.CHR", "SCRI.CHR",
                           "SIMP.CHR", "TSCR.CHR", "LCOM.CHR", "EURO.CHR"}) {
    // Throws if a file is missing or already there, so call this once per directory.
    std::filesystem::copy_file(previous_ + "/" + name, path_ + "/" + name);
  }
}

}  // namespace glk::testing
