#include <gtest/gtest.h>

#include "platform/cp866.h"
#include "tests/support/cp866_reference.h"

namespace glk {
namespace {

TEST(Cp866, ConvertsTheProgramsLettersToTheirBytes) {
  struct Case {
    const char* utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"Выкл", "\x82\xeb\xaa\xab"},
      {"Ёё", "\xf0\xf1"},
      {"Ещё", "\x85\xe9\xf1"},
      {"я", "\xef"},
      {"Help`e", "Help`e"},
      {"░▓█", "\xb0\xb2\xdb"},
      {"€", "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp866::from_utf8(c.utf8), c.bytes) << c.utf8;
  }
}

TEST(Cp866, EveryCyrillicLetterIsTheCodePagesByte) {
  // Against the code page's layout, not the program's table: a letter in the wrong place
  // would survive a round trip through that table, and every screen compared through it.
  for (const testing::Cp866Letter& letter : testing::cp866_cyrillic_letters()) {
    std::string utf8;
    cp866::append_utf8(utf8, letter.ch);
    EXPECT_EQ(cp866::from_utf8(utf8), std::string(1, static_cast<char>(letter.byte))) << utf8;
    EXPECT_EQ(cp866::to_unicode(letter.byte), letter.ch) << utf8;
  }
}

TEST(Cp866, EveryByteSurvivesTheRoundTrip) {
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(cp866::from_utf8(cp866::to_utf8(byte)), byte) << b;
  }
}

TEST(Cp866, MalformedUtf8BecomesQuestionMarks) {
  EXPECT_EQ(cp866::from_utf8("a\xd0"), "a?");
  EXPECT_EQ(cp866::from_utf8("\xff"
                             "b"),
            "?b");
}

}  // namespace
}  // namespace glk
