// The input field list: names from the header record or FIELD_n, and the
// lines before the first data record marked so the conversion passes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/fields/input_fields.h"
#include "engine/lines/line_index.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

using testing::EngineInput;

// Returns the field names and checks on the way that the numbers run 1, 2, 3 without a gap and
// that each field is fresh.
std::vector<std::string> names(const testing::EngineState& st) {
  std::vector<std::string> out;
  int n = 0;
  for (const InputField& f : st.setup.inputFieldList) {
    ++n;
    EXPECT_EQ(f.number, n) << f.name;
    // One comparison covers four members: a new field has no format, no match and no kind, so
    // their sum is 0.
    EXPECT_EQ(f.formatChosen + f.matchCount + static_cast<int>(f.kind) + f.formatCode, 0) << f.name;
    out.push_back(f.name);
  }
  return out;
}

std::vector<int> skips(testing::EngineState& st) {
  std::vector<int> out;
  for (int32_t n = 1; n <= st.files.lineIndex.lineCount; ++n)
    out.push_back(LineIndexGet(st.files.lineIndex, n)->skip);
  return out;
}

using Names = std::vector<std::string>;

TEST(InputFieldList, DelimitedHeaderNames) {
  struct Case {
    const char* what;
    std::string header;
    uint8_t comment;
    Names expected;
  };
  // A value left empty is named by its position: the third value "" gives FIELD_3, and a first
  // value of only the comment character gives FIELD_1 once that is dropped.
  const Case cases[] = {
      {"empty surrounded value", "LAST,FIRST,\"\"", 0, {"LAST", "FIRST", "FIELD_3"}},
      {"value cut to 20 characters", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234,B", 0, {"ABCDEFGHIJKLMNOPQRST", "B"}},
      {"comment character removed from the first value only", "*NAME,*CITY", '*', {"NAME", "*CITY"}},
      {"first value only the comment character", "*,CITY", '*', {"FIELD_1", "CITY"}},
      {"without a comment character the asterisk stays", "*NAME", 0, {"*NAME"}},
      {"blanks around values already stripped", "  LAST  , FIRST ", 0, {"LAST", "FIRST"}},
      {"a line that cannot be split gives no fields", "\"LAST,FIRST", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineInput fx(c.header + "\r\nDoe,John,x\r\n");
    ASSERT_EQ(fx.scanStatus, 0);
    fx.st.setup.separatorChar = ',';
    fx.st.setup.surroundChar = '"';
    fx.st.setup.commentChar = c.comment;
    // A real stream, because the line that cannot be split is logged.
    fx.st.files.logStream = std::tmpfile();
    fx.st.setup.inputFieldList.append(InputField{});  // left from an earlier flow
    buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, fx.st.setup, 2, 1, 3);
    EXPECT_EQ(names(fx.st), c.expected);
    // The count is the one passed in, however many names the header gave, even none.
    EXPECT_EQ(fx.st.setup.inputFieldCount, 3);
    // The header is marked even when it does not split, so it is never converted as data.
    EXPECT_EQ(skips(fx.st), (std::vector<int>{1, 0}));
    std::fclose(fx.st.files.logStream);
    fx.st.files.logStream = nullptr;
  }
}

TEST(InputFieldList, NoHeaderRecord) {
  EngineInput fx("a,b,c\r\nd,e,f\r\n");
  // Header record 0 means there is none; with the first data record at 1, no line comes before it
  // and nothing is marked.
  buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, fx.st.setup, 1, 0, 3);
  EXPECT_EQ(names(fx.st), (Names{"FIELD_1", "FIELD_2", "FIELD_3"}));
  EXPECT_EQ(fx.st.setup.inputFieldCount, 3);
  EXPECT_EQ(skips(fx.st), (std::vector<int>{0, 0}));
}

TEST(InputFieldList, HeaderWithFewerValuesThanTheLongestLine) {
  EngineInput fx("A,B,C,D,E\r\n1,2,3,4,5,6,7\r\n");
  fx.st.setup.separatorChar = ',';
  // The longest line has 7 values and the header 5: the list gets 5 entries and the count stays 7.
  buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, fx.st.setup, 2, 1, 7);
  EXPECT_EQ(names(fx.st), (Names{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(fx.st.setup.inputFieldCount, 7);
}

// 300 lines keep their entries in the spill file: the marks must survive
// moving the window away and back.
TEST(InputFieldList, LinesBeforeTheFirstDataRecordAreMarked) {
  std::string text = "junk\r\n\r\nmore junk\r\nLAST,FIRST\r\n";
  text += testing::makeLines(296, [](int32_t n) { return "a" + std::to_string(n) + ",b"; });
  EngineInput fx(text);
  ASSERT_EQ(fx.st.files.lineIndex.lineCount, 300);
  fx.st.setup.separatorChar = ',';
  buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, fx.st.setup, 5, 4, 2);
  EXPECT_EQ(names(fx.st), (Names{"LAST", "FIRST"}));
  ASSERT_NE(LineIndexGet(fx.st.files.lineIndex, 290), nullptr);
  std::vector<int> s = skips(fx.st);
  EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 6), (std::vector<int>{1, 1, 1, 1, 0, 0}));
  // The first six were compared above; the total shows that no later line is marked either.
  EXPECT_EQ(std::count(s.begin(), s.end(), 1), 4);
}

TEST(InputFieldList, HeaderOnTheLastLineMarksOnlyItself) {
  EngineInput fx("x\r\ny\r\nLAST,FIRST\r\n");
  fx.st.setup.separatorChar = ',';
  // The first data record, 4, lies past the last line, 3, so the lines before it are not marked,
  // only the header itself.
  buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, fx.st.setup, 4, 3, 2);
  EXPECT_EQ(names(fx.st), (Names{"LAST", "FIRST"}));
  EXPECT_EQ(skips(fx.st), (std::vector<int>{0, 0, 1}));
}

TEST(InputFieldList, ColumnarHeaderShorterThanTheColumns) {
  EngineInput fx("*NAME     CITY\nDoe       Reno      NV   89501\n");
  fx.st.setup.fileKind = FileKind::kColumnar;
  // Columns count from 1 and include both ends. The header is 14 characters long, so it reaches
  // only the first two columns; the other two give no name, while the count stays 4.
  for (ColumnDef c : {ColumnDef{1, 10}, ColumnDef{11, 20}, ColumnDef{21, 25}, ColumnDef{26, 30}})
    fx.st.setup.columnList.append(c);
  fx.st.setup.commentChar = '*';
  buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, fx.st.setup, 2, 1, 4);
  EXPECT_EQ(names(fx.st), (Names{"NAME", "CITY"}));
  EXPECT_EQ(fx.st.setup.inputFieldCount, 4);
  EXPECT_EQ(skips(fx.st), (std::vector<int>{1, 0}));
}

}  // namespace
}  // namespace ac
