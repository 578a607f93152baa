// Shared by the fuzz targets: reading arguments from the fuzzer's bytes, a graphics
// library on the virtual host with its files in a directory of its own, and the check
// that drawing stepped through no more than the points it put on the screen.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "hosts/virtual/virtual_host.h"
#include "platform/draw.h"
#include "platform/driver_file.h"
#include "platform/machine.h"

namespace glk::fuzz {

// Takes bytes from the front; once they run out every read gives 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return size_ == 0; }
  std::uint8_t byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  int int16() { return static_cast<std::int16_t>(byte() | (byte() << 8)); }
  int int32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return static_cast<int>(v);
  }
  // A coordinate or radius: mostly about the screen, else anywhere in 16 or 32 bits, or
  // one of the values at the edges of the screen and of those ranges.
  int coordinate() {
    static constexpr int kEdges[] = {0,     -1,     639,   640,     479,     480,   -32768,
                                     32767, -32769, 32768, INT_MIN, INT_MAX, 65535, -65536};
    switch (byte() % 8) {
      case 0: return int16();
      case 1: return int32();
      case 2: return kEdges[byte() % std::size(kEdges)];
      default: return byte() * 3 - 64;
    }
  }
  std::string_view bytes(std::size_t max) {
    const std::size_t n = std::min<std::size_t>(max, size_);
    const std::string_view out(reinterpret_cast<const char*>(data_), n);
    data_ += n;
    size_ -= n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// A directory of this process's own under the temporary directory, holding the driver
// file; the library is opened with it as its path. It is removed when the process exits.
inline const std::string& library_directory() {
  // Never destroyed, so that the removal at exit can still read it.
  static const std::string* const dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    auto* path = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/glk-fuzz-XXXXXX");
    if (mkdtemp(path->data()) == nullptr) std::abort();
    const auto driver = encode_driver_file(DriverInfo{});
    std::ofstream(*path + "/EGAVGA.BGI", std::ios::binary)
        .write(reinterpret_cast<const char*>(driver.data()),
               static_cast<std::streamsize>(driver.size()));
    return path;
  }();
  static const bool removed_at_exit = std::atexit([] {
                                        std::error_code ignored;
                                        std::filesystem::remove_all(*dir, ignored);
                                      }) == 0;
  (void)removed_at_exit;
  return *dir;
}

inline void write_library_file(const std::string& name, std::string_view bytes) {
  std::ofstream(library_directory() + "/" + name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One program run's graphics library, opened on the library directory (or on `path`).
struct Library {
  explicit Library(const std::string& path = library_directory()) : path_(path) {
    if (!reopen()) std::abort();
  }
  bool reopen() {
    int driver = kDetect, mode = 0;
    graphics.initgraph(driver, mode, path_);
    return graphics.graphresult() == grOk;
  }
  VirtualHost host;
  Machine machine{host};
  Machine::Scope scope{machine};
  Graphics& graphics = machine.graphics;

 private:
  std::string path_;
};

// Stops the fuzzer when one drawing call stepped through more than `slack` points off the
// screen: drawing work must follow what lands on the screen, not how far a shape reaches.
template <class Draw>
void expect_bounded_work(Draw draw, std::uint64_t slack) {
  draw::reset_work();
  draw();
  const draw::Work work = draw::work();
  if (work.stepped > work.on_screen + slack) __builtin_trap();
}

}  // namespace glk::fuzz
