/*
 * Runs delimited lines through the splitter and checks the outcome, the values and the text logged
 * for a refused line. Most tests walk a table of cases, giving the splitter a fresh copy of each
 * line because it shortens the line as it reduces doubled surrounds. Logs go to a temporary file
 * or a string and are compared as text. Records across lines are fed to RecordJoin one physical
 * line at a time until it stops answering kOpen, and only then are its values and cut numbers
 * compared.
 */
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

// Copies the list into a plain vector, which the tests can compare with a braced row of expected
// values.
Values valuesOf(ValueList& list) {
  Values v;
  for (const auto& s : list) v.push_back(s);
  return v;
}

// Expected values must go through this as well as the lines, since a value can keep surround
// characters: 'abc''def' gives abc'def, and with double quotes abc"def.
std::string withQuote(std::string s, char quote) {
  for (char& c : s)
    if (c == '\'') c = quote;
  return s;
}

// `status` is the number exitCode gives for the outcome: 0 for a split line, 8 for a refused one.
// A refused row has no values, even when some were split before the fault, as in a,b'c.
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
    // A surround character further in than a value's first non-blank opens a
    // quoted part: the value keeps it as written, separators inside it included.
    {"ab'cd',x", 0, {"ab'cd'", "x"}, nullptr},
    {"Smith 'Jr'", 0, {"Smith 'Jr'"}, nullptr},
    {"Smith 'Jr, Sr',5", 0, {"Smith 'Jr, Sr'", "5"}, nullptr},
    {"x,a 'b''c' d ,y", 0, {"x", "a 'b''c' d", "y"}, nullptr},
    {"a 'b', 'c'", 0, {"a 'b'", "c"}, nullptr},
    {"Smith 'Jr", 8, {}, "Unmatched delimiters in line: 3 - line follows:"},
    {"'Doe' Jr", 8, {}, "Non-blank found where delimiter expected: 3 - line follows:"},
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

// Some rows rest on the order of steps. Five blanks and 100 x's give 95 x's, because the cut to
// 100 characters comes before the blanks are stripped. A separator that ends the line opens no
// further value, so "a," gives one value and "a,," two.
TEST(SplitterTest, CommaSeparatedWithEitherSurroundCharacter) {
  for (char quote : {'\'', '"'}) {
    for (const auto& c : kCommaCases) {
      std::string line = withQuote(c.line, quote);
      FILE* log = std::tmpfile();
      ASSERT_NE(log, nullptr);
      ValueList out;
      out.append("left over from the line before");
      // The 3 is the line number that the expected log texts carry.
      int status = exitCode(splitDelimitedLine(line, log, out, 3, ',', static_cast<uint8_t>(quote)));
      Values expected;
      for (const auto& v : c.values) expected.push_back(withQuote(v, quote));
      EXPECT_EQ(status, c.status) << withQuote(c.line, quote);
      EXPECT_EQ(valuesOf(out), expected) << withQuote(c.line, quote);
      std::string logged = readStream(log);
      // Only the message line is compared here; RefusedLineLogsThreeLines checks the full entry.
      if (c.logStart) EXPECT_EQ(logged.substr(0, logged.find('\n')), c.logStart) << withQuote(c.line, quote);
      else EXPECT_EQ(logged, "") << withQuote(c.line, quote);
      std::fclose(log);
    }
  }
}

// A surround of 0 makes quotes ordinary text, so 'a,b' splits at its comma. A separator of 0
// returns the whole line as one value, trimmed at both ends, before surrounds are looked at.
TEST(SplitterTest, OtherSeparatorsAndNoSurround) {
  struct Case {
    std::string line;
    uint8_t separator, surround;
    int status;
    Values values;
  };
  const std::vector<Case> cases = {
      {"a\tb\tc", '\t', '"', 0, {"a", "b", "c"}},
      {"\"a\tb\"\tc", '\t', '"', 0, {"a\tb", "c"}},
      {"\"a\"\tc", '\t', '"', 0, {"a", "c"}},
      {"\"a\"   \tc", '\t', '"', 0, {"a", "c"}},
      {"\"a\"\t\"b\"", '\t', '"', 0, {"a", "b"}},
      {"a, b", '\t', '"', 0, {"a, b"}},
      {"likes \"quotes\"\tx", '\t', '"', 0, {"likes \"quotes\"", "x"}},
      {"it's,\"x\"", ',', 0, 0, {"it's", "\"x\""}},
      {"'a,b'", ',', 0, 0, {"'a", "b'"}},
      {"a;'b;c';d", ';', '\'', 0, {"a", "b;c", "d"}},
      {"  'a','b' whole  ", 0, '\'', 0, {"'a','b' whole"}},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    ValueList out;
    EXPECT_EQ(exitCode(splitDelimitedLine(line, nullptr, out, 1, c.separator, c.surround)), c.status)
        << c.line;
    EXPECT_EQ(valuesOf(out), c.values) << c.line;
  }
}

// Reducing a pair erases a character from the line, so the splitter keeps a copy before the first
// erase when it has a log and no `asWritten`. For 'a''b the line is already down to 'a'b when no
// closing surround is found, yet the entry must show both quotes.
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
      // The log shows the line as it was given, its pairs as written.
      {"'a''b",
       "Unmatched delimiters in line: 7 - line follows:\n"
       "  'a''b\n"
       "  (Line ignored)\n"},
      {"'Wu ''Suzy''' x",
       "Non-blank found where delimiter expected: 7 - line follows:\n"
       "  'Wu ''Suzy''' x\n"
       "  (Line ignored)\n"},
  };
  for (const auto& c : cases) {
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    std::string line = c.line;
    ValueList out;
    EXPECT_EQ(splitDelimitedLine(line, log, out, 7, ',', '\''), Outcome::kInputUnusable);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(readStream(log), c.log) << c.line;
    std::fclose(log);
  }
}

TEST(SplitterTest, ARefusedLineIsLoggedAsWritten) {
  // The caller's bytes of the line in the file: trailing blanks as written.
  std::string line = "Susan,\"Wu \"\"Suzy\"\"\" x,88 Pine St";
  // Copied before the split, which erases characters from `line`. The three added blanks show that
  // the log takes this text and not the line as given.
  const std::string asWritten = line + "   ";
  std::string log;
  ValueViews values;
  EXPECT_EQ(splitDelimitedViews(line, &log, values, 4, ',', '"', Charset::kPc, nullptr, asWritten),
            Outcome::kInputUnusable);
  EXPECT_EQ(log,
            "Non-blank found where delimiter expected: 4 - line follows:\n"
            "  Susan,\"Wu \"\"Suzy\"\"\" x,88 Pine St   \n"
            "  (Line ignored)\n");
}

// Only a value that begins with the surround can go on to the next line. In a,'b'' the last two
// quotes are a pair, so the value is still open, while a third quote closes it. The quote in a,b'c
// stands inside a value, and 'a' x,'b is refused at the x before the open value is reached.
TEST(SplitterTest, OpenSaysWhetherTheLastValueGoesOn) {
  struct Case {
    std::string line;
    int status;
    bool open;
  };
  const std::vector<Case> cases = {
      {"a,'b", 8, true},   {"'a", 8, true},        {"a,'b''", 8, true}, {"a,  'b,c", 8, true},
      {"a,b'c", 8, false}, {"'a' x,'b", 8, false}, {"a,'b'", 0, false}, {"a,'b'''", 0, false},
  };
  for (const Case& c : cases) {
    std::string line = c.line;
    ValueViews values;
    // Starts as the opposite of the expected answer, so the check fails if the splitter leaves it
    // unset.
    bool open = !c.open;
    EXPECT_EQ(
        exitCode(splitDelimitedViews(line, nullptr, values, 1, ',', '\'', Charset::kPc, nullptr, {}, &open)),
        c.status)
        << c.line;
    EXPECT_EQ(open, c.open) << c.line;
  }
}

// Both ends are included, so 2 to 19 gives 18 lines.
std::vector<std::string> numberedLines(int first, int last) {
  std::vector<std::string> v;
  for (int i = first; i <= last; ++i) v.push_back(std::to_string(i));
  return v;
}

// A record across lines, a physical line at a time: how many lines it takes
// and its values, or refused.
TEST(RecordJoinTest, ARecordEndsWhereItsValueCloses) {
  // `valuesMax` stands for the header record's number of values, with 0 for no limit. `cut`
  // numbers values from 1.
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // as written; the first is open
    size_t valuesMax;
    int taken;  // lines; 0: refused
    Values values;
    CutValues cut = {};
  };
  // These sit on either side of kRecordLinesMax. The first closes on its 20th line and is taken.
  // The second is still open on its 20th and is refused there, so its closing line is never added.
  std::vector<std::string> twenty = {"a,\"1"}, twentyOne = {"a,\"1"};
  for (const std::string& n : numberedLines(2, 19)) twenty.push_back(n);
  twenty.push_back("20\"");
  for (const std::string& n : numberedLines(2, 20)) twentyOne.push_back(n);
  twentyOne.push_back("21\"");
  // The byte limit counts the blanks that join the lines: 2001 + 1 + 2000 + 1 + 93 is 4096, and
  // one more z is refused. In the row with pairs before an open value, the second value starts at
  // offset 6 once the pair in "a""b" is reduced but at 7 in the joined text; resuming at 6 would
  // begin on the separator.
  const std::vector<Case> cases = {
      {"three lines",
       {"Ann,Lee,\"1 Elm St", "Reno, NV 89501", "US\""},
       3,
       3,
       {"Ann", "Lee", "1 Elm St Reno, NV 89501 US"}},
      {"blank lines and trailing blanks kept", {"a,\"x  ", "", "  y\",b  "}, 0, 3, {"a", "x      y", "b"}},
      {"pairs across lines", {"a,\"say \"\"hi", "there\"\"\",b"}, 0, 2, {"a", "say \"hi there\"", "b"}},
      {"a second value opened goes on", {"a,\"x", "y\",\"z", "w\""}, 0, 3, {"a", "x y", "z w"}},
      // A line with a surround that leaves the value open: the split goes on
      // from that value, past the pairs reduced before it.
      {"pairs before a value open over three lines",
       {"\"a\"\"b\",\"x", "y \"\"q\"\" z", "w\",c"},
       0,
       3,
       {"a\"b", "x y \"q\" z w", "c"}},
      {"a value cut before one open over three lines",
       {std::string(120, 'v') + ",\"x", "y \"\"q", "z\",b"},
       0,
       3,
       {std::string(100, 'v'), "x y \"q z", "b"},
       {1}},
      {"more values than the header", {"a,\"x", "y\",b,c"}, 3, 0, {}},
      {"as many values as the header", {"a,\"x", "y\",b"}, 3, 2, {"a", "x y", "b"}},
      {"does not split cleanly", {"a,\"x", "y\" z"}, 0, 0, {}},
      {"a quoted part left open", {"a,\"x", "y\",b \"c"}, 0, 0, {}},
      {"twenty lines", twenty, 0, 20, {"a", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"}},
      {"twenty-one lines", twentyOne, 0, 0, {}},
      // Each line end is one blank of the record's text.
      {"4,096 bytes",
       {"\"" + std::string(2000, 'x'), std::string(2000, 'y'), std::string(92, 'z') + "\""},
       0,
       3,
       {std::string(100, 'x')},
       {1}},
      {"4,097 bytes",
       {"\"" + std::string(2000, 'x'), std::string(2000, 'y'), std::string(93, 'z') + "\""},
       0,
       0,
       {}},
  };
  for (const Case& c : cases) {
    RecordJoin join(c.lines[0], ',', '"', c.valuesMax);
    RecordJoin::State state = RecordJoin::State::kOpen;
    size_t i = 1;
    // `i` ends as the number of lines used, counting the one given to the constructor. Adding
    // stops at the first answer other than kOpen.
    for (; i < c.lines.size() && state == RecordJoin::State::kOpen; ++i) state = join.add(c.lines[i]);
    // A refused record's values are not compared, as the join may still hold some from the lines
    // it had split.
    if (c.taken == 0) {
      EXPECT_EQ(state, RecordJoin::State::kRefused) << c.name;
      continue;
    }
    ASSERT_EQ(state, RecordJoin::State::kTaken) << c.name;
    EXPECT_EQ(join.lines(), c.taken) << c.name;
    EXPECT_EQ(i, c.lines.size()) << c.name;
    // The values are views into text the join owns, so they are copied while it is alive.
    const Values got(join.values().begin(), join.values().end());
    EXPECT_EQ(got, c.values) << c.name;
    EXPECT_EQ(join.cut(), c.cut) << c.name;
  }
}

// The number is the largest an int32_t holds and must be printed in full. Logging also empties the
// list, so no values of an ignored line remain in it.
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
