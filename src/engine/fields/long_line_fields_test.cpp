// F8's proposal passes over a line of 4096 bytes or more: its text would
// fill every blank run and stretch the last column to the line limit.
#include <gtest/gtest.h>

#include <string>

#include "engine/fields/column_proposal.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

TEST(LongLines, TheColumnProposalPassesOverThem) {
  std::string file;
  // Two blanks between the columns: one alone would join them.
  for (int i = 0; i < 20; ++i) file += i == 7 ? std::string(5000, 'x') + "\n" : "AAA  BBBBB\n";
  testing::EngineInput fx(file);
  ASSERT_EQ(fx.scanStatus, 0);
  const ColumnProposal p = proposeColumns(fx.st.files.lineIndex, 0, 0, ReportJunk{});
  EXPECT_EQ(p.linesUsed, 19);
  ASSERT_EQ(p.columns.size(), 2u);
  EXPECT_EQ(p.columns[1].first, 6);
  EXPECT_EQ(p.columns[1].last, 10);
  // Nor is one the first data line.
  testing::EngineInput first(std::string(5000, 'x') + "\nAAA BBBBB\n");
  EXPECT_EQ(firstDataLine(first.st.files.lineIndex, 0, 0, ReportJunk{}), 2);
}

}  // namespace
}  // namespace ac
