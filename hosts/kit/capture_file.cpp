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
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

// Unnamed files that can be linked into a folder later: Linux's O_TMPFILE (the web page's
// and Windows' file systems have none).
#if defined(__linux__) && defined(O_TMPFILE)
#define GLK_UNNAMED_FILES 1
#else
#define GLK_UNNAMED_FILES 0
#endif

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

std::atomic<bool> g_allow_unnamed{true};

// The named temporary files being written, for exit and a signal handler to remove: fixed
// slots of plain characters, since a handler may not touch the heap.
constexpr int kSlots = 16;
constexpr std::size_t kPathRoom = 4096;
struct Slot {
  std::atomic<int> state{0};  // 0: free, 1: taken, 2: holds a path
  char path[kPathRoom];
};
Slot g_slots[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

// unlink(2) is safe in a signal handler.
void remove_named_files() {
  for (Slot& slot : g_slots) {
    if (slot.state.load() == 2) ::unlink(slot.path);
  }
}

int take_slot(const std::string& path) {
  // However the program ends through exit(), what is unfinished goes.
  static const bool at_exit = std::atexit(remove_named_files) == 0;
  (void)at_exit;
  if (path.size() >= kPathRoom) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (g_slots[i].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
      g_slots[i].state = 2;
      return i;
    }
  }
  return -1;  // more captures at once than slots: the next start removes this one
}

void free_slot(int& slot) {
  if (slot >= 0) g_slots[slot].state = 0;
  slot = -1;
}

// Removes the files being written, then dies of the signal as if nothing had caught it.
void on_end_signal(int sig) {
  remove_named_files();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

long own_pid() { return static_cast<long>(::getpid()); }

// The folder part of `path` (with its last separator; empty for none) and the name.
std::pair<std::string, std::string> split_path(const std::string& path) {
#ifdef _WIN32
  const std::size_t slash = path.find_last_of("/\\");
#else
  const std::size_t slash = path.rfind('/');
#endif
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

constexpr std::string_view kMark = ".glk-";

// "FOLDER/.NAME.glk-PID-XXXXXX": hidden, beside the file it becomes, so that the rename
// never crosses file systems, and naming its writer, so that a later start can tell
// whether that writer still runs. A very long NAME is cut, to stay a name the file
// system takes.
std::string temporary_name(const std::string& path, unsigned attempt) {
  auto [folder, name] = split_path(path);
  if (name.size() > 200) name.resize(200);
  const auto mix = static_cast<unsigned long>(own_pid()) * 2654435761u ^
                   static_cast<unsigned long>(std::time(nullptr)) ^ (attempt * 40503u);
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, "%.*s%ld-%06lx", static_cast<int>(kMark.size()),
                kMark.data(), own_pid(), mix & 0xFFFFFF);
  return folder + "." + name + suffix;
}

// The writer's process id of a name temporary_name() makes; 0 for any other name.
long writer_of(std::string_view name) {
  const std::size_t mark = name.rfind(kMark);
  if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark == 0) return 0;
  std::string_view rest = name.substr(mark + kMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 10 || rest.size() - dash - 1 != 6) {
    return 0;
  }
  long pid = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  for (char c : rest.substr(dash + 1)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
  }
  return pid;
}

// Whether no process `pid` runs any more. When that cannot be told, it runs.
bool process_gone(long pid) {
  if (pid <= 0 || pid > 0x7FFFFFFF) return false;
#if defined(_WIN32)
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool gone = GetExitCodeProcess(process, &code) != 0 && code != STILL_ACTIVE;
  CloseHandle(process);
  return gone;
#elif defined(__EMSCRIPTEN__)
  return false;
#else
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#endif
}

}  // namespace

CaptureFile::CaptureFile(const std::string& path) : path_(path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    // Not a file of its own to replace (a device, a pipe; a folder fails here).
    stream_ = std::fopen(path.c_str(), "wb");
    return;
  }
#if GLK_UNNAMED_FILES
  // The link at the end goes through /proc (linking by the descriptor alone needs a
  // privilege); without it the file gets a name from the start.
  if (g_allow_unnamed && ::access("/proc/self/fd", X_OK) == 0) {
    const std::string folder = split_path(path).first;
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      stream_ = ::fdopen(fd, "wb");
      if (stream_ == nullptr) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return;
      }
      unnamed_ = true;
      return;
    }
    // This file system (or kernel) has no unnamed files: a named one, then.
  }
#endif
  static std::atomic<unsigned> attempts{0};
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = temporary_name(path, attempts++);
    slot_ = take_slot(name);
    const int fd = ::open(name.c_str(), kOpenFlags, 0666);
    if (fd < 0) {
      const int saved = errno;
      free_slot(slot_);
      errno = saved;
      if (errno == EEXIST) continue;
      return;
    }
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

// Gives the unnamed file its name. A file of that name is replaced at once: the finished
// file is linked under a temporary name first and renamed over it.
bool CaptureFile::link_into_place() {
#if GLK_UNNAMED_FILES
  const int fd = ::fileno(stream_);
  char proc[48];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  const auto link_as = [&](const char* name) {
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) return true;
    const int first = errno;
    if (::linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return true;
    errno = first;
    return false;
  };
  if (link_as(path_.c_str())) return true;
  if (errno != EEXIST) return false;
  static std::atomic<unsigned> attempts{0};
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = temporary_name(path_, attempts++);
    slot_ = take_slot(name);
    if (link_as(name.c_str())) {
      const bool renamed = rename_over(name.c_str(), path_.c_str()) == 0;
      const int saved = errno;
      if (!renamed) ::unlink(name.c_str());
      free_slot(slot_);
      errno = saved;
      return renamed;
    }
    const int saved = errno;
    free_slot(slot_);
    errno = saved;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
#else
  errno = ENOSYS;
#endif
  return false;
}

bool CaptureFile::commit() {
  if (stream_ == nullptr) return false;
  if (temporary_.empty() && !unnamed_) {
    std::FILE* stream = stream_;
    stream_ = nullptr;
    return std::fclose(stream) == 0;
  }
  // A full disk shows at the flush, or only at the sync.
  bool written = std::fflush(stream_) == 0 && sync_file(stream_) == 0;
  int saved = errno;
  if (unnamed_) {
    // Once synced, the file is whole on the disk; it is linked while still open.
    const bool placed = written && link_into_place();
    if (written && !placed) saved = errno;
    std::fclose(stream_);
    stream_ = nullptr;
    unnamed_ = false;
    errno = saved;
    return placed;
  }
  if (std::fclose(stream_) != 0 && written) {
    written = false;
    saved = errno;
  }
  stream_ = nullptr;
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
  // An unnamed file goes with its descriptor.
  std::fclose(stream_);
  stream_ = nullptr;
  unnamed_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  free_slot(slot_);
  errno = saved;
}

int remove_abandoned_captures(const std::string& folder) {
  if (folder.empty()) return 0;
  std::error_code error;
  std::vector<std::filesystem::path> abandoned;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path& path = it->path();
    const long pid = writer_of(path.filename().string());
    if (pid == 0 || pid == own_pid()) continue;
    std::error_code status_error;
    if (!std::filesystem::is_regular_file(it->symlink_status(status_error))) continue;
    if (process_gone(pid)) abandoned.push_back(path);
  }
  int removed = 0;
  for (const std::filesystem::path& path : abandoned) {
    if (std::filesystem::remove(path, error)) ++removed;
  }
  return removed;
}

void remove_unfinished_captures_on_signals() {
#ifdef _WIN32
  for (int sig : {SIGINT, SIGTERM, SIGABRT, SIGSEGV, SIGFPE, SIGILL}) {
    const auto before = std::signal(sig, on_end_signal);
    if (before != SIG_DFL && before != SIG_ERR) std::signal(sig, before);
  }
#else
  struct sigaction end {};
  end.sa_handler = on_end_signal;
  sigemptyset(&end.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction before {};
    if (sigaction(sig, nullptr, &before) != 0) continue;
    if ((before.sa_flags & SA_SIGINFO) != 0 || before.sa_handler != SIG_DFL) continue;
    sigaction(sig, &end, nullptr);
  }
#endif
}

void allow_unnamed_capture_files(bool allow) { g_allow_unnamed = allow; }

}  // namespace glk
