// Captures are complete or absent: a disk that fills, a failed write or a signal that ends
// the program leave neither an empty nor a cut-short file, and never spoil the file that
// was there before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "hosts/kit/capture_file.h"
#include "hosts/kit/gif_recorder.h"
#include "hosts/kit/png_write.h"
#include "hosts/kit/screenshot.h"

namespace glk {
namespace {

// An empty folder of the test's own, removed with all in it at the end.
class Folder {
 public:
  explicit Folder(const std::string& name)
      : path_((std::filesystem::temp_directory_path() /
               ("glk-capture-file-" + std::to_string(::getpid()) + "-" + name))
                  .string()) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      out.push_back(entry.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::uint32_t> noise(int w, int h, unsigned seed) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * h);
  std::mt19937 random(seed);
  for (auto& p : out) p = 0xFF000000u | (random() % 16) * 0x0F0F0Fu;  // 16 colours
  return out;
}

// While it lives, no file of this process grows past `bytes`: a disk that fills up. The
// signal such a write raises is ignored, so the write fails as on a full disk.
class DiskFillsAt {
 public:
  explicit DiskFillsAt(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~DiskFillsAt() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_handler_;
};

// Each way of capturing, writing a 640x480 picture of noise to `path`.
struct Writer {
  const char* name;
  std::function<bool(const std::string&)> write;
};
const Writer kWriters[] = {
    {"png", [](const std::string& path) { return write_png(path, 640, 480, noise(640, 480, 1)); }},
    {"screenshot of the text screen",
     [](const std::string& path) { return write_screenshot(path, noise(720, 400, 2), 720, 400); }},
    {"gif",
     [](const std::string& path) {
       GifRecorder rec(path);
       rec.frame(0, noise(640, 480, 3), 640, 480);
       rec.frame(1000, noise(640, 480, 4), 640, 480);
       return rec.finish(2000);
     }},
    {"gif never finished",
     [](const std::string& path) {
       GifRecorder rec(path);
       rec.frame(0, noise(640, 480, 5), 640, 480);
       rec.frame(1000, noise(640, 480, 6), 640, 480);
       rec.frame(2000, noise(640, 480, 7), 640, 480);
       return rec.ok();
     }},
};

TEST(CaptureFile, AFullDiskLeavesNoFileAndTheOldOneAsItWas) {
  for (const Writer& w : kWriters) {
    SCOPED_TRACE(w.name);
    Folder folder("full");
    const std::string fresh = folder.path() + "/fresh";
    const std::string taken = folder.path() + "/taken";
    std::ofstream(taken) << "the capture from before";
    {
      const DiskFillsAt full(20000);
      EXPECT_FALSE(w.write(fresh));
      EXPECT_FALSE(w.write(taken));
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"taken"});
    EXPECT_TRUE(contents(taken) == "the capture from before") << "the old capture was spoilt";
    // With room the same captures are written in full, under their own names only.
    EXPECT_TRUE(w.write(fresh));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"fresh", "taken"}));
    EXPECT_GT(std::filesystem::file_size(fresh), 20000u);
  }
}

TEST(CaptureFile, NothingButTheFinishedFileIsSeenUnderItsName) {
  Folder folder("unfinished");
  const std::string path = folder.path() + "/shot.png";
  CaptureFile file(path);
  ASSERT_NE(file.stream(), nullptr);
  std::fputs("half a picture", file.stream());
  std::fflush(file.stream());
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(folder.names(), std::vector<std::string>{"shot.png"});
  EXPECT_EQ(contents(path), "half a picture");
  {
    CaptureFile dropped(folder.path() + "/dropped.png");
    std::fputs("never finished", dropped.stream());
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"shot.png"});
}

TEST(CaptureFile, ARecordingEndedBySignalLeavesNoFile) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    Folder folder("signal");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      remove_unfinished_captures_on_signals();
      GifRecorder rec(folder.path() + "/recording.gif");
      rec.frame(0, noise(640, 480, 8), 640, 480);
      rec.frame(1000, noise(640, 480, 9), 640, 480);
      raise(sig);
      _exit(0);  // not reached: the signal ends the program
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace glk
