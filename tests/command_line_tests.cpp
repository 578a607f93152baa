/*
 * Checks how command line words turn into an action, options or a one-line error, how the locale
 * variables pick English or Russian, and where the data directory is looked for. Most tests walk a
 * table of cases and put the failing row into the message. The translation tests ask for the same
 * text in both languages and compare the parts that must agree: option names, file names, blanks
 * and quoted values. They tell the languages apart by looking for Cyrillic bytes, so the wording
 * itself can change without breaking them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "hosts/desktop/command_line.h"
#include "hosts/kit/data_directory.h"
#include "hosts/kit/messages.h"
#include "tests/support/run_helpers.h"

namespace glk {
namespace {

// Takes the vector by value so that a test can write the words as a braced list. The words start
// at the first option, without the program's name, and the language is left at its default.
CommandLine parse(std::vector<std::string_view> args) { return parse_command_line(args); }

TEST(CommandLine, OptionsAndTheirErrors) {
  using A = CommandLine::Action;
  struct Case {
    std::vector<std::string_view> args;
    A action;
  };
  // The size may follow as the next word or after an equals sign. It must be two numbers joined by
  // one x and nothing more: 800 lacks a height, 800x600x3 has a part too many, and 0x600, 800x-1
  // and 99999x600 are out of range. Help wins even when another valid option stands before it.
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
  EXPECT_EQ(parse({"--terminal"}).options.host, "terminal");
  // Giving a window size also chooses the window host, so one option sets three fields: width,
  // height and host.
  EXPECT_EQ(parse({"--window", "800x600"}).options.host, "window");
  EXPECT_TRUE(parse({"--fullscreen"}).options.fullscreen);
  const DesktopOptions defaults = parse({}).options;
  EXPECT_TRUE(defaults.sound);
  EXPECT_TRUE(defaults.graphics);
  EXPECT_EQ(defaults.host, "");
}

TEST(CommandLine, HelpNamesTheKeysExitCodesAndFiles) {
  const std::string help = usage_text();
  for (const char* part : {"--fullscreen", "--window", "--no-sound", "--version", "Exit codes",
                           "255", "EGAVGA.BGI", "GOTH.CHR", "share/glimmerletterkite"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  // Searching backwards from position 0 can match only at the very start, so the result is 0 for a
  // text that begins with the name and npos for one that has it further on.
  EXPECT_EQ(version_text().rfind("glimmerletterkite ", 0), 0u);
}

TEST(Messages, LanguageFromTheLocaleVariables) {
  using L = Language;
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    L language;
  };
  // LC_ALL outranks LC_MESSAGES, which outranks LANG, and an empty variable passes the choice on.
  // The first one that is set decides even when it is not Russian: LC_ALL=C with LANG=ru_RU.UTF-8
  // gives English. The language code must be exactly ru, ending there or at an underscore or dot,
  // so rup and rw_RW stay English.
  const Case cases[] = {
      {"", "", "", L::english},
      {"", "", "ru_RU.UTF-8", L::russian},
      {"", "", "ru", L::russian},
      {"", "", "ru_UA.UTF-8", L::russian},
      {"", "", "ru.UTF-8", L::russian},
      {"", "", "en_US.UTF-8", L::english},
      {"", "", "uk_UA.UTF-8", L::english},
      {"", "", "rw_RW", L::english},
      {"", "", "rup", L::english},  // a language of its own, not Russian
      {"C", "", "ru_RU.UTF-8", L::english},
      {"ru_RU.UTF-8", "en_GB.UTF-8", "en_GB.UTF-8", L::russian},
      {"", "ru_RU.UTF-8", "en_US.UTF-8", L::russian},
      {"", "en_US.UTF-8", "ru_RU.UTF-8", L::english},
      {"", "C.UTF-8", "ru_RU.UTF-8", L::english},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(language_for(c.lc_all, c.lc_messages, c.lang), c.language)
        << "LC_ALL=" << c.lc_all << " LC_MESSAGES=" << c.lc_messages << " LANG=" << c.lang;
  }
}

// The loop variable must be unsigned: where char is signed, the byte 0xD0 would read as -48 and
// never equal 0xD0. Later bytes of a UTF-8 letter lie in 0x80 to 0xBF, so they cannot be taken for
// a lead byte. The two lead bytes cover U+0400 to U+047F, which holds the whole Russian alphabet.
bool has_cyrillic(const std::string& text) {
  // Cyrillic letters are two bytes in UTF-8, led by 0xD0 or 0xD1.
  for (const unsigned char c : text) {
    if (c == 0xD0 || c == 0xD1) return true;
  }
  return false;
}

std::set<std::string> options_in(const std::string& text) {
  std::set<std::string> out;
  // A lower-case letter must follow the two dashes, so a bare double dash is not taken, and the
  // match stops at the first other character: --window=800x600 yields --window. The iterator keeps
  // a pointer to the expression, which therefore has to be a named object that outlives the loop.
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it) {
    out.insert(it->str());
  }
  return out;
}

TEST(Messages, EveryCommandLineLineInTheLocalesLanguage) {
  // Each wrong command line, and the value its error line must name.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> wrong = {
      {{"--bogus"}, "--bogus"},
      {{"--window"}, "--window"},
      {{"--window", "800"}, "800"},
      {{"--window=12x0"}, "12x0"},
  };
  for (const auto& [args, named] : wrong) {
    const CommandLine english = parse_command_line(args, Language::english);
    const CommandLine russian = parse_command_line(args, Language::russian);
    // A failed ASSERT leaves the whole test, not just this row, so the error texts below are
    // examined only when both parses really failed.
    ASSERT_EQ(english.action, CommandLine::Action::error) << named;
    ASSERT_EQ(russian.action, CommandLine::Action::error) << named;
    EXPECT_NE(english.error.find(named), std::string::npos) << english.error;
    EXPECT_NE(russian.error.find(named), std::string::npos) << russian.error;
    EXPECT_FALSE(has_cyrillic(english.error)) << english.error;
    EXPECT_TRUE(has_cyrillic(russian.error)) << russian.error;
    EXPECT_EQ(russian.error.find('\n'), std::string::npos) << russian.error;
  }
  // The Russian help is a whole help: the same options, exit codes and files.
  const std::string english_help = usage_text(Language::english);
  const std::string russian_help = usage_text(Language::russian);
  EXPECT_TRUE(has_cyrillic(russian_help));
  EXPECT_FALSE(has_cyrillic(english_help));
  // Sets drop order and repeats, so the two helps may arrange their options differently, but an
  // option missing or misspelt in one of them fails here. Exit codes, file names and keys have no
  // leading dashes and need the separate search that follows.
  EXPECT_EQ(options_in(russian_help), options_in(english_help));
  for (const char* part : {"255", "EGAVGA.BGI", "GOTH.CHR", "share/glimmerletterkite", "F7"}) {
    EXPECT_NE(russian_help.find(part), std::string::npos) << part;
  }
  for (const Language language : {Language::english, Language::russian}) {
    const std::string version = version_text(language);
    EXPECT_EQ(version.rfind("glimmerletterkite ", 0), 0u) << version;
    EXPECT_NE(version.find("MIT"), std::string::npos) << version;
    const std::string line = fill(messages(language).cannot_run_in_terminal, "why");
    EXPECT_NE(line.find("why"), std::string::npos) << line;
    EXPECT_EQ(line.find("{}"), std::string::npos) << line;
  }
  EXPECT_TRUE(has_cyrillic(version_text(Language::russian)));
}

// Pointers to members let one list read the same entry from both language tables. A new message is
// checked only once it is added to the list. The end of the test also pins that fill does not look
// for blanks inside a value it has just put in: a{} stays a{}.
TEST(Messages, EveryEntryInBothLanguagesWithTheSameBlanks) {
  using Entry = std::string_view Messages::*;
  const Entry entries[] = {
      &Messages::usage,
      &Messages::licence,
      &Messages::window_needs_size,
      &Messages::window_wants_size,
      &Messages::unknown_option,
      &Messages::cannot_open_window,
      &Messages::cannot_run_in_terminal,
      &Messages::no_such_host,
      &Messages::no_window_nor_terminal,
      &Messages::screenshot_saved,
      &Messages::screenshot_failed,
      &Messages::screenshot_no_folder,
      &Messages::recording_started,
      &Messages::recording_saved,
      &Messages::recording_failed,
      &Messages::recording_no_folder,
      &Messages::cannot_write,
      &Messages::in_folder,
      &Messages::no_pictures_folder,
      &Messages::title_recording,
      &Messages::title_key_closes,
      &Messages::terminal_too_small,
      &Messages::title_without_row_25,
      &Messages::title_without_row_1,
      &Messages::replay_usage,
      &Messages::replay_licence,
      &Messages::replay_video_licence,
      &Messages::needs_value,
      &Messages::needs_file_name,
      &Messages::unknown_argument,
      &Messages::time_out_of_range,
      &Messages::not_milliseconds,
      &Messages::expected_ms_value,
      &Messages::not_time_of_day,
      &Messages::expected_from_to,
      &Messages::gif_ends_too_soon,
      &Messages::clip_ends_too_soon,
      &Messages::wav_file_type,
      &Messages::wav_too_long,
      &Messages::video_file_type,
      &Messages::video_not_built,
      &Messages::clip_no_encoder,
      &Messages::unclosed_brace,
      &Messages::not_key_byte,
      &Messages::text_at,
      &Messages::ended_not_printed,
      &Messages::ended_not_written,
      &Messages::run_ended_not_printed,
      &Messages::run_ended_not_written,
      &Messages::too_many_keys,
      &Messages::link_too_long,
  };
  // Counts pairs without overlap by stepping two characters past each find: "{} and {}" gives 2,
  // and "{{}}" gives 1, its inner pair. Unequal counts would mean that one language drops a value
  // or shows an unfilled blank.
  const auto blanks = [](std::string_view text) {
    int n = 0;
    for (auto at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2)) ++n;
    return n;
  };
  for (const Entry entry : entries) {
    // Copied into strings because has_cyrillic takes a std::string, to which a string_view does
    // not convert by itself.
    const std::string english(messages(Language::english).*entry);
    const std::string russian(messages(Language::russian).*entry);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(has_cyrillic(english)) << english;
    EXPECT_TRUE(has_cyrillic(russian)) << russian;
    EXPECT_EQ(blanks(english), blanks(russian)) << english << " / " << russian;
  }
  // Two blanks take two values in their order; the braces of a key byte stay around it.
  EXPECT_EQ(fill("{} and {}", "a{}", "b"), "a{} and b");
  EXPECT_EQ(fill(messages(Language::english).not_key_byte, "x").rfind("not a key byte: {x} ", 0),
            0u);
}

TEST(Messages, HostReasonsTranslatedWithTheirDetailsKept) {
  // The English reason doubles as the key for its translation. An unknown text comes back
  // unchanged, so a reason reworded in a host must be reworded in the translation too, or Russian
  // users will see it in English.
  const std::string reasons[] = {
      "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)",
      "no display that can show a window",
      "standard input and output are not a terminal",
      "the terminal cannot place text (TERM is unset)",
  };
  for (const std::string& reason : reasons) {
    EXPECT_EQ(host_reason(reason, Language::english), reason);
    EXPECT_TRUE(has_cyrillic(host_reason(reason, Language::russian))) << reason;
  }
  // What follows a known start stays: the terminal's name, the system's error text.
  const std::string term =
      host_reason("the terminal cannot place text (TERM is dumb)", Language::russian);
  EXPECT_TRUE(has_cyrillic(term));
  EXPECT_NE(term.find("dumb)"), std::string::npos) << term;
  EXPECT_NE(host_reason("cannot make a pipe: Too many open files", Language::russian)
                .find(": Too many open files"),
            std::string::npos);
  // A library's own words are passed on as they are.
  EXPECT_EQ(host_reason("Could not initialize EGL", Language::russian), "Could not initialize EGL");
}

// The share directory is sought beside the program's own directory: usr/bin leads to
// usr/share/glimmerletterkite. For build/run there is no build/share/glimmerletterkite, so the
// program's directory itself is the answer.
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
