// Captures are complete or absent: a disk that fills, a failed write, a signal that ends
// the program or a SIGKILL leave neither an empty nor a cut-short file, and never spoil the
// file that was there before; both where files are written unnamed and where they have a
// hidden name while they are written.
#include <fcntl.h>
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

// Whether this system writes files in `folder` unnamed (O_TMPFILE).
bool system_has_unnamed_files(const std::string& folder) {
#ifdef O_TMPFILE
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
#else
  (void)folder;
  return false;
#endif
}

// The two ways of writing a capture: unnamed where the system has that, and under a
// hidden name (what file systems without unnamed files and Windows get).
struct Mode {
  const char* name;
  bool unnamed;
};
constexpr Mode kModes[] = {{"unnamed where possible", true}, {"named while written", false}};

// Sets the mode while it lives.
class InMode {
 public:
  explicit InMode(const Mode& mode) { allow_unnamed_capture_files(mode.unnamed); }
  ~InMode() { allow_unnamed_capture_files(true); }
};

// A process id that no process has: a child's, once it has ended.
pid_t dead_pid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(CaptureFile, AFullDiskLeavesNoFileAndTheOldOneAsItWas) {
  for (const Mode& mode : kModes) {
    const InMode in_mode(mode);
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(std::string(mode.name) + ", " + w.name);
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
}

TEST(CaptureFile, NothingButTheFinishedFileIsSeenUnderItsName) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    const InMode in_mode(mode);
    Folder folder("unfinished");
    const bool unnamed = mode.unnamed && system_has_unnamed_files(folder.path());
    const std::string path = folder.path() + "/shot.png";
    std::ofstream(path) << "the shot from before";
    CaptureFile file(path);
    ASSERT_NE(file.stream(), nullptr);
    EXPECT_EQ(file.unnamed(), unnamed);
    std::fputs("half a picture", file.stream());
    std::fflush(file.stream());
    EXPECT_EQ(contents(path), "the shot from before");
    // Unnamed, nothing of it is in the folder; named, one hidden file naming this process.
    const std::vector<std::string> writing = folder.names();
    if (unnamed) {
      EXPECT_EQ(writing, std::vector<std::string>{"shot.png"});
    } else {
      ASSERT_EQ(writing.size(), 2u);
      EXPECT_EQ(writing[0].rfind(".shot.png.glk-" + std::to_string(::getpid()) + "-", 0), 0u)
          << writing[0];
    }
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"shot.png"});
    EXPECT_EQ(contents(path), "half a picture");
    {
      CaptureFile dropped(folder.path() + "/dropped.png");
      std::fputs("never finished", dropped.stream());
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"shot.png"});
  }
}

// A recording cut off by SIGKILL, which nothing can catch: unnamed, no file is ever in the
// folder; named, its hidden file stays while its writer runs, and the next start removes
// it once the writer is gone.
TEST(CaptureFile, ARecordingKilledLeavesNoFileAfterTheNextStart) {
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.name);
    Folder folder("killed");
    const bool unnamed = mode.unnamed && system_has_unnamed_files(folder.path());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      allow_unnamed_capture_files(mode.unnamed);
      GifRecorder rec(folder.path() + "/recording.gif");
      for (int i = 0; i < 4; ++i) rec.frame(i * 1000, noise(640, 480, 20 + i), 640, 480);
      std::fflush(nullptr);
      const char byte = rec.ok() ? 'y' : 'n';
      (void)!write(ready[1], &byte, 1);
      for (;;) pause();  // in the middle of the recording, until killed
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(byte, 'y');
    const std::vector<std::string> writing = folder.names();
    EXPECT_EQ(writing.size(), unnamed ? 0u : 1u);
    EXPECT_EQ(remove_abandoned_captures(folder.path()), 0) << "a running recording's file went";
    EXPECT_EQ(folder.names(), writing);
    kill(child, SIGKILL);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    EXPECT_EQ(folder.names(), writing);
    EXPECT_EQ(remove_abandoned_captures(folder.path()), unnamed ? 0 : 1);
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
  }
}

// Only the hidden files of captures whose writer is gone are removed at a start: names that
// merely look alike, and files of running processes, stay.
TEST(CaptureFile, OnlyTheFilesOfWritersGoneAreRemovedAtAStart) {
  Folder folder("stale");
  const std::string dead = std::to_string(dead_pid());
  const std::string alive = std::to_string(::getppid());
  const std::string own = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {".shot.png.glk-" + dead + "-0a1b2c", true},
      {".glimmerletterkite-2026.gif.glk-" + dead + "-ffffff", true},
      {".shot.png.glk-" + alive + "-0a1b2c", false},
      {".shot.png.glk-" + own + "-0a1b2c", false},
      {"shot.png.glk-" + dead + "-0a1b2c", false},    // not hidden
      {".shot.png.glk-" + dead + "-0a1b2", false},    // five digits
      {".shot.png.glk-" + dead + "-0A1B2C", false},   // not as written
      {".shot.png.glk-" + dead + "x-0a1b2c", false},  // no process id
      {".shot.png.glk--0a1b2c", false},               // none at all
      {".shot.png.glk-" + dead + "-0a1b2c~", false},  // more after it
      {".shot.png." + dead + "-0a1b2c", false},       // no mark
      {".shot.png.glk-99999999999-0a1b2c", false},    // out of range
  };
  for (const Case& c : cases) std::ofstream(folder.path() + "/" + c.name) << "x";
  // A folder of such a name is no capture.
  std::filesystem::create_directory(folder.path() + "/.dir.glk-" + dead + "-0a1b2c");
  int expected = 0;
  for (const Case& c : cases) expected += c.removed ? 1 : 0;
  EXPECT_EQ(remove_abandoned_captures(folder.path()), expected);
  for (const Case& c : cases) {
    EXPECT_EQ(std::filesystem::exists(folder.path() + "/" + c.name), !c.removed) << c.name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/.dir.glk-" + dead + "-0a1b2c"));
  EXPECT_EQ(remove_abandoned_captures(folder.path() + "/missing"), 0);
  EXPECT_EQ(remove_abandoned_captures(""), 0);
}

TEST(CaptureFile, ARecordingEndedBySignalLeavesNoFile) {
  for (const auto& [mode, sig] : {std::pair{kModes[0], SIGINT},
                                  {kModes[1], SIGINT},
                                  {kModes[1], SIGTERM},
                                  {kModes[1], SIGHUP},
                                  {kModes[1], SIGQUIT},
                                  {kModes[1], SIGABRT}}) {
    SCOPED_TRACE(std::string(mode.name) + ", signal " + std::to_string(sig));
    Folder folder("signal");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      allow_unnamed_capture_files(mode.unnamed);
      for (int s : {SIGQUIT, SIGABRT}) signal(s, SIG_DFL);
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

// A recording still running at exit(), which no destructor ends (a global holds it, so
// that the leak checker sees it held).
GifRecorder* g_running_at_exit = nullptr;

// A named capture unfinished when the program calls exit() goes too.
TEST(CaptureFile, ARecordingUnfinishedAtExitLeavesNoFile) {
  Folder folder("exit");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    allow_unnamed_capture_files(false);
    g_running_at_exit = new GifRecorder(folder.path() + "/recording.gif");
    g_running_at_exit->frame(0, noise(640, 480, 10), 640, 480);
    std::exit(g_running_at_exit->ok() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace glk
