// Cutting a line into values by the marked columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fields/columnar_cut.h"

namespace ac {
namespace {

// Builds the column list in the order given and returns the values as a vector that can be
// compared. The output list starts with an entry in it, so each call also checks that
// cutColumnarLine empties it first.
std::vector<std::string> cut(const std::string& line, std::vector<ColumnDef> defs) {
  ColumnList columns;
  for (const ColumnDef& c : defs) columns.append(c);
  ValueList out;
  out.append("left over from the line before");
  EXPECT_EQ(cutColumnarLine(line, out, columns), 0);
  std::vector<std::string> values;
  for (const std::string& v : out) values.push_back(v);
  return values;
}

TEST(CutColumnarLine, Cases) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<ColumnDef> columns;
    std::vector<std::string> values;
  };
  // Both ends belong to the column: in the 14 characters of the first case, 1-10 holds Doe and its
  // blanks, and 11-20 is shortened to 11-14.
  const std::vector<ColumnDef> two = {{1, 10}, {11, 20}};
  const Case cases[] = {
      {"second column cut at the line's end", "Doe       Reno", two, {"Doe", "Reno"}},
      {"a line ending before a column gives fewer values", "Smith   ", two, {"Smith"}},
      {"column starting on the last character", "abcdefghijK", two, {"abcdefghij", "K"}},
      {"blanks stripped at both ends", "  a b     c   ", {{1, 5}, {6, 14}}, {"a b", "c"}},
      {"an all-blank column is an empty value", "x         y", {{1, 1}, {2, 10}, {11, 11}}, {"x", "", "y"}},
      {"no columns", "abc", {}, {}},
      {"empty line", "", two, {}},
      {"columns in list order, not position order", "abcdef", {{4, 6}, {1, 3}}, {"def", "abc"}},
      {"a column beyond the end stops the later ones too", "abcdef", {{1, 2}, {10, 12}, {3, 4}}, {"ab"}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all cases share one EXPECT_EQ.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cut(c.line, c.columns), c.values);
  }
}

TEST(CutColumnarLine, WideColumnGivesAtMostAHundredCharacters) {
  // Of these 205 characters the column takes 150; the limit of 100 keeps 5 blanks and 95 letters.
  std::string line = std::string(5, ' ') + std::string(200, 'x');
  // Ends the test when the count is wrong, because values[0] needs an element.
  auto values = cut(line, {{1, 150}});
  ASSERT_EQ(values.size(), 1u);
  // The cut comes before the blanks are stripped, so the leading blanks count.
  EXPECT_EQ(values[0], std::string(95, 'x'));
  EXPECT_EQ(cut(std::string(200, 'y'), {{1, 150}}), std::vector<std::string>{std::string(100, 'y')});
}

}  // namespace
}  // namespace ac
