/*
 * Each test runs a table of inputs and expected results through one or two of the text functions,
 * with the input in the failure message so that a failing row can be found. EXPECT checks are used
 * throughout, so one failing row does not hide the ones after it. Edge cases such as empty text,
 * blanks only and out-of-range numbers sit in the same tables as the ordinary ones.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ac {
namespace {

TEST(TextTest, StripLineEndCutsAtMostTwoLineEndCharacters) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"AB\r\n", "AB"},     {"AB", "AB"},     {"", ""},     {"ABC\n", "ABC"},
      {"ABC\r", "ABC"},     {"\n", ""},       {"\r\n", ""}, {"AB\n\r", "AB"},
      {"AB\n\n\n", "AB\n"}, {"A\rB", "A\rB"},  // only the very end is tested
      {"AB\nX", "AB\nX"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    // The returned length is checked against the expected text as well as the string itself.
    // PrintToString escapes control characters, so CR and LF are visible in the message.
    EXPECT_EQ(stripLineEnd(s), c.out.size()) << testing::PrintToString(c.in);
    EXPECT_EQ(s, c.out) << testing::PrintToString(c.in);
  }
}

// A TAB is not a blank: it stays, and it also protects the blank before it, so "X \t " loses only
// its last character.
TEST(TextTest, TrimRightCutsOnlyBlanks) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"  X  ", "  X"}, {"X", "X"}, {"   ", ""}, {"", ""}, {"X\t", "X\t"}, {"X \t ", "X \t"},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    EXPECT_EQ(trimRight(s), c.out.size()) << testing::PrintToString(c.in);
    EXPECT_EQ(s, c.out) << testing::PrintToString(c.in);
  }
}

// Mode 'Q' stands for any unknown mode and must leave the text alone. In "00420" only the leading
// zeros go, as the last one is beyond the reach of 'L'.
TEST(TextTest, TrimCharByMode) {
  struct Case {
    std::string in;
    char mode, c;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"  X  ", 'B', ' ', "X"},     {"  X  ", 'b', ' ', "X"},   {"  X  ", 'L', ' ', "X  "},
      {"  X  ", 'l', ' ', "X  "},   {"  X  ", 'T', ' ', "  X"}, {"  X  ", 't', ' ', "  X"},
      {"   ", 'T', ' ', ""},        {"   ", 'B', ' ', ""},      {"   ", 'L', ' ', ""},
      {"  X  ", 'Q', ' ', "  X  "}, {"00420", 'L', '0', "420"}, {"\"A\"", 'B', '"', "A"},
      {"", 'B', ' ', ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trimChar(c.in, c.mode, c.c), c.out) << testing::PrintToString(c.in) << " mode " << c.mode;
}

// Word numbers 0, -1 and one past the last word all give an empty result rather than an error.
TEST(TextTest, WordCountAndWordAt) {
  EXPECT_EQ(wordCount("   "), 0);
  EXPECT_EQ(wordCount(""), 0);
  EXPECT_EQ(wordCount(" A  B "), 2);
  EXPECT_EQ(wordCount("A\tB"), 1);  // TAB is an ordinary character

  struct Case {
    std::string s;
    int n;
    std::string word;
  };
  const std::vector<Case> cases = {
      {" A  B ", 1, "A"}, {" A  B ", 2, "B"}, {" A  B ", 3, ""},   {" A  B ", 0, ""},
      {" A  B ", -1, ""}, {"", 1, ""},        {"JOHN", 1, "JOHN"},
  };
  for (const auto& c : cases) EXPECT_EQ(wordAt(c.s, c.n), c.word) << c.s << " n " << c.n;
}

// Dropping the last word leaves the blank that belongs to the word before it, hence "JOHN SMITH "
// with its trailing blank. A count that runs past the end drops what there is, while a first word
// past the end or a count of 0 changes nothing.
TEST(TextTest, DeleteWordsKeepsBlanksOfKeptWords) {
  struct Case {
    std::string in;
    int first, n;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"MR JOHN SMITH", 1, 1, "JOHN SMITH"},
      {"JOHN SMITH JR", 3, 1, "JOHN SMITH "},
      {"  MR JOHN  SMITH", 1, 1, "  JOHN  SMITH"},
      {"A B C D", 2, 2, "A D"},
      {"A B C", 2, 5, "A "},
      {"A B C", 4, 1, "A B C"},
      {"A B C", 1, 0, "A B C"},
      {"A B C", 1, 3, ""},
      {"", 1, 1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(deleteWords(c.in, c.first, c.n), c.out) << c.in << " " << c.first << "," << c.n;
}

// The fill goes only between words, so "  ONE  " gives "ONE" even with a gap of 2.
TEST(TextTest, JoinWordsRespacesWords) {
  struct Case {
    std::string in;
    int gap;
    char fill;
    std::string out;
  };
  const std::vector<Case> cases = {
      {" A   B  D ", 1, ' ', "A B D"},
      {"VAN  DER BERG", 0, ' ', "VANDERBERG"},
      {"A B", 3, '.', "A...B"},
      {"  ONE  ", 2, ' ', "ONE"},
      {"   ", 1, ' ', ""},
      {"", 1, ' ', ""},
  };
  for (const auto& c : cases) EXPECT_EQ(joinWords(c.in, c.gap, c.fill), c.out) << c.in;
}

// "DE" against "DEAN SMITH" gets past the substring test in findPhrase and fails only at the check
// for a word end. "DER BERG X" fails because the text runs out before the phrase does.
TEST(TextTest, FindPhraseByWordNumber) {
  struct Case {
    std::string text, phrase;
    int word;
  };
  const std::vector<Case> cases = {
      {"JOHN VAN DER BERG", "VAN DER", 2},
      {"JOHN VAN DER BERG", "DER BERG X", 0},
      {"MARIA  DE   LA CRUZ", "DE LA", 2},
      {"DEAN SMITH", "DE", 0},
      {"SMITH JR", "JR", 2},
      {"SMITH JR", " JR  ", 2},  // blanks around the phrase are ignored
      {"SMITH JR.", "JR", 0},    // the phrase must end at a word end
      {"SMITH JR", "", 0},
      {"   ", "JR", 0},
      {"VANDER BERG", "VAN DER", 0},  // a blank of the phrase needs a blank in the text
      {"VAN VAN DER", "VAN DER", 2},  // a failed start moves on one word
      {"  A B", "A", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(findPhrase(c.text, c.phrase), c.word) << "'" << c.text << "' / '" << c.phrase << "'";
}

// A size of 11 means a field of 10: "ABC" leaves 7 spare, so it gets 7 / 2 + 1 = 4 blanks before
// it and 3 behind. With a single spare column, the blank goes on the left.
TEST(TextTest, CentreTextStandsOnePlaceRightOfCentre) {
  struct Case {
    std::string in;
    int size;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"ABC", 11, "    ABC   "},
      {"ABCDEFGHIJ", 11, "ABCDEFGHIJ"},
      {"ABCDEFGHI", 11, " ABCDEFGHI"},
      {"", 5, "    "},
      {"AB", 6, "  AB "},
  };
  for (const auto& c : cases) EXPECT_EQ(centreText(c.in, c.size), c.out) << c.in << " " << c.size;
}

// An exact fit returns 1 like a padded one; only a cut returns 0, and it keeps the rightmost
// characters.
TEST(TextTest, RightAlignPadsOrCutsFromTheLeft) {
  struct Case {
    std::string in;
    int width;
    std::string out;
    int result;
  };
  const std::vector<Case> cases = {
      {"42", 5, "   42", 1},
      {"123456", 4, "3456", 0},
      {"1234", 4, "1234", 1},
      {"", 3, "   ", 1},
  };
  for (const auto& c : cases) {
    // The old contents show that the result replaces the destination and is not added to it.
    std::string dest = "junk";
    EXPECT_EQ(rightAlign(c.in, dest, c.width), c.result) << c.in;
    EXPECT_EQ(dest, c.out) << c.in;
  }
  std::string same = "7";
  // Source and destination are the same string here, so the padded text must be complete before
  // the destination changes.
  rightAlign(same, same, 3);
  EXPECT_EQ(same, "  7");
}

TEST(TextTest, CaseOfAToZOnly) {
  EXPECT_EQ(upperAscii("c:\\data\\file.txt"), "C:\\DATA\\FILE.TXT");
  // A hex escape takes in every hex digit that follows, so the letter after \x82 must not be one
  // of a to f.
  EXPECT_EQ(upperAscii("\x82t\xe9"), "\x82T\xe9");  // code page 437 letters keep their case

  struct Case {
    std::string a, b;
    int sign;
  };
  const std::vector<Case> cases = {
      {"abc", "ABC", 0}, {"abc", "ABD", -1}, {"ABD", "abc", 1},    {"AB", "ABC", -1},
      {"", "", 0},       {"a", "", 1},       {"\x82", "\x90", -1},  // bytes compare unsigned
      {"[", "a", 1},                                                // after upper-casing, A sorts below [
  };
  // The row with "[" fixes the direction of folding: "[" is 0x5B, above "A" at 0x41 but below "a"
  // at 0x61, so folding to lower case would reverse the sign.
  for (const auto& c : cases) {
    int r = compareNoCase(c.a, c.b);
    // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before the
    // comparison.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace ac
