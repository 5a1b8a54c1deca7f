#include "util/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace ac {
namespace {

TEST(Utf8, SequencesThatAreNotCharacters) {
  struct Case {
    const char* bytes;
    size_t length;  // of the sequence at byte 0, 0 when invalid
  };
  const Case cases[] = {
      {"A", 1},
      {"\xC3\xA9", 2},          // é
      {"\xE2\x82\xAC", 3},      // €
      {"\xF0\x9F\x87\xAB", 4},  // a regional indicator
      {"\xA9", 0},              // a continuation byte alone
      {"\xC3", 0},              // cut short by the end
      {"\xC3"
       "A",
       0},                      // not followed by a continuation byte
      {"\xC0\xAF", 0},          // overlong /
      {"\xE0\x80\xAF", 0},      // overlong /
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
      {"\xFF", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(utf8SequenceAt(c.bytes, 0), c.length);
  }
}

TEST(Utf8, CountsAndCutsByCharactersAnInvalidByteBeingOne) {
  const std::string s = "Soci\xC3\xA9t\xC3\xA9 \xFFx";  // Société, a stray byte, x
  EXPECT_EQ(utf8Length(s), 10u);
  EXPECT_EQ(utf8Bytes(s, 5), 6u);
  EXPECT_EQ(utf8Bytes(s, 100), s.size());
  EXPECT_EQ(utf8CutBytes(s, 5), "Soci");  // é would cross byte 5
  EXPECT_EQ(utf8CutBytes(s, 6), "Soci\xC3\xA9");
  EXPECT_EQ(utf8Decode(s), U"Société \uFFFDx");
}

TEST(Utf8, UpperCaseOfTheLatinLetters) {
  std::string s = "doña àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿ œšž ÷ß µ";
  upperLatinUtf8(s);
  EXPECT_EQ(s, "DOÑA ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞŸ ŒŠŽ ÷ß µ");
  // A lead byte whose sequence is broken leaves the next letter to be upper-cased.
  std::string broken =
      "\xC3"
      "a";
  upperLatinUtf8(broken);
  EXPECT_EQ(broken,
            "\xC3"
            "A");
}

}  // namespace
}  // namespace ac
