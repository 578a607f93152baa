// The clip recorder on its own: a clip takes its name only when complete, under a hidden
// name as well as unnamed (the file systems of USB sticks have no unnamed files), and a
// clip that fails or is left unfinished leaves nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "hosts/kit/capture_file.h"
#include "tools/clip_recorder.h"

namespace glk {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  return names;
}

class ClipRecorderTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("glk-clip-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    allow_unnamed_capture_files(GetParam());
  }
  void TearDown() override {
    allow_unnamed_capture_files(true);
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_P(ClipRecorderTest, ComesWholeUnderItsNameOrNotAtAll) {
  const std::vector<std::uint32_t> black(640 * 480, 0xFF000000), blue(640 * 480, 0xFF0000AA);
  const std::vector<std::int16_t> sound(48000, 1000);
  for (const char* name : {"a.mkv", "a.mp4", "a.webm"}) {
    SCOPED_TRACE(name);
    const std::string path = (folder_ / name).string();
    {
      ClipRecorder clip(path, *clip_container(name), 48000);
      ASSERT_TRUE(clip.ok()) << clip.error(Language::english);
      EXPECT_TRUE(clip.frame(0, black));
      EXPECT_TRUE(clip.sound(sound));
      EXPECT_TRUE(clip.frame(1000, blue));
      EXPECT_TRUE(names_in(folder_).size() <= 1u && !fs::exists(path)) << "seen before the end";
      EXPECT_TRUE(clip.finish(2000)) << clip.error(Language::english);
    }
    EXPECT_GT(fs::file_size(path), 0u);
    EXPECT_EQ(names_in(folder_), std::vector<std::string>{name});
    fs::remove(path);
    // Left unfinished, and finished without a picture: nothing stays.
    { ClipRecorder(path, *clip_container(name), 48000).frame(0, black); }
    {
      ClipRecorder clip(path, *clip_container(name), 48000);
      EXPECT_FALSE(clip.finish(1000));
      EXPECT_NE(clip.error(Language::english), "");
    }
    EXPECT_EQ(names_in(folder_), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(UnnamedAndHidden, ClipRecorderTest, ::testing::Bool());

}  // namespace
}  // namespace glk
