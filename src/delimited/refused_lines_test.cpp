// Refused lines seen before the conversion: counted in the matchup screen's
// first status and shown by F6 with their reason, through the delimited flow.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "delimited/delimited_flow.h"
#include "state/program_state.h"
#include "testing/files.h"
#include "testing/fixtures.h"
#include "delimited/test_flow_with_log.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::operator+;
using testing::rowText;

class RefusedLinesTest : public testing::DelimitedFlowWithLog {
 protected:
  // The preview window's title and first list rows, inside its frame.
  std::vector<std::string> preview() {
    std::vector<std::string> rows;
    for (int r = 4; r <= 7; ++r) rows.push_back(rowText(con(), r, 24, 54));
    return rows;
  }
};

TEST_F(RefusedLinesTest, FirstStatusCountsTheRefusedLines) {
  struct Case {
    const char* what;
    const char* file;
    const char* status;
  };
  const Case cases[] = {
      {"none", "a,b\r\nc,d\r\n", ""},
      {"one", "a,b\r\n\"x\"y,b\r\nc,d\r\n", "1 line refused, see the log after the conversion"},
      {"comment and blank lines are not counted", "a,b\r\n*note\r\n\r\na\"b,c\r\n\"x\"y,z\r\nc,d\r\n",
       "2 lines refused, see the log after the conversion"},
      {"a record across lines is taken; a line open to the end is refused", "\"m,n\r\no\",p\r\n\"never\r\n",
       "1 line refused, see the log after the conversion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.file);
    runDry({key::kCtrlEnter});
    EXPECT_EQ(status(), c.status);
  }
}

// A header record that does not split is logged as a refused line, and
// counted as one once its box is closed.
TEST_F(RefusedLinesTest, AHeaderRecordThatDoesNotSplitIsCounted) {
  open("\"LAST,\"FIRST\"x\r\na,b\r\n");
  runDry(testing::times(3, key::kDown) + std::vector<int>{'1', key::kCtrlEnter, 'x'});
  EXPECT_EQ(status(), "1 line refused, see the log after the conversion");
  // F6 shows it as the refused line it now is.
  open("\"LAST,\"FIRST\"x\r\na,b\r\n");
  runDry(testing::times(3, key::kDown) +
         std::vector<int>{'1', key::kCtrlEnter, 'x', key::kEnter, key::kEnter, key::kF6});
  EXPECT_EQ(preview(),
            (std::vector<std::string>{"Line 1 of 2", "Line 1 is refused: Non-blank found where delimiter",
                                      "expected", ""}));
  EXPECT_EQ(
      log(),
      "Non-blank found where delimiter expected: 1 - line follows:\n  \"LAST,\"FIRST\"x\n  (Line ignored)\n");
}

// Back from the matchup screen with fewer fields: the refused lines come
// first, then what going back cost.
TEST_F(RefusedLinesTest, JoinedWithTheDroppedMatches) {
  open("a,b\r\nc,d\r\n\"x\"y\r\n");
  // LAST NAME to field 2, back to the form, ';' as the separator: one field.
  runDry({key::kCtrlEnter, key::kEnter, key::kDown, key::kEnter, key::kEsc, key::kEsc, ';', key::kCtrlEnter});
  EXPECT_EQ(st().setup.inputFieldCount, 1);
  // Longer than the status field, the notice takes the row and is cut to it.
  EXPECT_EQ(rowText(con(), 2, 0, 80),
            "  1 line refused, see the log after the conversion; 1 match dropped: its field");
}

TEST_F(RefusedLinesTest, PreviewShowsARefusedLineWithItsReason) {
  // LAST NAME to field 1, then F6.
  const std::vector<int> toPreview = {key::kCtrlEnter, key::kEnter, key::kEnter, key::kF6};
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"opens on the first line", {}, {"Line 1 of 4", "LAST NAME          Smith", "", ""}},
      {"Down visits a refused line; a long reason wraps",
       {key::kDown},
       {"Line 2 of 4", "Line 2 is refused: Non-blank found where delimiter", "expected", ""}},
      {"and the next",
       {key::kDown, key::kDown},
       {"Line 3 of 4", "Line 3 is refused: Unmatched delimiters", "", ""}},
      {"past them a record again",
       {key::kDown, key::kDown, key::kDown},
       {"Line 4 of 4", "LAST NAME          Doe", "", ""}},
      {"Up visits them too",
       {key::kCtrlPgDn, key::kUp},
       {"Line 3 of 4", "Line 3 is refused: Unmatched delimiters", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(
        "Smith,x\r\n"
        "\"x\"y,z\r\n"
        "a\"b,c\r\n"
        "Doe,y\r\n");
    runDry(toPreview + c.keys);
    EXPECT_EQ(preview(), c.rows);
  }
  // The reasons are the pass's own log entries; the preview adds none.
  EXPECT_EQ(log(),
            "Non-blank found where delimiter expected: 2 - line follows:\n  \"x\"y,z\n  (Line ignored)\n"
            "Unmatched delimiters in line: 3 - line follows:\n  a\"b,c\n  (Line ignored)\n");
}

}  // namespace
}  // namespace ac
