// Values cut to 100 characters: which values of a split or cut line lost text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/column_def.h"
#include "engine/fields/columnar_cut.h"
#include "engine/fields/splitter.h"

namespace ac {
namespace {

// Exactly at the limit, so whatever a case adds before or after it pushes characters past the
// 100th.
const std::string kX100(100, 'x');

// Expected numbers are 1-based value positions, listed when the dropped part holds more than
// blanks. Three blanks before 100 x's keep 97 of them and lose three, giving {1}. Inside
// surrounds, 200 quotes stand for 100 characters and fit, while 202 stand for 101 and do not.
TEST(SplitDelimitedLine, NamesTheValuesWhoseCutDropsText) {
  struct Case {
    const char* what;
    std::string line;
    uint8_t separator;
    CutValues cut;
  };
  const Case cases[] = {
      {"short values", "a,b,c", ',', {}},
      {"exactly 100 characters", kX100 + ",b", ',', {}},
      {"101 characters", "a," + kX100 + "y", ',', {2}},
      {"only blanks after the 100th", kX100 + "     ,b", ',', {}},
      {"leading blanks count toward the 100", "   " + kX100 + ",b", ',', {1}},
      {"blanks then text after the 100th", kX100 + "   z,b", ',', {1}},
      {"several, in field order", kX100 + "1,b," + kX100 + "3," + kX100 + "   ", ',', {1, 3}},
      {"surrounded value", "a,\"" + kX100 + "z\"", ',', {2}},
      {"doubled surrounds count once", "\"" + std::string(200, '"') + "\",b", ',', {}},
      {"doubled surrounds beyond the 100th", "\"" + std::string(202, '"') + "\"", ',', {1}},
      {"no separator: the whole line", kX100 + ",z", 0, {1}},
      {"a refused line names none", kX100 + "z,\"open", ',', {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string line = c.line;
    ValueList values;
    CutValues cut = {99};  // left over from the line before
    splitDelimitedLine(line, nullptr, values, 1, c.separator, '"', Charset::kPc, &cut);
    EXPECT_EQ(cut, c.cut);
    for (const std::string& v : values) EXPECT_LE(v.size(), 100u);
  }
}

// The limit applies within each column, not to the line. A column from 3 to 200 over "ab" and 105
// characters takes all 105 and loses five, so value 2 is named. The column from 1 to 105 drops
// five blanks, which is no loss.
TEST(CutColumnarLine, NamesTheValuesWhoseCutDropsText) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<ColumnDef> columns;
    CutValues cut;
  };
  const std::string wide = kX100 + "yyyyy";  // 105 characters
  const Case cases[] = {
      {"a column of 100", wide, {{1, 100}, {101, 105}}, {}},
      {"a wide column dropping text", wide, {{1, 150}}, {1}},
      {"the line ends within the 100", kX100, {{1, 150}}, {}},
      {"only blanks dropped", kX100 + "     z", {{1, 105}, {106, 106}}, {}},
      {"leading blanks count", "  " + kX100, {{1, 120}}, {1}},
      {"second column", "ab" + wide, {{1, 2}, {3, 200}}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ColumnList columns;
    for (const ColumnDef& d : c.columns) columns.append(d);
    ValueList values;
    // A stale entry again, so a case expecting none passes just when the call clears the list.
    CutValues cut = {99};
    cutColumnarLine(c.line, values, columns, Charset::kPc, &cut);
    EXPECT_EQ(cut, c.cut);
  }
}

}  // namespace
}  // namespace ac
