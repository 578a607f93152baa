#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>

namespace glk {
namespace {

#ifdef _WIN32
// Binary: the C library would otherwise turn CR LF into LF and stop at a Ctrl+Z byte.
constexpr int kOpenFlags = O_RDONLY | O_BINARY;
using ReadCount = unsigned int;
#else
// O_NONBLOCK: opening a FIFO must not wait for a writer.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
using ReadCount = std::size_t;
#endif

}  // namespace

FileContents read_small_file(const std::string& path, std::size_t max_bytes) {
  FileContents result;
  const int fd = ::open(path.c_str(), kOpenFlags);
  if (fd < 0) {
    result.status =
        (errno == ENOENT || errno == ENOTDIR) ? ReadStatus::not_found : ReadStatus::unreadable;
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    result.status = ReadStatus::unreadable;
    return result;
  }
  if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
    ::close(fd);
    result.status = ReadStatus::too_big;
    return result;
  }
  // The file may grow while it is read: read one byte past the limit to notice.
  result.bytes.resize(max_bytes + 1);
  std::size_t filled = 0;
  while (filled < result.bytes.size()) {
    const auto got = ::read(fd, result.bytes.data() + filled,
                            static_cast<ReadCount>(result.bytes.size() - filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      result.bytes.clear();
      result.status = ReadStatus::unreadable;
      return result;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (filled > max_bytes) {
    result.bytes.clear();
    result.status = ReadStatus::too_big;
    return result;
  }
  result.bytes.resize(filled);
  result.status = ReadStatus::ok;
  return result;
}

}  // namespace glk
