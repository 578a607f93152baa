/*
 * Checks where captured pictures go and what they are called, using real files in scratch
 * directories. The folder comes from the desktop's user-dirs.dirs, then from the environment, then
 * from Pictures under the home directory. A subfolder is then made in it, and file names are
 * formed from the time and from what is already there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hosts/kit/pictures_folder.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

TEST(PicturesFolder, FromTheDesktopsUserDirsElseHomePictures) {
  testing::ScratchDirectory dir("pictures-folder");
  const std::string home = dir.path();
  std::filesystem::create_directories(home + "/.config");
  struct Case {
    const char* user_dirs;  // nullptr: no file
    std::string folder;
  };
  // An entry counts only if it is quoted and gives an absolute path or one under $HOME, which
  // stands for the `home` argument. Anything else falls back to Pictures.
  const Case cases[] = {
      {nullptr, home + "/Pictures"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
      {"# comment\nXDG_PICTURES_DIR=\"/srv/pictures\"\n", "/srv/pictures"},
      {"XDG_PICTURES_DIR=\"relative/path\"\n", home + "/Pictures"},
      {"XDG_PICTURES_DIR=$HOME/unquoted\n", home + "/Pictures"},
  };
  for (const Case& c : cases) {
    // Takes away the file of the case before, so that a nullptr case really runs without one.
    std::filesystem::remove(home + "/.config/user-dirs.dirs");
    if (c.user_dirs != nullptr) dir.write(".config/user-dirs.dirs", c.user_dirs);
    EXPECT_EQ(pictures_folder(home.c_str(), nullptr, nullptr), c.folder)
        << (c.user_dirs ? c.user_dirs : "none");
  }
  // XDG_PICTURES_DIR in the environment, where user-dirs.dirs names no folder.
  struct EnvCase {
    const char* user_dirs;  // nullptr: no file
    const char* environment;
    std::string folder;
  };
  // The file wins over the environment where both name a folder. An empty or relative value in the
  // environment is passed over like a bad entry in the file.
  const EnvCase env_cases[] = {
      {nullptr, "/srv/shots", "/srv/shots"},
      {nullptr, "$HOME/Shots", home + "/Shots"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", "/srv/shots", "/srv/shots"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/srv/shots", home + "/Bilder"},
      {nullptr, "", home + "/Pictures"},
      {nullptr, "relative", home + "/Pictures"},
  };
  for (const EnvCase& c : env_cases) {
    std::filesystem::remove(home + "/.config/user-dirs.dirs");
    if (c.user_dirs != nullptr) dir.write(".config/user-dirs.dirs", c.user_dirs);
    EXPECT_EQ(pictures_folder(home.c_str(), nullptr, c.environment), c.folder)
        << (c.user_dirs ? c.user_dirs : "none") << " / " << c.environment;
  }
  // The last case may have left a file, and an entry in it would win over the variable tested
  // next.
  std::filesystem::remove(home + "/.config/user-dirs.dirs");
  ::setenv("XDG_PICTURES_DIR", "/srv/from-environment", 1);
  // With the third argument left out, the variable is read from the process itself. It is unset
  // right after, so that the calls below do not see it.
  EXPECT_EQ(pictures_folder(home.c_str(), nullptr), "/srv/from-environment");
  ::unsetenv("XDG_PICTURES_DIR");
  // XDG_CONFIG_HOME names where user-dirs.dirs is; without a home there is no folder.
  std::filesystem::create_directories(home + "/elsewhere");
  dir.write("elsewhere/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
  // $HOME in the file still means the home directory, not the directory the file was found in.
  EXPECT_EQ(pictures_folder(home.c_str(), (home + "/elsewhere").c_str(), nullptr), home + "/Fotos");
  EXPECT_EQ(pictures_folder(nullptr, nullptr), "");
  EXPECT_EQ(pictures_folder("relative", nullptr), "");
}

TEST(PicturesFolder, CaptureNamesByTimeAndNeverReplaceAFile) {
  testing::ScratchDirectory dir("capture-names");
  const std::string folder = capture_folder(dir.path() + "/Pictures");
  ASSERT_EQ(folder, dir.path() + "/Pictures/Glimmerletterkite");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // One fixed moment for both calls, so the names can differ only because the first is taken.
  const std::time_t when = 1798000000;
  const std::string first = capture_file_name(folder, when, ".png");
  EXPECT_NE(first.find("/glimmerletterkite-20"), std::string::npos);
  EXPECT_EQ(first.substr(first.size() - 4), ".png");
  // Puts a file under the first name. The second call must then find it and choose another.
  dir.write("Pictures/Glimmerletterkite/" + std::filesystem::path(first).filename().string(), "x");
  const std::string second = capture_file_name(folder, when, ".png");
  // The counter starts at 2 and goes before the extension, which is the four characters cut off
  // here.
  EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-2.png");
  // An empty folder stays empty, so the "" that pictures_folder gives without a home passes
  // through and does not turn into a path at the root.
  EXPECT_EQ(capture_folder(""), "");
}

}  // namespace
}  // namespace glk
