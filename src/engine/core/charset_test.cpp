// UTF-8 input files: how a file is told to be UTF-8 from its first bytes.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/charset.h"

namespace ac {
namespace {

// The answer is kUtf8 only for valid text that also gives a sign of it, a byte-order mark or a
// character of several bytes. Plain ASCII gives none and stays kPc.
TEST(Charset, UTF8TakesValidTextWithSomeCharacterOfSeveralBytes) {
  const std::string mib(kCharsetProbeBytes, 'a');
  struct Case {
    const char* what;
    std::string data;
    // True when the data ends with the probe and not with the file. An unfinished last character
    // is then no error: E2 82, two bytes of a three-byte character, still gives kUtf8, while a
    // trailing C3 in a complete file gives kPc.
    bool cutShort;
    Charset expected;
  };
  const Case cases[] = {
      {"ASCII only", "Smith,John\r\n", false, Charset::kPc},
      {"accents in UTF-8", "Soci\xC3\xA9t\xC3\xA9\r\n", false, Charset::kUtf8},
      {"a byte-order mark alone counts", std::string(kUtf8Bom) + "NAME\r\n", false, Charset::kUtf8},
      {"accents in the PC's set", "Soci\x82t\x82\r\n", false, Charset::kPc},
      {"accents in Latin-1, which Windows-1252 holds", "Soci\xE9t\xE9\r\n", false, Charset::kWindows1252},
      {"a byte-order mark before an invalid byte", std::string(kUtf8Bom) + "A\xFF\r\n", false, Charset::kPc},
      {"an overlong form", "\xC3\xA9 \xC0\xAF", false, Charset::kPc},
      {"a character cut by the end of the file", "\xC3\xA9 \xC3", false, Charset::kPc},
      {"a character cut by the end of the probe", "\xC3\xA9 \xE2\x82", true, Charset::kUtf8},
      {"an invalid byte just before the end of the probe", "\xC3\xA9 \xFF", true, Charset::kPc},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so the trace is what tells the rows apart.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(detectCharset(c.data, c.cutShort), c.expected);
  }
}

}  // namespace
}  // namespace ac
