// A line's values by its kind: split or cut by the setup's rules, refused
// delimited lines logged, both forms of the values alike.
#include "engine/fields/line_values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ac {
namespace {

using Values = std::vector<std::string>;

// A refused line's log text; a line that gives its values logs nothing.
const std::string kRefused =
    "Unmatched delimiters in line: 7 - line follows:\n  Ann;\"Reno\n  (Line ignored)\n";

// `none` tells lineRules how to read a line when the setup has no file kind. Rows with a real kind
// pass the opposite reading in `none`, so they hold only if the kind wins.
struct Case {
  const char* what;
  FileKind kind;
  LineValues none;
  std::string line;
  bool gives;
  Values values;
  Charset charset = Charset::kPc;
};

// Delimiters and columns are both filled in whatever the kind, so the rules alone decide which are
// used. Columns count from 1 with both ends included: of "Ann;;Reno;x", 1 to 4 is "Ann;" and 6 to
// 9 is "Reno".
ConversionSetup setupOf(FileKind kind) {
  ConversionSetup setup;
  setup.fileKind = kind;
  setup.separatorChar = ';';
  setup.surroundChar = '"';
  setup.columnList.append(ColumnDef{1, 4});
  setup.columnList.append(ColumnDef{6, 9});
  return setup;
}

using enum FileKind;
using enum LineValues;
using enum Charset;

// The ñ takes two bytes in UTF-8. Counted in characters, column 6 is the A of "Doña Ann"; counted
// in bytes, columns 1 to 4 end with the ñ and 6 to 9 hold " Ann", stripped of its blank.
const Case kCases[] = {
    {"delimited: split", kDelimited, kCut, "Ann;\"Reno, NV\";x", true, {"Ann", "Reno, NV", "x"}},
    {"columnar: cut", kColumnar, kSplit, "Ann;;Reno;x", true, {"Ann;", "Reno"}},
    {"no kind, read as split", kNone, kSplit, "Ann;;Reno;x", true, {"Ann", "", "Reno", "x"}},
    {"no kind, read as cut", kNone, kCut, "Ann;;Reno;x", true, {"Ann;", "Reno"}},
    {"delimited: an open surround refuses the line", kDelimited, kCut, "Ann;\"Reno", false, {}},
    {"columnar: the same line is cut", kColumnar, kSplit, "Ann;\"Reno", true, {"Ann;", "Reno"}},
    {"columnar: UTF-8 characters", kColumnar, kSplit, "Do\u00F1a Ann", true, {"Do\u00F1a", "Ann"}, kUtf8},
    {"columnar: PC bytes", kColumnar, kSplit, "Do\u00F1a Ann", true, {"Do\u00F1", "Ann"}},
};

TEST(ValuesOfLine, AsViews) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ConversionSetup setup = setupOf(c.kind);
    std::string line = c.line, log;
    // Starts with a stale value, so a call that appended without clearing would fail.
    ValueViews views{"left over"};
    EXPECT_EQ(valuesOfLine(line, lineRules(setup, c.charset, c.none), views, 7, &log), c.gives);
    EXPECT_EQ(Values(views.begin(), views.end()), c.values);
    EXPECT_EQ(log, c.gives ? "" : kRefused);
  }
}

TEST(ValuesOfLine, Copied) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ConversionSetup setup = setupOf(c.kind);
    std::string line = c.line;
    ValueList list;
    list.append("left over");
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(valuesOfLine(line, lineRules(setup, c.charset, c.none), list, 7, log), c.gives);
    Values values;
    for (const std::string& v : list) values.push_back(v);
    EXPECT_EQ(values, c.values);
    std::string logged(256, '\0');
    // A stream just written must be repositioned before it is read; the resize then leaves an
    // empty string when nothing was logged.
    std::rewind(log);
    logged.resize(std::fread(logged.data(), 1, logged.size(), log));
    std::fclose(log);
    EXPECT_EQ(logged, c.gives ? "" : kRefused);
  }
}

}  // namespace
}  // namespace ac
