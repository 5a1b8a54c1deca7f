// F8 on the marking screen: a value's last word stays in its column; over
// marked columns it asks first, and the matches of the columns it changes are
// dropped and counted.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "columnar/columnar_flow.h"
#include "columnar/mark_columns.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/report_fixture.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::operator+;
using testing::rowText;
using testing::times;

using Spans = std::vector<std::pair<int, int>>;

Spans spansOf(const ColumnList& columns) {
  Spans out;
  for (const ColumnDef& c : columns) out.emplace_back(c.first, c.last);
  return out;
}

// The report's columns as F8 proposes them.
const Spans kReportProposal = {{1, 15}, {16, 29}, {30, 35}, {36, 40}};

class F8ReplaceTest : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return markColumns(st(), st().setup.columnList); }
  void openReport() {
    open(testing::kReport);
    st().setup.headerRecord = testing::kReportHeader;
  }
  bool boxSays(const std::string& text) { return rowText(con(), 12).find(text) != std::string::npos; }
};

TEST_F(F8ReplaceTest, MarkedColumnsAreReplacedOnlyWhenTheUserAgrees) {
  const std::vector<int> mark5To9 =
      times(4, key::kRight) + std::vector<int>{key::kF2} + times(4, key::kRight) + std::vector<int>{key::kF3};
  const std::vector<int> mark11To13 =
      std::vector<int>{key::kRight, key::kF2} + times(2, key::kRight) + std::vector<int>{key::kF3};
  struct Case {
    const char* name;
    std::vector<int> marks;
    const char* question;
  };
  const Case cases[] = {
      {"one column", mark5To9, "Replace the column with a proposal? ENTER replaces, ESC keeps"},
      {"two columns", mark5To9 + mark11To13,
       "Replace the 2 columns with a proposal? ENTER replaces, ESC keeps"},
  };
  for (const Case& c : cases) {
    openReport();
    runDry(c.marks + std::vector<int>{key::kF8});
    EXPECT_TRUE(boxSays(c.question)) << c.name << ": " << rowText(con(), 12);
    const Spans marked = spansOf(st().setup.columnList);

    openReport();
    runDry(c.marks + std::vector<int>{key::kF8, key::kEsc});
    EXPECT_EQ(spansOf(st().setup.columnList), marked) << c.name << ": ESC keeps";
    EXPECT_FALSE(boxSays(c.question)) << c.name;

    openReport();
    runDry(c.marks + std::vector<int>{key::kF8, key::kEnter});
    EXPECT_EQ(spansOf(st().setup.columnList), kReportProposal) << c.name << ": ENTER replaces";
    EXPECT_EQ(status(), "4 columns proposed from 3 lines") << c.name << ": no match to drop";
  }

  // With none marked, F8 proposes without asking.
  openReport();
  runDry({key::kF8});
  EXPECT_EQ(spansOf(st().setup.columnList), kReportProposal);
}

TEST_F(F8ReplaceTest, ALastWordPastTheOthersStaysInItsColumn) {
  // The 3 at 18 is one blank after "Dr", the only text there.
  open("Ann  Oak Street\r\nBob  Lakeview Dr 3\r\n");
  runDry({key::kF8});
  EXPECT_EQ(spansOf(st().setup.columnList), (Spans{{1, 5}, {6, 18}}));
  EXPECT_EQ(status(), "2 columns proposed from 2 lines");
}

class F8ReplaceFlowTest : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runColumnarFile(st()); }
};

// F8 proposes NAME 1-18 and ADDRESS 19-26.
const char kNamesAndAddresses[] =
    "NAME              ADDRESS\r\n"
    "Mr. John A. Smith 12 Elm\r\n"
    "Dr Alan Brooks    7 Oak St\r\n";

TEST_F(F8ReplaceFlowTest, TheMatchesOfTheColumnsAProposalChangesAreDropped) {
  // Header record 1; NAME 1-18 and ADDRESS 19-25 marked by hand, matched by
  // F7 (First Middle Last for NAME), then back to the marking and F8.
  const std::vector<int> marks = std::vector<int>{key::kHome, key::kF2} + times(17, key::kRight) +
                                 std::vector<int>{key::kF3, key::kF2} + times(6, key::kRight) +
                                 std::vector<int>{key::kF3};
  const std::vector<int> toF8 =
      std::vector<int>{key::kDown, '1', key::kCtrlEnter} + marks +
      std::vector<int>{key::kCtrlEnter, key::kF7, key::kEnter, key::kEsc, key::kEsc, key::kF8};
  open(kNamesAndAddresses);
  runDry(toF8);
  EXPECT_NE(rowText(con(), 12).find("Replace the 2 columns with a proposal?"), std::string::npos);

  // ADDRESS's column grows to 26: its match goes, NAME's stays.
  open(kNamesAndAddresses);
  runDry(toF8 + std::vector<int>{key::kEnter});
  // Longer than the status field: it covers the label.
  EXPECT_NE(rowText(con(), 2).find("2 columns proposed from 2 lines; 1 match dropped: its field is gone"),
            std::string::npos)
      << rowText(con(), 2);
  open(kNamesAndAddresses);
  runDry(toF8 + std::vector<int>{key::kEnter, key::kCtrlEnter});
  EXPECT_EQ(status(), "1 match dropped: its field is gone");
  EXPECT_EQ(st().setup.matchupList.itemAt(target::kAddress1)->inputFieldNumber, 0);
  EXPECT_EQ(st().setup.matchupList.itemAt(target::kLastName)->inputFieldNumber, 1);
  EXPECT_EQ(st().setup.inputFieldList.itemAt(1)->formatChosen, 1);

  // ESC keeps the marks and every match.
  open(kNamesAndAddresses);
  runDry(toF8 + std::vector<int>{key::kEsc, key::kCtrlEnter});
  EXPECT_EQ(spansOf(st().setup.columnList), (Spans{{1, 18}, {19, 25}}));
  EXPECT_EQ(st().setup.matchupList.itemAt(target::kAddress1)->inputFieldNumber, 2);
}

}  // namespace
}  // namespace ac
