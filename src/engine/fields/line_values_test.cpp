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

struct Case {
  const char* what;
  FileKind kind;
  LineValues none;
  Charset charset;
  std::string line;
  bool gives;
  Values values;
  std::string log;  // what a refused line logs
};

ConversionSetup setupOf(FileKind kind) {
  ConversionSetup setup;
  setup.fileKind = kind;
  setup.separatorChar = ';';
  setup.surroundChar = '"';
  setup.columnList.append(ColumnDef{1, 4});
  setup.columnList.append(ColumnDef{6, 9});
  return setup;
}

const std::string kRefused = "Unmatched delimiters in line: 7 - line follows:\n  Ann;\"Reno\n  (Line ignored)\n";

const Case kCases[] = {
    {"delimited: split at the separator", FileKind::kDelimited, LineValues::kCut, Charset::kPc,
     "Ann;\"Reno, NV\";x", true, {"Ann", "Reno, NV", "x"}, ""},
    {"columnar: cut at the columns", FileKind::kColumnar, LineValues::kSplit, Charset::kPc, "Ann;;Reno;x",
     true, {"Ann;", "Reno"}, ""},
    {"no kind, read as split", FileKind::kNone, LineValues::kSplit, Charset::kPc, "Ann;;Reno;x", true,
     {"Ann", "", "Reno", "x"}, ""},
    {"no kind, read as cut", FileKind::kNone, LineValues::kCut, Charset::kPc, "Ann;;Reno;x", true,
     {"Ann;", "Reno"}, ""},
    {"delimited: an open surround refuses the line", FileKind::kDelimited, LineValues::kCut, Charset::kPc,
     "Ann;\"Reno", false, {}, kRefused},
    {"columnar: the same line is cut", FileKind::kColumnar, LineValues::kSplit, Charset::kPc, "Ann;\"Reno",
     true, {"Ann;", "Reno"}, ""},
    {"columnar: positions count UTF-8 characters", FileKind::kColumnar, LineValues::kSplit, Charset::kUtf8,
     "Do\xC3\xB1" "a Ann", true, {"Do\xC3\xB1" "a", "Ann"}, ""},
    {"columnar: positions count bytes in the PC set", FileKind::kColumnar, LineValues::kSplit, Charset::kPc,
     "Do\xC3\xB1" "a Ann", true, {"Do\xC3\xB1", "Ann"}, ""},
};

TEST(ValuesOfLine, AsViews) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const ConversionSetup setup = setupOf(c.kind);
    std::string line = c.line, log;
    ValueViews views{"left over"};
    EXPECT_EQ(valuesOfLine(line, lineRules(setup, c.charset, c.none), views, 7, &log), c.gives);
    EXPECT_EQ(Values(views.begin(), views.end()), c.values);
    EXPECT_EQ(log, c.log);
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
    std::rewind(log);
    logged.resize(std::fread(logged.data(), 1, logged.size(), log));
    std::fclose(log);
    EXPECT_EQ(logged, c.log);
  }
}

}  // namespace
}  // namespace ac
