#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hosts/desktop/command_line.h"
#include "hosts/kit/data_directory.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

CommandLine parse(std::vector<std::string_view> args) { return parse_command_line(args); }

TEST(CommandLine, OptionsAndTheirErrors) {
  using A = CommandLine::Action;
  struct Case {
    std::vector<std::string_view> args;
    A action;
  };
  const Case cases[] = {
      {{}, A::run},
      {{"--help"}, A::help},
      {{"--fullscreen", "--help"}, A::help},
      {{"--version"}, A::version},
      {{"--bogus"}, A::error},
      {{"-x"}, A::error},
      {{"--window"}, A::error},
      {{"--window", "800"}, A::error},
      {{"--window", "0x600"}, A::error},
      {{"--window", "800x-1"}, A::error},
      {{"--window", "99999x600"}, A::error},
      {{"--window", "800x600x3"}, A::error},
      {{"--window", "800x600"}, A::run},
      {{"--window=1280x960"}, A::run},
      {{"--no-sound", "--no-graphics", "--terminal", "--fullscreen"}, A::run},
  };
  for (const Case& c : cases) {
    const CommandLine got = parse(c.args);
    std::string joined;
    for (auto a : c.args) joined += std::string(a) + " ";
    EXPECT_EQ(got.action, c.action) << joined;
    if (got.action == A::error) {
      EXPECT_FALSE(got.error.empty()) << joined;
      EXPECT_EQ(got.error.find('\n'), std::string::npos) << joined;  // one line
    }
  }
  const DesktopOptions o = parse({"--window", "800x600", "--no-sound", "--no-graphics"}).options;
  EXPECT_EQ(o.window_width, 800);
  EXPECT_EQ(o.window_height, 600);
  EXPECT_FALSE(o.sound);
  EXPECT_FALSE(o.graphics);
  EXPECT_EQ(parse({"--terminal"}).options.place, DesktopOptions::Place::terminal);
  EXPECT_TRUE(parse({"--fullscreen"}).options.fullscreen);
  const DesktopOptions defaults = parse({}).options;
  EXPECT_TRUE(defaults.sound);
  EXPECT_TRUE(defaults.graphics);
  EXPECT_EQ(defaults.place, DesktopOptions::Place::automatic);
}

TEST(CommandLine, HelpNamesTheKeysExitCodesAndFiles) {
  const std::string help = usage_text();
  for (const char* part : {"--fullscreen", "--window", "--no-sound", "--version", "Exit codes",
                           "255", "EGAVGA.BGI", "GOTH.CHR", "share/glimmerletterkite"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(version_text().rfind("glimmerletterkite ", 0), 0u);
}

TEST(DataDirectory, InstalledShareDirectoryElseBesideTheProgram) {
  testing::ScratchDirectory dir("data-dir");
  std::filesystem::create_directories(dir.path() + "/build/run");
  EXPECT_EQ(data_directory_for(dir.path() + "/build/run"), dir.path() + "/build/run");
  std::filesystem::create_directories(dir.path() + "/usr/bin");
  std::filesystem::create_directories(dir.path() + "/usr/share/glimmerletterkite");
  EXPECT_EQ(data_directory_for(dir.path() + "/usr/bin"),
            dir.path() + "/usr/share/glimmerletterkite");
}

}  // namespace
}  // namespace glk
