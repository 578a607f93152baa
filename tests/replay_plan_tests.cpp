/*
 * Feeds tables of command lines to parse_replay_command and compares what comes back: a full plan,
 * an error text or the help action. Expected plans start from the defaults in plan_with and are
 * changed per case, so a row names only what its options alter. Parsing takes the arguments in
 * order and stops at the first fault or at --help, while the contents of --keys are read last. The
 * final test is separate and checks the text that replay_progress makes from two moments.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "hosts/kit/messages.h"
#include "tools/replay_plan.h"

namespace glk {
namespace {

using Key = ScriptedKey::Kind;
using Out = ReplayOutput::Kind;

// The second argument is the data directory used when no option names one. It must be the same
// path as in plan_with, or every row that leaves the directory alone fails.
ReplayCommand parse(std::vector<std::string_view> args) {
  return parse_replay_command(args, "/usr/share/glimmerletterkite");
}

// A plan as a command line without options gives it, changed by `change`.
template <typename Change>
ReplayPlan plan_with(Change change) {
  ReplayPlan plan;
  plan.data_directory = "/usr/share/glimmerletterkite";
  // With no moment named the run ends a minute after zero. A row that names a moment has to set
  // its own end, which it can, because change runs after the defaults.
  plan.end_ms = 60000;
  change(plan);
  return plan;
}

struct PlanCase {
  std::vector<std::string_view> args;
  ReplayPlan plan;
};

TEST(ReplayPlan, CommandLinesGiveTheirPlans) {
  const PlanCase cases[] = {
      {{}, plan_with([](ReplayPlan&) {})},
      // Characters are typed as code page 866 bytes, one key each; {N}, {break} and
      // {close} are keys of their own, all at the moment of their --keys.
      {{"--keys", "500:Hб{0}{72}", "--keys", "70:{break}{close}"}, plan_with([](ReplayPlan& p) {
         // The letter б arrives as UTF-8 and becomes the single byte A1, while {72} is the byte of
         // H and so equals the typed H. The braces around '\0' build a string of one zero byte,
         // since a plain "\0" literal would give an empty string.
         p.keys = {{500, Key::typed, "H"}, {500, Key::typed, "\xA1"}, {500, Key::typed, {'\0'}},
                   {500, Key::typed, "H"}, {70, Key::ctrl_break, ""}, {70, Key::close, ""}};
         // The latest moment counts, not the last one given: 500 + 60000, although 70 comes later
         // on the line.
         p.end_ms = 60500;
       })},
      // Outputs keep the command line's order; the run ends a minute after the latest
      // moment named, a GIF's end included.
      {{"--gif", "1000-9000:a.gif", "--text", "1200", "--png", "300:b:c.png"},
       plan_with([](ReplayPlan& p) {
         // A GIF keeps both ends of its stretch, a text output has 0 as its second moment, and a
         // PNG repeats its one moment. The file name is everything after the first colon, so
         // b:c.png keeps its own.
         p.outputs = {{Out::gif, 1000, 9000, "a.gif"},
                      {Out::text, 1200, 0, ""},
                      {Out::png, 300, 300, "b:c.png"}};
         p.end_ms = 69000;
       })},
      {{"--wav", "2000-9500:a.WAV", "--wav", "0-44739242:b.wav"}, plan_with([](ReplayPlan& p) {
         // The ending is accepted in capitals too. 44739242 ms is the longest recording: at 96
         // bytes a millisecond it makes 4294967232 bytes, 64 short of 2^32, and one more
         // millisecond would pass it.
         p.outputs = {{Out::wav, 2000, 9500, "a.WAV"}, {Out::wav, 0, 44739242, "b.wav"}};
         p.end_ms = 44799242;
       })},
      // --until sets the end even before what is asked for.
      {{"--text", "5000", "--until", "2000"}, plan_with([](ReplayPlan& p) {
         p.outputs = {{Out::text, 5000, 0, ""}};
         // Without --until the end would be 65000.
         p.end_ms = 2000;
       })},
      {{"--time", "9:05:07.03", "--no-graphics", "--data-dir", "/d"}, plan_with([](ReplayPlan& p) {
         p.start_time = {9, 5, 7, 3};
         p.graphics = false;
         p.data_directory = "/d";
       })},
      {{"--time", "23:59:59"}, plan_with([](ReplayPlan& p) {
         // Hundredths left out of the time count as 0.
         p.start_time = {23, 59, 59, 0};
       })},
      // The last of --data-dir and --no-data-dir counts.
      {{"--data-dir", "/d", "--no-data-dir"},
       plan_with([](ReplayPlan& p) { p.data_directory.clear(); })},
      {{"--keys", "1000000000000:q"}, plan_with([](ReplayPlan& p) {
         // The largest moment accepted. The limit holds for times as given, so the end worked out
         // from them may lie a minute beyond it.
         p.keys = {{1000000000000, Key::typed, "q"}};
         p.end_ms = 1000000060000;
       })},
  };
  for (const PlanCase& c : cases) {
    std::string line;
    for (std::string_view a : c.args) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    const ReplayCommand command = parse(c.args);
    // Stops here on a refused line, because comparing its plan would only add noise to the error
    // text.
    ASSERT_EQ(command.action, ReplayCommand::Action::run) << command.error;
    // Keys, outputs and end are compared on their own first, so that a failure shows which one
    // differs. The comparison of whole plans then covers the rest, such as the start time and the
    // graphics switch.
    EXPECT_EQ(command.plan.keys, c.plan.keys);
    EXPECT_EQ(command.plan.outputs, c.plan.outputs);
    EXPECT_EQ(command.plan.end_ms, c.plan.end_ms);
    EXPECT_TRUE(command.plan == c.plan);
  }
}

struct ErrorCase {
  std::vector<std::string_view> args;
  std::string_view error;
};

TEST(ReplayPlan, WrongCommandLinesSayWhatIsWrong) {
  // Several rows pin the order of checks: 3000-2000: lacks a file name as well, yet the complaint
  // is about the stretch. Others guard against wrapping: 18446744073709551616 is 2^64 and would
  // become 0 in 64 bits, and 4294967297 is 2^32 + 1 and would pass as hour 1 in 32 bits.
  const ErrorCase cases[] = {
      {{"--gift", "0-1000:x.gif"}, "unknown argument --gift"},
      {{"--text"}, "--text needs a value"},
      {{"--keys", "nonsense"}, "expected MS:VALUE, got nonsense"},
      {{"--keys", "18446744073709551616:q"},
       "time out of range: 18446744073709551616 (at most 1000000000000 ms)"},
      {{"--until", "1000000000001"}, "time out of range: 1000000000001 (at most 1000000000000 ms)"},
      {{"--text", "-1"}, "not a time in milliseconds: -1"},
      {{"--text", ""}, "not a time in milliseconds: "},
      {{"--keys", " 5:q"}, "not a time in milliseconds:  5"},
      {{"--time", "12:60:00"}, "not a time of day: 12:60:00 (HH:MM:SS or HH:MM:SS.hh)"},
      {{"--time", "4294967297:0:0"}, "not a time of day: 4294967297:0:0 (HH:MM:SS or HH:MM:SS.hh)"},
      {{"--time", "12:00"}, "not a time of day: 12:00 (HH:MM:SS or HH:MM:SS.hh)"},
      {{"--time", "12:00:00.100"}, "not a time of day: 12:00:00.100 (HH:MM:SS or HH:MM:SS.hh)"},
      {{"--time", "012:00:00"}, "not a time of day: 012:00:00 (HH:MM:SS or HH:MM:SS.hh)"},
      {{"--png", "1000:"}, "--png needs a file name: 1000:"},
      {{"--gif", "3000:x.gif"}, "expected FROM-TO:FILE, got 3000:x.gif"},
      {{"--gif", "3000-3000:x.gif"}, "a GIF must end after it starts: 3000-3000:x.gif"},
      {{"--gif", "3000-2000:"}, "a GIF must end after it starts: 3000-2000:"},
      {{"--gif", "1000-2000:"}, "--gif needs a file name: 1000-2000:"},
      {{"--gif", "1000-2x00:a.gif"}, "not a time in milliseconds: 2x00"},
      {{"--wav", "3000-3000:x.wav"}, "a recording must end after it starts: 3000-3000:x.wav"},
      {{"--wav", "3000-2000:x.wav"}, "a recording must end after it starts: 3000-2000:x.wav"},
      {{"--wav", "1000:x.wav"}, "expected FROM-TO:FILE, got 1000:x.wav"},
      {{"--wav", "1000-2000:"}, "--wav needs a file name: 1000-2000:"},
      {{"--wav", "1000-2000:x.mp3"}, "--wav writes a .wav file, not x.mp3"},
      {{"--wav", "1000-2000:.wav"}, "--wav writes a .wav file, not .wav"},
      // 2^32 bytes of 16-bit samples at 48 kHz: a little over 12 hours.
      {{"--wav", "0-44739243:x.wav"}, "a WAV file holds at most 44739242 ms: 0-44739243:x.wav"},
      {{"--video", "5-4:x.mkv"}, "a recording must end after it starts: 5-4:x.mkv"},
      {{"--keys", "500:{256}"},
       "not a key byte: {256} (a number from 0 to 255, break, pause or close)"},
      {{"--keys", "500:{Break}"},
       "not a key byte: {Break} (a number from 0 to 255, break, pause or close)"},
      {{"--keys", "500:ab{13"}, "unclosed { in keys: ab{13"},
      // The first fault counts; the keys are read only after every argument.
      {{"--text", "x", "--bogus"}, "not a time in milliseconds: x"},
      {{"--keys", "500:{x}", "--bogus"}, "unknown argument --bogus"},
      {{"--keys", "500:{x}", "--keys", "600:{"},
       "not a key byte: {x} (a number from 0 to 255, break, pause or close)"},
      {{"--bogus", "--help"}, "unknown argument --bogus"},
  };
  for (const ErrorCase& c : cases) {
    std::string line;
    for (std::string_view a : c.args) line += std::string(a) + " ";
    SCOPED_TRACE(line);
    const ReplayCommand command = parse(c.args);
    EXPECT_EQ(command.action, ReplayCommand::Action::error);
    EXPECT_EQ(command.error, c.error);
  }
}

TEST(ReplayPlan, HelpWinsOverWhatFollowsIt) {
  // In the third row {x} is no valid key, but help still wins because keys are read only after all
  // arguments. An unknown argument before --help is an error instead, as the table above has it.
  for (const auto& args : std::vector<std::vector<std::string_view>>{
           {"--help"}, {"-h", "--bogus"}, {"--keys", "5:{x}", "--help"}, {"--text", "1", "-h"}}) {
    EXPECT_EQ(parse(args).action, ReplayCommand::Action::help);
  }
  EXPECT_NE(replay_usage().find("usage: glimmerletterkite-replay [OPTION]..."),
            std::string_view::npos);
}

// The progress line of a long run, in both languages: hours past 24 as they are, the
// percentage rounded down to a tenth (100 only at the end), a moment past the end as the end.
TEST(ReplayProgress, SaysTheVirtualTimeReachedOfTheEndAndThePercentage) {
  struct Case {
    Language language;
    std::uint64_t at, end;
    const char* line;
  };
  // 5999 of 60000 is 9.998 %, which must show as 9.9 and not round up to 10.0. An end of 0 counts
  // as reached, so there is no division by zero. The Russian line has a decimal comma and a space
  // before the percent sign: 3723 s of 86400 s is 4.309 %, shown as 4,3 %.
  const Case cases[] = {
      {Language::english, 0, 60000, "virtual time 0:00:00 of 0:01:00 (0.0%)"},
      {Language::english, 5999, 60000, "virtual time 0:00:05 of 0:01:00 (9.9%)"},
      {Language::english, 999'999'999'999, 1'000'000'000'000,
       "virtual time 277777:46:39 of 277777:46:40 (99.9%)"},
      {Language::english, 1'000'000'000'000, 1'000'000'000'000,
       "virtual time 277777:46:40 of 277777:46:40 (100.0%)"},
      {Language::english, 7000, 5000, "virtual time 0:00:05 of 0:00:05 (100.0%)"},
      {Language::english, 0, 0, "virtual time 0:00:00 of 0:00:00 (100.0%)"},
      {Language::russian, 3'723'000, 86'400'000, "виртуальное время 1:02:03 из 24:00:00 (4,3 %)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replay_progress(c.language, c.at, c.end), c.line) << c.at << " of " << c.end;
  }
}

}  // namespace
}  // namespace glk
