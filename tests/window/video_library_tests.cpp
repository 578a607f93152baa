/*
 * Loads the video module from real files and checks the message for each one that is refused, the
 * functions of the one that works, and the path where it is looked for. Every test has a new
 * folder under /tmp, removed when it ends, so a file that a test has not made there is sure to be
 * absent. The loading test also needs a working module at GLK_VIDEO_MODULE.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "hosts/window/video_library.h"

namespace glk {
namespace {

namespace fs = std::filesystem;

class VideoLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp puts the folder's real name in place of the six X's.
    char pattern[] = "/tmp/glk-video-library-XXXXXX";
    // A failed ASSERT in SetUp keeps the test's body from running without its folder.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// What the window says when the module cannot be used: the file and why, never a crash.
TEST_F(VideoLibrary, AModuleThatCannotBeUsedIsToldWithItsReason) {
  // The stream is a temporary, so the file is written and closed by the end of this statement.
  std::ofstream(dir_ / "not-a-module.so") << "not a shared object\n";
  fs::create_directory(dir_ / "a-folder.so");
  struct Case {
    std::string path;
    std::string reason;  // a part of the line
  };
  // The first file was never made, hence ENOENT. For the text file only its name is asked for, so
  // the wording of the reason is left open.
  const Case cases[] = {
      {(dir_ / "glimmerletterkite-video.so").string(), system_reason(ENOENT, Language::english)},
      {(dir_ / "not-a-module.so").string(), "not-a-module.so"},
      {(dir_ / "a-folder.so").string(), system_reason(EISDIR, Language::english)},
      // Never looked for on a search path or in the current directory.
      {"glimmerletterkite-video.so", system_reason(EINVAL, Language::english)},
      {GLK_OTHER_VIDEO_MODULE, "not the video module of this version of the program"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(load_video_module(c.path, Language::english, error), nullptr) << c.path;
    EXPECT_NE(error.find("video recording is not available: cannot load " + c.path + ": "),
              std::string::npos)
        << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  // The same kind of failure, with the language argument choosing the words.
  load_video_module((dir_ / "nothing.so").string(), Language::russian, error);
  EXPECT_NE(error.find("Запись видео недоступна"), std::string::npos) << error;
}

TEST_F(VideoLibrary, TheModuleLoadsAndTellsWhatFails) {
  std::string error;
  const VideoFunctions* video = load_video_module(GLK_VIDEO_MODULE, Language::english, error);
  ASSERT_NE(video, nullptr) << error;
  // Loading again gives the same table of functions, not a second one.
  EXPECT_EQ(load_video_module(GLK_VIDEO_MODULE, Language::english, error), video);
  // A descriptor that is not open: the clip fails with the system's reason.
  glk_video* clip = video->open(-1, GLK_VIDEO_MP4, 48000);
  // Opening on a bad descriptor still returns a clip, which carries the error until failure() is
  // asked for it.
  ASSERT_NE(clip, nullptr);
  int error_number = 0;
  // Filled beforehand, so that a `missing` left untouched would not pass for an empty one.
  char missing[64] = "x", reason[64] = "x";
  EXPECT_EQ(video->failure(clip, &error_number, missing, reason, sizeof reason), 1);
  EXPECT_EQ(error_number, EBADF);
  EXPECT_STREQ(missing, "");
  // Static, as a whole picture of four-byte pixels is large for the stack.
  static const std::uint32_t black[GLK_VIDEO_WIDTH * GLK_VIDEO_HEIGHT] = {};
  // A failed clip can still be called: frame and finish return 0, and it is closed like any other.
  EXPECT_EQ(video->frame(clip, 0, black), 0);
  EXPECT_EQ(video->finish(clip, 100), 0);
  video->close(clip);
}

TEST_F(VideoLibrary, IsLookedForWhereTheProgramIs) {
  fs::create_directories(dir_ / "usr" / "bin");
  fs::create_directories(dir_ / "build");
  const std::string build = (dir_ / "build").string();
  // No module file is made in this test, so the path follows from the folders alone: next to the
  // program here, under usr once the program is in usr/bin and the share folder exists.
  EXPECT_EQ(video_module_path_for(build), build + "/glimmerletterkite-video.so");
  fs::create_directories(dir_ / "usr" / "share" / "glimmerletterkite");
  EXPECT_EQ(video_module_path_for((dir_ / "usr" / "bin").string()),
            (dir_ / "usr" / GLK_VIDEO_MODULE_DIR / "glimmerletterkite-video.so").string());
}

}  // namespace
}  // namespace glk
