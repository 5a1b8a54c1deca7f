// Proposed columns that only hold the last words of their left column's
// values are joined to it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/fields/column_proposal.h"
#include "testing/files.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

using Spans = std::vector<std::pair<int, int>>;

// The tests check when proposeColumns joins a column to its left neighbour. Each text is scanned
// by an EngineInput, its line index goes to proposeColumns, and the resulting columns are compared
// as pairs of first and last position, both counted from 1 and inclusive.
Spans spansOf(const ColumnProposal& p) {
  Spans out;
  for (const ColumnDef& c : p.columns) out.emplace_back(c.first, c.last);
  return out;
}

TEST(ColumnProposalJoin, AColumnHeldOneBlankAfterItsLeftTextIsJoined) {
  struct Case {
    const char* name;
    std::string file;
    Spans spans;
  };
  // With so few lines the 5% allowance comes to nothing: one filled line already gives 20 against
  // 2 or 3, so a position separates only when it is blank on every line. In the last case the
  // column at 18 joins the one at 6, and the one at 20 is then tested against that widened column.
  const Case cases[] = {
      // The 3 at 18 is one blank after "Dr": the address goes on.
      {"one blank after, on its only line",
       "Ann  Oak Street\n"
       "Bob  Lakeview Dr 3\n",
       {{1, 5}, {6, 18}}},
      {"two blanks after",
       "Ann  Oak Street\n"
       "Bob  Lakeview Dr  3\n",
       {{1, 5}, {6, 18}, {19, 19}}},
      {"two blanks after on one of its lines",
       "Ann  Oak Street  X\n"
       "Bob  Lakeview Dr 3\n",
       {{1, 5}, {6, 17}, {18, 18}}},
      {"joined twice",
       "Ann  Oak Street\n"
       "Bob  Lakeview Dr 3\n"
       "Cy   Elm Ave Apt 3 B\n",
       {{1, 5}, {6, 20}}},
  };
  for (const Case& c : cases) {
    testing::EngineInput fx(c.file);
    ASSERT_EQ(fx.scanStatus, 0) << c.name;
    EXPECT_EQ(spansOf(proposeColumns(fx.st.files.lineIndex, 0, 0, ReportJunk{})), c.spans) << c.name;
  }
}

TEST(ColumnProposalJoin, TheColumnarSampleKeepsItsAddressesWhole) {
  testing::EngineInput fx(testing::exampleFile("mailing_list.txt"));
  ASSERT_EQ(fx.scanStatus, 0);
  const ColumnProposal p = proposeColumns(fx.st.files.lineIndex, 1, '*', ReportJunk{});
  EXPECT_EQ(spansOf(p), (Spans{{1, 30}, {31, 60}, {61, 90}, {91, 106}, {107, 116}}));
  EXPECT_EQ(p.linesUsed, 9);
}

}  // namespace
}  // namespace ac
