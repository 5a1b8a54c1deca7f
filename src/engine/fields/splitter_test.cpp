#include "engine/fields/splitter.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ac {
namespace {

using testing::readStream;

using Values = std::vector<std::string>;

Values valuesOf(ValueList& list) {
  Values v;
  for (const auto& s : list) v.push_back(s);
  return v;
}

std::string withQuote(std::string s, char quote) {
  for (char& c : s)
    if (c == '\'') c = quote;
  return s;
}

struct SplitCase {
  std::string line;
  int status;
  Values values;
  const char* logStart;  // first log line for refused lines, else nullptr
};

// Comma separator, apostrophe as the surround character; each row is also run
// with the double quote put in place of every apostrophe.
const std::vector<SplitCase> kCommaCases = {
    {"a,b,c", 0, {"a", "b", "c"}, nullptr},
    {"'Smith, John',42", 0, {"Smith, John", "42"}, nullptr},
    {"'abc''def'", 0, {"abc'def"}, nullptr},
    {"'a'''", 0, {"a'"}, nullptr},
    {"''''", 0, {"'"}, nullptr},
    {"'a''''b'", 0, {"a''b"}, nullptr},
    {"'''a'", 0, {"'a"}, nullptr},
    {"'abc' ,def", 0, {"abc", "def"}, nullptr},
    {"'a' 'b'", 0, {"a", "b"}, nullptr},
    {"'a''b','c''d'", 0, {"a'b", "c'd"}, nullptr},
    {"'abc' x,y", 8, {}, "Non-blank found where delimiter expected: 3 - line follows:"},
    {"'abc", 8, {}, "Unmatched delimiters in line: 3 - line follows:"},
    {"a,b'c", 8, {}, "Unmatched delimiters in line: 3 - line follows:"},
    {"  'ab'  ,  cd  ", 0, {"ab", "cd"}, nullptr},
    {"ab'cd',x", 0, {"cd", "x"}, nullptr},
    {",a", 0, {"", "a"}, nullptr},
    {"x,''", 0, {"x", ""}, nullptr},
    {"a,", 0, {"a"}, nullptr},
    {"a,,", 0, {"a", ""}, nullptr},
    {"", 0, {}, nullptr},
    {"   ", 0, {""}, nullptr},
    {"' a ',b", 0, {"a", "b"}, nullptr},
    {std::string(150, 'x'), 0, {std::string(100, 'x')}, nullptr},
    {std::string(5, ' ') + std::string(100, 'x'), 0, {std::string(95, 'x')}, nullptr},
    {"'" + std::string(120, 'y') + "',z", 0, {std::string(100, 'y'), "z"}, nullptr},
};

TEST(SplitterTest, CommaSeparatedWithEitherSurroundCharacter) {
  for (char quote : {'\'', '"'}) {
    for (const auto& c : kCommaCases) {
      std::string line = withQuote(c.line, quote);
      FILE* log = std::tmpfile();
      ASSERT_NE(log, nullptr);
      ValueList out;
      out.append("left over from the line before");
      int status = splitDelimitedLine(line, log, out, 3, ',', static_cast<uint8_t>(quote));
      Values expected;
      for (const auto& v : c.values) expected.push_back(withQuote(v, quote));
      EXPECT_EQ(status, c.status) << withQuote(c.line, quote);
      EXPECT_EQ(valuesOf(out), expected) << withQuote(c.line, quote);
      std::string logged = readStream(log);
      if (c.logStart) EXPECT_EQ(logged.substr(0, logged.find('\n')), c.logStart) << withQuote(c.line, quote);
      else EXPECT_EQ(logged, "") << withQuote(c.line, quote);
      std::fclose(log);
    }
  }
}

TEST(SplitterTest, OtherSeparatorsAndNoSurround) {
  struct Case {
    std::string line;
    uint8_t separator, surround;
    int status;
    Values values;
  };
  const std::vector<Case> cases = {
      {"a\tb\tc", '\t', '"', 0, {"a", "b", "c"}},     {"\"a\tb\"\tc", '\t', '"', 0, {"a\tb", "c"}},
      {"\"a\"\tc", '\t', '"', 0, {"a", "c"}},         {"\"a\"   \tc", '\t', '"', 0, {"a", "c"}},
      {"\"a\"\t\"b\"", '\t', '"', 0, {"a", "b"}},     {"a, b", '\t', '"', 0, {"a, b"}},
      {"it's,\"x\"", ',', 0, 0, {"it's", "\"x\""}},   {"'a,b'", ',', 0, 0, {"'a", "b'"}},
      {"a;'b;c';d", ';', '\'', 0, {"a", "b;c", "d"}}, {"  'a','b' whole  ", 0, '\'', 0, {"'a','b' whole"}},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    ValueList out;
    EXPECT_EQ(splitDelimitedLine(line, nullptr, out, 1, c.separator, c.surround), c.status) << c.line;
    EXPECT_EQ(valuesOf(out), c.values) << c.line;
  }
}

TEST(SplitterTest, RefusedLineLogsThreeLines) {
  struct Case {
    std::string line;
    std::string log;
  };
  const std::vector<Case> cases = {
      {"'abc",
       "Unmatched delimiters in line: 7 - line follows:\n"
       "  'abc\n"
       "  (Line ignored)\n"},
      {"'abc' x,y",
       "Non-blank found where delimiter expected: 7 - line follows:\n"
       "  'abc' x,y\n"
       "  (Line ignored)\n"},
      // The log shows the buffer as the splitter left it, pairs already reduced.
      {"'a''b",
       "Unmatched delimiters in line: 7 - line follows:\n"
       "  'a'b\n"
       "  (Line ignored)\n"},
  };
  for (const auto& c : cases) {
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    std::string line = c.line;
    ValueList out;
    EXPECT_EQ(splitDelimitedLine(line, log, out, 7, ',', '\''), 8);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(readStream(log), c.log) << c.line;
    std::fclose(log);
  }
}

TEST(SplitterTest, LogIgnoredLineTakesAnyLineNumber) {
  FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  ValueList out;
  out.append("a");
  out.append("b");
  logIgnoredLine(out, log, kNonBlankFound, 2147483647, "x");
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(readStream(log),
            "Non-blank found where delimiter expected: 2147483647 - line follows:\n  x\n  (Line ignored)\n");
  std::fclose(log);
}

}  // namespace
}  // namespace ac
