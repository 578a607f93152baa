// A capture's file (a screenshot, a recording) that is never seen half-written: it takes
// its own name only once it is complete, and what fails, or is left unfinished, is gone.
//
//   CaptureFile file(path);
//   if (file.stream() == nullptr) ...         // could not be made (errno says why)
//   fwrite(..., file.stream());
//   if (!file.commit()) ...                   // not complete: nothing is left (errno)
//
// Where the file system allows it (Linux, O_TMPFILE) the file is written without any name
// and linked into the folder when complete: a program killed in the middle, even by
// SIGKILL, leaves nothing. Elsewhere it is written under a hidden temporary name beside
// its own, ".NAME.glk-PID-XXXXXX", which carries the writer's process id: it is removed
// when the program exits or dies of a signal it can catch, and a file of a process that
// is gone is removed by `remove_abandoned_captures` at the next start.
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
  // Not committed: what was written goes.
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
  // Whether the file is being written without a name (nothing of it in the folder yet).
  bool unnamed() const { return unnamed_; }

 private:
  bool link_into_place();

  std::string path_;
  std::string temporary_;  // the hidden name being written, when it has one
  bool unnamed_ = false;
  std::FILE* stream_ = nullptr;
  int slot_ = -1;  // in the list of files removed at exit or on a signal
};

// Removes the unfinished capture files in `folder` whose writer is no longer running
// (".NAME.glk-PID-XXXXXX" of a process that is gone: killed, or its machine stopped);
// those of running processes stay. Gives how many were removed; a missing folder has none.
int remove_abandoned_captures(const std::string& folder);

// On SIGINT, SIGTERM, SIGHUP, SIGQUIT and the signals of a crash, where the program has
// left them to their default course (none it handles itself is touched), the unfinished
// captures' named files are removed, and then the signal takes that course. Such files
// are removed at exit() in any case.
void remove_unfinished_captures_on_signals();

// For tests: whether files may be written without a name where the system allows it (the
// default); false writes every capture under its hidden temporary name.
void allow_unnamed_capture_files(bool allow);

}  // namespace glk
