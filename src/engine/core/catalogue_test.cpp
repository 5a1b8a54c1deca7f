// A fresh MatchupList.
#include <gtest/gtest.h>

#include <iterator>

#include "engine/core/conversion_setup.h"
#include "engine/core/records.h"

namespace ac {
namespace {

// The host's import layout as its documentation lists it, row by row, kept
// apart from the catalogue the code holds.
struct HostField {
  // Kind, part and alwaysAsk are plain numbers here, so that renumbering the enum behind
  // FieldMatchup's kind fails the test instead of passing unseen.
  int number;
  const char* name;
  int kind, part, alwaysAsk;
};
// Rows must stay in the order of the target numbers, since the test walks this table and the list
// in step. ZIP4EXT has the kind of CITY, STATE and ZIP but part 0.
const HostField kHostFields[] = {
    {1, "LAST NAME", 1, 1, 0},
    {2, "MIDDLE NAME", 1, 2, 0},
    {3, "FIRST NAME", 1, 3, 0},
    {4, "SALUTATION", 1, 5, 0},
    {5, "NAME SUFFIX", 1, 4, 0},
    {6, "ADDRESS 1", 0, 0, 0},
    {7, "ADDRESS 2", 0, 0, 0},
    {8, "ADDRESS 3", 0, 0, 0},
    {9, "CITY", 2, 1, 0},
    {10, "COUNTY", 0, 0, 0},
    {11, "STATE", 2, 2, 0},
    {12, "ZIP", 2, 3, 0},
    {13, "ZIP4EXT", 2, 0, 0},
    {14, "ZIP DELIVERY POINT", 0, 0, 0},
    {15, "ZIP CHECK SUM", 0, 0, 0},
    {16, "TITLE", 0, 0, 0},
    {17, "ZIP CODE VALIDATED", 0, 0, 0},
    {18, "COUNTRY", 0, 0, 0},
    {19, "COMPANY", 0, 0, 0},
    {20, "CARRIER ROUTE", 0, 0, 0},
    {21, "AREA CODE", 4, 1, 1},
    {22, "PHONE", 4, 2, 1},
    {23, "WORK AREA CODE", 4, 1, 1},
    {24, "WORK PHONE", 4, 2, 1},
    {25, "FAX AREA CODE", 4, 1, 1},
    {26, "FAX PHONE", 4, 2, 1},
    {27, "DATE OF BIRTH", 3, 0, 1},
    {28, "GENDER", 0, 0, 0},
    {29, "COMMENT 1", 0, 0, 0},
    {30, "COMMENT 2", 0, 0, 0},
    {31, "COMMENT 3", 0, 0, 0},
    {32, "COMMENT 4", 0, 0, 0},
    {33, "COMMENT 5", 0, 0, 0},
    {34, "COMMENT 6", 0, 0, 0},
    {35, "COMMENT 7", 0, 0, 0},
    {36, "COMMENT 8", 0, 0, 0},
    {37, "COMMENT 9", 0, 0, 0},
    {38, "COMMENT 10", 0, 0, 0},
    {39, "COMMENT 11", 0, 0, 0},
    {40, "COMMENT 12", 0, 0, 0},
    {41, "COMMENT 13", 0, 0, 0},
    {42, "COMMENT 14", 0, 0, 0},
    {43, "COMMENT 15", 0, 0, 0},
};

// Both lengths are asserted before the loop because the row pointer moves on without a bound check
// of its own; a longer list would run past the table.
TEST(MatchupList, FreshListFollowsTheCatalogue) {
  ConversionSetup setup;
  buildFreshMatchups(setup.matchupList);
  ASSERT_EQ(std::size(kHostFields), static_cast<size_t>(kTargetCount));
  ASSERT_EQ(setup.matchupList.count(), kTargetCount);
  const HostField* want = kHostFields;
  for (const FieldMatchup& m : setup.matchupList) {
    SCOPED_TRACE(want->name);
    EXPECT_STREQ(m.targetName, want->name);
    EXPECT_EQ(m.targetNumber, want->number);
    EXPECT_EQ(m.inputFieldNumber, 0);
    EXPECT_EQ(static_cast<int>(m.kind), want->kind);
    EXPECT_EQ(m.part, want->part);
    EXPECT_EQ(m.alwaysAsk, want->alwaysAsk);
    ++want;
  }

  // Building again, as a second visit to the matchup screen does, starts over.
  setup.matchupList.itemAt(9)->inputFieldNumber = 2;
  // The second build must replace the list and not add to it: the count stays the same, and the 2
  // just put into item 9 is back to 0.
  buildFreshMatchups(setup.matchupList);
  ASSERT_EQ(setup.matchupList.count(), kTargetCount);
  for (const FieldMatchup& m : setup.matchupList) EXPECT_EQ(m.inputFieldNumber, 0);
}

}  // namespace
}  // namespace ac
