// Reading the library's files (driver and fonts) from the current directory. These are
// outside input: a file may be missing, a directory, a pipe, huge or anything else.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace glk {

enum class ReadStatus { ok, not_found, unreadable, too_big };

struct FileContents {
  ReadStatus status = ReadStatus::not_found;
  std::vector<unsigned char> bytes;
};

// Reads the regular file `path` if it holds at most `max_bytes`. Never blocks on a pipe or
// device and never reads more than `max_bytes` + 1 bytes.
FileContents read_small_file(const std::string& path, std::size_t max_bytes);

}  // namespace glk
