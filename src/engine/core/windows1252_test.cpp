// Windows-1252 input files: told from the PC's set by the letters between
// plain ones, and upper-cased as their own set.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/charset.h"

namespace ac {
namespace {

// The tests pin down which bytes make detectCharset answer Windows-1252 and how upperLetters then
// treats them. Detection runs over a table of short inputs, each with the character set it must
// give, and again on a text cut to kCharsetProbeBytes, where only letters within the cut can
// decide. Upper-casing is checked on the same bytes under different sets, since the set passed in
// decides which bytes count as letters. The last test fixes the label text.
TEST(Windows1252, TakesItsLettersBetweenAsciiLettersWithoutDrawnBoxes) {
  struct Case {
    const char* what;
    std::string data;
    Charset expected;
  };
  // A literal is broken after an escape such as \xED when an "a" follows, because a hex escape
  // takes in every hex digit after it. The tie "Soci\x82t\xE9" has one letter of each set between
  // plain ones and must stay with the PC's set.
  const Case cases[] = {
      {"María José from Windows",
       "Mar\xED"
       "a Jos\xE9\r\n",
       Charset::kWindows1252},
      {"Müßig: two letters in a row",
       "M\xFC\xDF"
       "ig\r\n",
       Charset::kWindows1252},
      {"the PC's é in Société", "Soci\x82t\x82\r\n", Charset::kPc},
      {"more PC letters than Windows ones",
       "Soci\x82t\x82 Mar\xED"
       "a Pe\xA4"
       "a\r\n",
       Charset::kPc},
      {"as many of each", "Soci\x82t\xE9\r\n", Charset::kPc},
      {"an accent beside no letter", "Jos\xE9 \xE9\r\n", Charset::kPc},
      {"a drawn frame",
       "\xC9\xCD\xCD\xBB\r\nMar\xED"
       "a\r\n",
       Charset::kPc},
      {"two box bytes are no frame",
       "\xC9\xCD\r\nMar\xED"
       "a\r\n",
       Charset::kWindows1252},
      {"× and ÷ are no letters",
       "2\xD7"
       "3 a\xD7"
       "b c\xF7"
       "d\r\n",
       Charset::kPc},
      {"valid UTF-8 stays UTF-8",
       "Mar\xC3\xAD"
       "a\r\n",
       Charset::kUtf8},
      {"ASCII stays the PC's", "Maria\r\n", Charset::kPc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(detectCharset(c.data, false), c.expected);
  }
}

TEST(Windows1252, OnlyTheFirstMiBCounts) {
  std::string data(kCharsetProbeBytes, 'a');
  data +=
      "Mar\xED"
      "a\r\n";
  EXPECT_EQ(detectCharset(std::string_view(data).substr(0, kCharsetProbeBytes), true), Charset::kPc);
  // The same seven bytes now stand in front as well, so the probe begins with the accented letter
  // and the last seven of the filling letters fall outside it.
  data =
      "Mar\xED"
      "a\r\n" +
      data;
  EXPECT_EQ(detectCharset(std::string_view(data).substr(0, kCharsetProbeBytes), true), Charset::kWindows1252);
}

TEST(Windows1252, UpperCasesItsOwnLetters) {
  struct Case {
    const char* what;
    std::string text;
    Charset cs;
    std::string upper;
  };
  // Most pairs lie 0x20 apart (ED to CD), but 9A, 9C and 9E go down by 0x10 and FF becomes 9F, so
  // one fixed offset would fail here.
  const Case cases[] = {
      {"Windows letters",
       "mar\xED"
       "a \xF1\xFE\xFF\x9A\x9C\x9E",
       Charset::kWindows1252,
       "MAR\xCD"
       "A \xD1\xDE\x9F\x8A\x8C\x8E"},
      {"÷ and the capitals stay", "\xF7\xC9\xDF", Charset::kWindows1252, "\xF7\xC9\xDF"},
      {"the PC's set: ASCII only",
       "mar\xED"
       "a \x82",
       Charset::kPc,
       "MAR\xED"
       "A \x82"},
      {"UTF-8",
       "mar\xC3\xAD"
       "a",
       Charset::kUtf8,
       "MAR\xC3\x8D"
       "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string t = c.text;
    // The letters are changed in place and the length stays as it was, hence the copy of the const
    // case.
    upperLetters(t.data(), t.size(), c.cs);
    EXPECT_EQ(t, c.upper);
  }
}

TEST(Windows1252, IsNamedOnTheMainScreen) {
  EXPECT_STREQ(charsetLabel(Charset::kWindows1252), "Windows-1252 text");
}

}  // namespace
}  // namespace ac
