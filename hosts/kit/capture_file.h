// A capture's file (a screenshot, a recording) that is never seen half-written: it is
// written under a temporary name in the folder it goes to, and takes its own name only
// once it is complete; what fails, or is left unfinished, is removed.
//
//   CaptureFile file(path);
//   if (file.stream() == nullptr) ...         // could not be made (errno says why)
//   fwrite(..., file.stream());
//   if (!file.commit()) ...                   // not complete: nothing is left (errno)
//
// A path that names something other than a regular file (/dev/stdout, a pipe) is written
// as it is: such a thing is never replaced.
#pragma once

#include <cstdio>
#include <string>

namespace glk {

class CaptureFile {
 public:
  explicit CaptureFile(const std::string& path);
  // Not committed: the temporary file goes.
  ~CaptureFile() { discard(); }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  // Where to write; null when the file could not be made.
  std::FILE* stream() const { return stream_; }
  // Writes out what is buffered, to the disk, and gives the file its name; false when any
  // of that failed, and then nothing is left. errno tells the first failure.
  bool commit();
  // Closes and removes what was written.
  void discard();

 private:
  std::string path_;
  std::string temporary_;  // empty when writing to `path_` itself
  std::FILE* stream_ = nullptr;
  int slot_ = -1;  // in the list of files a signal removes
};

// For a program that has no handlers of its own for SIGINT, SIGTERM and SIGHUP (the
// replay tool): on those signals the unfinished captures' files are removed, and then the
// signal takes its default course.
void remove_unfinished_captures_on_signals();

}  // namespace glk
