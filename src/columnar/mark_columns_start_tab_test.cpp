// Marking Columns: where the cursor starts below a header record with lines
// above it, and TAB and Shift+TAB between marked columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "columnar/columnar_flow.h"
#include "columnar/mark_columns.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::operator+;
using testing::rowText;
using testing::times;

// Runs the marking screen, and the columnar flow that leads to it, from scripted keys over a small
// titled report and checks where the cursor comes to rest. A test opens the text, then fills the
// setup, then lets the keys run out; the highlighted cells left on the screen tell the position
// and the line. The flow fixture derives from the marking one, so it swaps the function under test
// and keeps the same screen readers.
class MarkColumnsStartTest : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return markColumns(st(), st().setup.columnList); }

  std::string attrs(int row) { return testing::attrRows(con(), row, 0, 1, 80)[0]; }
  // Without a highlighted ruler cell this gives 0, because npos becomes -1 before the 1 is added.
  int cursorPosition() { return static_cast<int>(attrs(4).find('X')) + 1; }
  // The text of the cursor's row: the highlighted data row.
  std::string cursorLine() {
    // The data area is the screen height less 18 rows: with 25 rows that is rows 6 to 12.
    for (int r = 6; r < 6 + st().screen.rows() - 18; ++r)
      if (attrs(r).find('X') != std::string::npos) return rowText(con(), r);
    return "";
  }
};

// A title, a run-date line and a blank line above the header record 4.
const char kTitledReport[] =
    "ACME SUPPLY CUSTOMER LISTING\r\n"
    "RUN DATE 01/04/2027\r\n"
    "\r\n"
    "NAME                 STREET\r\n"
    "Mr. John A. Smith    12 Main St\r\n"
    "Ms. Ann Lee          9 Oak Ave\r\n";

TEST_F(MarkColumnsStartTest, OpensOnTheFirstLineAfterTheHeaderRecord) {
  for (int32_t header : {4, 3}) {
    SCOPED_TRACE(header);
    open(kTitledReport);
    st().setup.headerRecord = header;
    runDry({});
    const std::string line = cursorLine();
    EXPECT_EQ(line.rfind(header == 4 ? "Mr. John A. Smith" : "NAME ", 0), 0u) << line;
    EXPECT_EQ(cursorPosition(), 1);
  }
}

TEST_F(MarkColumnsStartTest, TabMovesBetweenMarkedColumns) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int position;  // where the cursor ends
  };
  // The cursor starts on 1, so n presses of Right reach n + 1. 24 presses give 25, inside 22-29,
  // and Shift+TAB goes on to the previous column's start at 1, not back to 22. In the last case F2
  // is pressed on 19 and TAB on 22; a column jump would end on 30, the word move ends on 24, the
  // blank before "Main".
  const Case cases[] = {
      {"TAB from a column's start", {key::kTab}, 22},
      {"TAB from inside a column", times(6, key::kRight) + std::vector<int>{key::kTab}, 22},
      {"TAB again goes on to the third", {key::kTab, key::kTab}, 30},
      {"Shift+TAB from inside a column", times(24, key::kRight) + std::vector<int>{key::kShiftTab}, 1},
      {"Shift+TAB from a column's start", times(29, key::kRight) + std::vector<int>{key::kShiftTab}, 22},
      // Elsewhere the word moves stay.
      {"TAB in the last column moves by word", times(30, key::kRight) + std::vector<int>{key::kTab}, 80},
      {"Shift+TAB in the first column moves by word",
       times(10, key::kRight) + std::vector<int>{key::kShiftTab}, 4},
      {"TAB outside every column moves by word",
       times(35, key::kRight) + std::vector<int>{key::kTab}, 80},
      {"TAB between F2 and F3 moves by word",
       times(18, key::kRight) + std::vector<int>{key::kF2} + times(3, key::kRight) + std::vector<int>{key::kTab}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(kTitledReport);
    st().setup.headerRecord = 4;
    insertColumn({1, 17}, st().setup.columnList);
    insertColumn({22, 29}, st().setup.columnList);
    insertColumn({30, 34}, st().setup.columnList);
    runDry(c.keys);
    EXPECT_EQ(cursorPosition(), c.position);
  }
}

class ColumnarFlowStartTest : public MarkColumnsStartTest {
 protected:
  FlowResult underTest() override { return runColumnarFile(st()); }
};

TEST_F(ColumnarFlowStartTest, HeaderRecordTypedInTheForm) {
  open(kTitledReport);
  runDry({key::kDown, '4', key::kUp, key::kCtrlEnter});
  const std::string line = cursorLine();
  EXPECT_EQ(line.rfind("Mr. John A. Smith", 0), 0u) << line;
}

}  // namespace
}  // namespace ac
