// The columnar parameters form and the flow through column marking.
#include "columnar/columnar_flow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/fields/columnar_cut.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::Grid;
using testing::kMenuTone;
using testing::kRefusedTone;
using testing::operator+;
using testing::placeRow;
using testing::rowText;
using testing::times;

// ESC confirmed with ESC, on the marking screen or the matchup screen.
const std::vector<int> kLeave = {key::kEsc, key::kEsc};

class ColumnarFlowTest : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runColumnarFile(st()); }

  void loadTemplate(uint8_t comment, int32_t header) {
    TemplateEntry t;
    t.kind = 'C';
    t.commentChar = comment;
    t.headerRecord = header;
    useTemplate(t);
  }

  // One letter for the comment indicator, then one for the header record. S marks the selected
  // item, so "SW" means the form stands on its first item and "WS" on its second.
  std::string itemAttrs() {
    return std::string{testing::attrLetter(con().at(5, 27).attr), testing::attrLetter(con().at(6, 27).attr)};
  }
};

// First names start at position 11, so columns 1-10 and 11-20 cut all three lines cleanly. The
// longest line ends at 19, one short of the second mark.
const char kNames[] =
    "LASTNAME  FIRSTNAME\r\n"
    "Smith     John\r\n"
    "Doe       Jane\r\n";

TEST_F(ColumnarFlowTest, FormAsFirstShown) {
  open(kNames);
  runDry({});
  const std::vector<std::string> rows = {
      placeRow({{3, "Columnar File Parameters:"}}),
      placeRow({{6, "Comment Indicator"}, {27, "*"}}),
      placeRow({{6, "Header Record"}, {27, "1"}}),  // guessed from LASTNAME
      placeRow({{36, "Record number of header record,"}}),
      placeRow({{36, "or blank for no header record."}}),
      placeRow({{36, "(F3 for scrolling record select)"}}),
      placeRow({}),
      placeRow({}),
      placeRow({}),
      placeRow({}),
      placeRow({}),
      placeRow({{6, "\u2191\u2193 to select a field"}}),
      placeRow({{6, "CTRL+ENTER to accept values and process file"}}),
      placeRow({{6, "F1  for HELP"}}),
      placeRow({{6, "F2  to browse (view) ASCII file"}}),
      placeRow({{6, "ESC to return without processing"}}),
  };
  EXPECT_GRID(con(), 4, 0, rows);
  EXPECT_ATTRS(con(), 5, 27, (std::vector<std::string>{"SBBBBBBB", "WWWWWWWW"}));
  EXPECT_EQ(con().cursorRow(), 5);
  EXPECT_EQ(con().cursorCol(), 27);
}

TEST_F(ColumnarFlowTest, MarkedColumnsBecomeTheInputFields) {
  // Two columns, 1 to 10 and 11 to 20, marked on the first line.
  const std::vector<int> mark = std::vector<int>{key::kF2} + times(9, key::kRight) +
                                std::vector<int>{key::kF3, key::kF2} + times(9, key::kRight) +
                                std::vector<int>{key::kF3, key::kCtrlEnter};
  struct Case {
    const char* name;
    std::vector<int> formKeys;
    std::vector<std::string> names;
    std::vector<int32_t> skipped;
  };
  const Case cases[] = {
      {"header picked with F3",
       {key::kDown, key::kF3, key::kEnter, key::kCtrlEnter},
       {"LASTNAME", "FIRSTNAME"},
       {1}},
      {"the guessed header cleared", {key::kDown, key::kDel, key::kCtrlEnter}, {"FIELD_1", "FIELD_2"}, {}},
  };
  for (const Case& c : cases) {
    open(kNames);
    // Leave the matchup screen, the marking screen and the form.
    EXPECT_EQ(run(c.formKeys + mark + kLeave + kLeave + std::vector<int>{key::kEsc}), FlowResult::kEscaped)
        << c.name;
    EXPECT_EQ(fieldNames(), c.names) << c.name;
    EXPECT_EQ(skippedLines(), c.skipped) << c.name;
    EXPECT_EQ(st().setup.inputFieldCount, 2) << c.name;
    EXPECT_EQ(st().setup.headerRecord, c.skipped.empty() ? 0 : 1) << c.name;
    EXPECT_EQ(st().setup.commentChar, '*') << c.name;
  }
}

// Matches of the targets by name, "" for none.
std::vector<std::string> matchedTargets(const ProgramState& st) {
  std::vector<std::string> out;
  // A field number of 0 stands for unmatched and adds no entry. The result follows the matchup
  // list's order, which puts ADDRESS 1 before COMPANY.
  for (const FieldMatchup& m : st.setup.matchupList)
    if (m.inputFieldNumber)
      out.push_back(std::string(m.targetName) + "=" + std::to_string(m.inputFieldNumber));
  return out;
}

TEST_F(ColumnarFlowTest, BackFromTheMatchupKeepsTheMarksAndTheMatchesByColumn) {
  const std::vector<int> mark = std::vector<int>{key::kF2} + times(9, key::kRight) +
                                std::vector<int>{key::kF3, key::kF2} + times(9, key::kRight) +
                                std::vector<int>{key::kF3, key::kCtrlEnter};
  // ADDRESS 1 (target 6) to field 2, COMPANY (target 19) to field 1.
  const std::vector<int> match = times(5, key::kDown) +
                                 std::vector<int>{key::kEnter, key::kDown, key::kEnter} +
                                 times(13, key::kDown) + std::vector<int>{key::kEnter, key::kUp, key::kEnter};
  open(kNames);
  // A script that ends after kLeave has left the matchup and stands on the marking screen again,
  // with the cursor at position 1 and therefore in column 1.
  runDry(std::vector<int>{key::kCtrlEnter} + mark + match + kLeave);
  EXPECT_EQ(rowText(con(), 2, 19, 60), "Column 1: positions 1-10") << "back on the marking";
  EXPECT_EQ(rowText(con(), 5),
            "░░░░░░░░░░"
            "░░░░░░░░░░");

  // Forward unchanged: every match as it was.
  open(kNames);
  runDry(std::vector<int>{key::kCtrlEnter} + mark + match + kLeave + std::vector<int>{key::kCtrlEnter});
  EXPECT_EQ(matchedTargets(st()), (std::vector<std::string>{"ADDRESS 1=2", "COMPANY=1"}));
  EXPECT_EQ(rowText(con(), 2, 19, 60), "");
  EXPECT_EQ(rowText(con(), 10, 0, 2), "√") << "ADDRESS 1 shows its mark";

  // The first column removed: COMPANY's field is gone, ADDRESS 1 follows its
  // column, now field 1.
  open(kNames);
  // HOME puts the cursor in column 1-10 and F4 removes it, so 11-20 becomes field 1. The match of
  // ADDRESS 1 is carried over by the column's positions, not by its old number 2.
  runDry(std::vector<int>{key::kCtrlEnter} + mark + match + kLeave +
         std::vector<int>{key::kHome, key::kF4, key::kCtrlEnter});
  EXPECT_EQ(matchedTargets(st()), (std::vector<std::string>{"ADDRESS 1=1"}));
  EXPECT_EQ(st().setup.inputFieldList.itemAt(1)->matchCount, 1);
  EXPECT_EQ(rowText(con(), 2, 19, 60), "1 match dropped: its field is gone");

  // Back to the form and forward again: the marks are still there.
  open(kNames);
  // The second kLeave goes back to the form within the same run of the flow, so the column list is
  // not emptied; that happens when the flow is entered.
  runDry(std::vector<int>{key::kCtrlEnter} + mark + match + kLeave + kLeave +
         std::vector<int>{key::kCtrlEnter});
  EXPECT_EQ(st().setup.columnList.count(), 2);
  EXPECT_EQ(rowText(con(), 5, 0, 1), "░");
}

TEST_F(ColumnarFlowTest, ANewRunOfTheFlowStartsWithNoColumns) {
  open(kNames);
  // Put in from outside, as if an earlier run had left it; it must be gone by the time the marking
  // screen opens.
  insertColumn({1, 3}, st().setup.columnList);
  runDry({key::kCtrlEnter});
  EXPECT_EQ(rowText(con(), 5), "");
  EXPECT_TRUE(st().setup.columnList.empty());
}

TEST_F(ColumnarFlowTest, HeaderRecordBeyondTheLineCount) {
  open(kNames);
  runDry({key::kDown, '4', key::kUp, key::kCtrlEnter});
  EXPECT_EQ(rowText(con(), 2, 19, 60), "Header record 4 is past the last line (3)");
  EXPECT_EQ(itemAttrs(), "WS");
  EXPECT_EQ(con().tones().back(), kRefusedTone);
}

TEST_F(ColumnarFlowTest, EnterOnTheHeaderRecordTellsHowToAccept) {
  open(kNames);
  // The first ENTER goes on to the header record; the second, on the last item, gives the hint and
  // returns to the first item instead of accepting.
  runDry({key::kEnter, key::kEnter});
  EXPECT_EQ(rowText(con(), 2, 19, 60), "CTRL+ENTER or Ctrl+J accepts the values");
  EXPECT_EQ(itemAttrs(), "SW");
  EXPECT_EQ(con().cursorRow(), 5);
}

TEST_F(ColumnarFlowTest, EscOnTheMarkingScreenShowsTheFormAgain) {
  open(kNames);
  runDry(std::vector<int>{'#', key::kDown, '2', key::kCtrlEnter} + kLeave);
  EXPECT_EQ(rowText(con(), 4), "   Columnar File Parameters:");
  EXPECT_EQ(rowText(con(), 5, 27, 1), "#");
  EXPECT_EQ(rowText(con(), 6, 27, 8), "2");
  EXPECT_EQ(itemAttrs(), "SW") << "the form starts again on its first item";
  EXPECT_EQ(st().setup.commentChar, '#');
  EXPECT_EQ(st().setup.headerRecord, 2);
}

TEST_F(ColumnarFlowTest, CommentIndicatorKeepsWhatWasTypedForTheNextRun) {
  struct Case {
    std::vector<int> keys;
    uint8_t kept;
    const char* shown;
  };
  // The value is kept even though the form is left with ESC. A letter is refused and '*' stays;
  // DEL stores 0, which shows as an empty field.
  const Case cases[] = {
      {{'#'}, '#', "#"},
      {{key::kTab}, '\t', "\u2192"},  // TAB is typed like any other character here
      {{'A'}, '*', "*"},
      {{key::kDel}, 0, ""},
  };
  for (const Case& c : cases) {
    open(kNames);
    EXPECT_EQ(run(c.keys + std::vector<int>{key::kEsc}), FlowResult::kEscaped);
    EXPECT_EQ(st().setup.columnarCommentChar, c.kept);
    // No open() here: the second run must find what the first one left in the state.
    runDry({});
    EXPECT_EQ(rowText(con(), 5, 27, 1), c.shown);
  }
}

TEST_F(ColumnarFlowTest, KeysOfTheHeaderRecordItem) {
  open(kNames);
  runDry({key::kDown, key::kTab});
  EXPECT_EQ(con().tones(), std::vector<VirtualConsole::Tone>{kRefusedTone}) << "TAB is no digit";

  open(kNames);
  runDry({key::kF3});
  EXPECT_EQ(con().tones(), std::vector<VirtualConsole::Tone>{kMenuTone}) << "F3 on the comment item";

  open(kNames);
  // The record select starts on record 1, so two Downs reach 3 and ENTER brings that number into
  // the form.
  runDry({key::kDown, key::kF3, key::kDown, key::kDown, key::kEnter});
  EXPECT_EQ(rowText(con(), 6, 27, 8), "3");
}

TEST_F(ColumnarFlowTest, TemplateSetupAndWhatCountsAsAChange) {
  struct Case {
    const char* name;
    std::vector<int> formKeys;
    int16_t setupChanged;
  };
  // The template holds '!' and 1. Typing '#' or deleting the 1 makes the accepted values differ
  // from it, which sets the flag; accepting them as loaded does not.
  const Case cases[] = {
      {"as loaded", {}, 0},
      {"comment indicator changed", {'#'}, 1},
      {"header record changed", {key::kDown, key::kDel}, 1},
  };
  for (const Case& c : cases) {
    open(kNames);
    loadTemplate('!', 1);
    // Accept, leave the marking screen, leave the form.
    EXPECT_EQ(run(c.formKeys + std::vector<int>{key::kCtrlEnter} + kLeave + std::vector<int>{key::kEsc}),
              FlowResult::kEscaped)
        << c.name;
    EXPECT_EQ(st().templates.setupChanged, c.setupChanged) << c.name;
    EXPECT_EQ(st().setup.separatorChar, ' ') << c.name;
    EXPECT_EQ(st().setup.surroundChar, ' ') << c.name;
  }

  open(kNames);
  loadTemplate('!', 1);
  runDry({});
  EXPECT_EQ(rowText(con(), 5, 27, 1), "!");
  EXPECT_EQ(rowText(con(), 6, 27, 8), "1");
  EXPECT_EQ(st().setup.headerRecord, 1) << "stored before the form is shown";
  EXPECT_EQ(st().setup.columnarCommentChar, '!');
}

TEST_F(ColumnarFlowTest, RunColumnarFileReportsTheOutcome) {
  open(kNames);
  con().pushKey(key::kEsc);
  EXPECT_EQ(runColumnarFile(st()), FlowResult::kEscaped);
  EXPECT_EQ(st().setup.fileKind, FileKind::kColumnar);

  // No columns marked, so nothing can be matched: the matchup screen does not
  // go on to an empty import file.
  open(kNames);
  // The first accepts the form, the second the marking screen without a column. The third is
  // refused by the matchup screen, which waits for another key and so exhausts the script.
  for (int k : {key::kCtrlEnter, key::kCtrlEnter, key::kCtrlEnter}) con().pushKey(k);
  EXPECT_THROW(runColumnarFile(st()), KeyScriptExhausted);
  EXPECT_EQ(st().setup.inputFieldCount, 0);
  EXPECT_EQ(status(), "No field is matched");
}

// A workbook's text is comma-separated, not in columns: the flow does not
// open, says why with the error tone and leaves the setup as it was.
TEST_F(ColumnarFlowTest, WorkbookIsRefused) {
  open("\"LASTNAME\",\"FIRSTNAME\"\r\n\"Smith\",\"John\"\r\n");
  st().files.workbook = std::make_unique<WorkbookInput>();
  const Grid before = testing::textRows(con(), 3, 0, 22, 80);
  EXPECT_EQ(run({}), FlowResult::kEscaped);
  EXPECT_EQ(status(), "A workbook is read as a delimited file");
  EXPECT_EQ(con().tones(), std::vector<VirtualConsole::Tone>{testing::kErrorTone});
  EXPECT_EQ(testing::textRows(con(), 3, 0, 22, 80), before) << "no form was drawn";
  EXPECT_EQ(st().setup.fileKind, FileKind::kNone);
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

// A report: a title line and blank lines above its header on line 4, a rule
// line under it.
std::string report() {
  std::string out =
      "ACME CORP CUSTOMER LIST         Page 1\r\n\r\n\r\nNAME        CITY       ZIP\r\n"
      "----------  ---------  -----\r\n";
  for (int i = 0; i < 30; ++i)
    out += std::string(i % 2 ? "Ann Lee     Reno       8950" : "Bob Ray     Elko       8980") +
           std::to_string(i % 10) + "\r\n";
  return out;
}

TEST_F(ColumnarFlowTest, NewSetupOpensWithTheGuessedHeader) {
  open(report());
  runDry({});
  const std::vector<std::string> rows = {
      placeRow({{19, "Guessed from the file: header record 4"}}),
      placeRow({}),
      placeRow({{3, "Columnar File Parameters:"}}),
      placeRow({{6, "Comment Indicator"}, {27, "*"}}),
      placeRow({{6, "Header Record"}, {27, "4"}}),
  };
  EXPECT_GRID(con(), 2, 0, rows);
  EXPECT_TRUE(st().columnarHeaderGuessed);

  // Once a run: shown again, the form has no header record.
  runDry({});
  EXPECT_EQ(status(), "");
  EXPECT_EQ(rowText(con(), 6, 27, 8), "");

  open("Ann Lee     89501\r\nBob Ray     89801\r\n");
  runDry({});
  EXPECT_EQ(status(), "Guessed from the file: no header record");

  // A template's header record is never replaced.
  open(report());
  loadTemplate('*', 0);
  runDry({});
  EXPECT_EQ(rowText(con(), 6, 27, 8), "");
  EXPECT_FALSE(st().columnarHeaderGuessed);
}

// Through the screens: the guessed header names the columns F8 proposes, and
// F7 matches them by those names.
TEST_F(ColumnarFlowTest, TheGuessedHeaderNamesTheProposedColumns) {
  open(report());
  // Accept the form, F8 and accept the marking, F7 (ENTER on the name's
  // format popup), then leave every screen.
  EXPECT_EQ(run(std::vector<int>{key::kCtrlEnter, key::kF8, key::kCtrlEnter, key::kF7, key::kEnter} + kLeave +
                kLeave + std::vector<int>{key::kEsc}),
            FlowResult::kEscaped);
  EXPECT_EQ(st().setup.headerRecord, 4);
  EXPECT_EQ(fieldNames(), (std::vector<std::string>{"NAME", "CITY", "ZIP"}));
  EXPECT_EQ(matchedTargets(st()),
            (std::vector<std::string>{"LAST NAME=1", "MIDDLE NAME=1", "FIRST NAME=1", "SALUTATION=1",
                                      "NAME SUFFIX=1", "CITY=2", "ZIP=3"}));
}

}  // namespace
}  // namespace ac
