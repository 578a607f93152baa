#include "hosts/kit/capture_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace glk {
namespace {

#ifdef _WIN32
// Windows' names for the same calls: no descriptors leak into child processes there, a
// file is opened in binary mode, and a rename may replace a file only when asked to.
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
int sync_file(std::FILE* stream) { return ::_commit(::_fileno(stream)); }
int rename_over(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) ? 0 : (errno = EACCES, -1);
}
#else
constexpr int kOpenFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
int sync_file(std::FILE* stream) { return ::fsync(::fileno(stream)); }
int rename_over(const char* from, const char* to) { return std::rename(from, to); }
#endif

// The temporary files being written, for a signal handler to remove: fixed slots of
// plain characters, since a handler may not touch the heap.
constexpr int kSlots = 16;
constexpr std::size_t kPathRoom = 4096;
struct Slot {
  std::atomic<int> state{0};  // 0: free, 1: taken, 2: holds a path
  char path[kPathRoom];
};
Slot g_slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

int take_slot(const std::string& path) {
  if (path.size() >= kPathRoom) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (g_slots[i].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
      g_slots[i].state = 2;
      return i;
    }
  }
  return -1;  // more captures at once than slots: only a signal misses this one
}

void free_slot(int& slot) {
  if (slot >= 0) g_slots[slot].state = 0;
  slot = -1;
}

// Removes the files being written (unlink(2) is safe in a handler), then dies of the
// signal as if nothing had caught it.
void on_end_signal(int sig) {
  for (Slot& slot : g_slots) {
    if (slot.state.load() == 2) unlink(slot.path);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// "FOLDER/.NAME.XXXXXX": hidden, beside the file it becomes, so that the rename never
// crosses file systems.
std::string temporary_name(const std::string& path, unsigned attempt) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\");
#else
  const std::size_t slash = path.rfind('/');
#endif
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto mix = static_cast<unsigned long>(::getpid()) * 2654435761u ^
                   static_cast<unsigned long>(std::time(nullptr)) ^ (attempt * 40503u);
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%06lx", mix & 0xFFFFFF);
  return folder + "." + name + suffix;
}

}  // namespace

CaptureFile::CaptureFile(const std::string& path) : path_(path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    // Not a file of its own to replace (a device, a pipe; a folder fails here).
    stream_ = std::fopen(path.c_str(), "wb");
    return;
  }
  static std::atomic<unsigned> attempts{0};
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = temporary_name(path, attempts++);
    const int fd = ::open(name.c_str(), kOpenFlags, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return;
    }
    slot_ = take_slot(name);
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
      const int saved = errno;
      ::close(fd);
      ::unlink(name.c_str());
      free_slot(slot_);
      errno = saved;
      return;
    }
    temporary_ = std::move(name);
    return;
  }
  errno = EEXIST;
}

bool CaptureFile::commit() {
  if (stream_ == nullptr) return false;
  std::FILE* stream = stream_;
  stream_ = nullptr;
  if (temporary_.empty()) return std::fclose(stream) == 0;
  // A full disk shows at the flush, or only at the sync.
  bool written = std::fflush(stream) == 0 && sync_file(stream) == 0;
  int saved = errno;
  if (std::fclose(stream) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (written && rename_over(temporary_.c_str(), path_.c_str()) == 0) {
    temporary_.clear();
    free_slot(slot_);
    return true;
  }
  if (written) saved = errno;
  ::unlink(temporary_.c_str());
  temporary_.clear();
  free_slot(slot_);
  errno = saved;
  return false;
}

void CaptureFile::discard() {
  if (stream_ == nullptr) return;
  const int saved = errno;
  std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  free_slot(slot_);
  errno = saved;
}

void remove_unfinished_captures_on_signals() {
#ifdef _WIN32
  for (int sig : {SIGINT, SIGTERM}) std::signal(sig, on_end_signal);
#else
  struct sigaction end {};
  end.sa_handler = on_end_signal;
  sigemptyset(&end.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &end, nullptr);
#endif
}

}  // namespace glk
