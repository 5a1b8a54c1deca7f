// The column marking screen: ruler, marks, page, cursor moves and the keys
// that add and remove columns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "columnar/mark_columns.h"
#include "engine/fields/column_proposal.h"
#include "matchup/matchup.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "templates/store_session.h"
#include "testing/engine_input.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/report_fixture.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::kMenuTone;
using testing::operator+;
using testing::placeRow;
using testing::rowText;
using testing::times;

// Drives the marking screen with key scripts and compares what is left on the virtual console and
// in the program state; a few plain tests call the ruler, the column list and the column proposal
// directly. A test opens a text, may fill the setup, runs its keys until they are used up, and
// then reads the ruler on row 4, the marks on row 5, the data rows 6 to 12 and the status text.
// Column lists are reduced to first and last positions so that they can be compared and printed.
// Opening the text again gives the next case a fresh start.
struct Span {
  int first, last;
  bool operator==(const Span&) const = default;
};
// Lets a failed comparison print columns as "5-9"; it sits in the same namespace as Span so that
// the test library finds it by argument lookup.
std::ostream& operator<<(std::ostream& os, const Span& s) { return os << s.first << "-" << s.last; }

// Keeps the list's own order, so a comparison checks the order of the columns as well as their
// limits.
std::vector<Span> spans(const ColumnList& columns) {
  std::vector<Span> out;
  for (const ColumnDef& c : columns) out.push_back({c.first, c.last});
  return out;
}

TEST(BuildRuler, StartsAtTheOffsetsDigit) {
  struct Case {
    int offset;
    const char* begins;
  };
  // A position shows its last digit, and multiples of ten show "+". Offset 12 therefore begins
  // with "2", and offset 100 with "+1" for positions 100 and 101.
  const Case cases[] = {{1, "123456789+1234"}, {10, "+123456789+123"}, {12, "23456789+12345"}, {100, "+1"}};
  for (const Case& c : cases) {
    std::string ruler = buildRuler(c.offset, 80);
    EXPECT_EQ(ruler.size(), 80u);
    EXPECT_EQ(ruler.substr(0, std::string(c.begins).size()), c.begins) << "offset " << c.offset;
  }
  // Index 70 is position 71, so the last ten cells run from "1" to the "+" of position 80.
  EXPECT_EQ(buildRuler(1, 80).substr(70), "123456789+");
}

TEST(ColumnListOrder, InsertAndFind) {
  ColumnList columns;
  insertColumn({11, 20}, columns);
  insertColumn({1, 10}, columns);
  insertColumn({30, 35}, columns);
  insertColumn({22, 25}, columns);
  EXPECT_EQ(spans(columns), (std::vector<Span>{{1, 10}, {11, 20}, {22, 25}, {30, 35}}));
  // An enclosing column goes before the first one that starts after its end.
  insertColumn({21, 40}, columns);
  EXPECT_EQ(spans(columns), (std::vector<Span>{{1, 10}, {11, 20}, {22, 25}, {30, 35}, {21, 40}}));

  // itemAt counts from 1. Position 21 lies only in 21-40, the fifth item, while position 30 lies
  // in both 30-35 and 21-40.
  EXPECT_EQ(findColumnAt(21, columns), columns.itemAt(5));
  EXPECT_EQ(findColumnAt(30, columns), columns.itemAt(4)) << "the first in list order wins";
  EXPECT_EQ(findColumnAt(41, columns), nullptr);
  // This lookup does more than check: the column it finds becomes the current one, which
  // removeCurrent then takes out. Another lookup between the two would change which column goes.
  ASSERT_NE(findColumnAt(15, columns), nullptr);
  columns.removeCurrent();
  EXPECT_EQ(spans(columns), (std::vector<Span>{{1, 10}, {22, 25}, {30, 35}, {21, 40}}));
}

// Reads the cursor from highlighted cells instead of the console's own cursor, which the screen
// keeps hidden. Columns and rows here count from 0, so a test adds 1 to compare with a position at
// offset 1.
class MarkColumnsTest : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return markColumns(st(), st().setup.columnList); }

  // The page shows as 'c', the cursor cell as 'X'.
  std::string attrs(int row) { return testing::attrRows(con(), row, 0, 1, 80)[0]; }
  // The cursor cell: the highlighted ruler cell gives its column, the
  // highlighted data row its row.
  int cursorCol() { return static_cast<int>(attrs(4).find('X')); }
  // Gives -1 when no data row is highlighted, so a lost cursor shows up as a failed comparison and
  // not as a valid row.
  int cursorRow() {
    for (int r = 6; r <= 12; ++r)
      if (attrs(r).find('X') != std::string::npos) return r;
    return -1;
  }
  // Top line shown (its first 3 characters), cursor row and column.
  std::string view() {
    // Gives text such as "AAA r6 c0". Scrolling changes the first part and a cursor move the
    // others, so one comparison tells the two apart.
    return rowText(con(), 6, 0, 3) + " r" + std::to_string(cursorRow()) + " c" + std::to_string(cursorCol());
  }
  // Trailing blanks are not part of the text, so a screen without marks gives an empty string,
  // while blanks before the first mark stay and show its place.
  std::string marks() { return rowText(con(), 5); }
};

// The words stand at 1-3, 5-7 and 9-11, with blanks at 4 and 8; the word moves stop on those
// blanks.
const char kWords[] = "AAA BBB CCC\r\nDDD EEE\r\n";
const char kStartPrompt[] = "Position cursor on column start, press F2";
const char kEndPrompt[] = "Position cursor on column end, press F3";
// Four presses of Right from 1 reach 5 for F2, four more reach 9 for F3. F3 then steps one to the
// right, so keys added after this script start from position 10, just outside the column.
const std::vector<int> kMark5To9 =
    times(4, key::kRight) + std::vector<int>{key::kF2} + times(4, key::kRight) + std::vector<int>{key::kF3};

TEST_F(MarkColumnsTest, ScreenAsFirstShown) {
  open(kWords);
  runDry({});
  std::string ruler;
  for (int i = 0; i < 8; ++i) ruler += "123456789+";
  const std::vector<std::string> rows = {
      ruler,
      placeRow({}),
      placeRow({{0, "AAA BBB CCC"}}),
      placeRow({{0, "DDD EEE"}}),
      placeRow({}),
      placeRow({}),
      placeRow({}),
      placeRow({}),
      placeRow({}),
      placeRow({}),
      placeRow({}),
      placeRow({{0, "Help:"}, {77, "F1"}}),
      placeRow({{0, "To Begin Mark: Position cursor on the first character in data field"}, {77, "F2"}}),
      placeRow({{0, "To End Mark  : TAB or \u2192 to end of data field"}, {77, "F3"}}),
      placeRow({{0, "Continue marking all columns in this manner until end of record is reached"}}),
      placeRow({{0, "To Redefine a column: Move cursor into column"}, {77, "F4"}}),
      placeRow({{0, "To move Forward (right) through columns"}, {76, "TAB"}}),
      placeRow({{0, "To move Backward (left)"}, {70, "SHIFT+TAB"}}),
      placeRow({{0, "To Process file when all columns are marked"}, {69, "CTRL+ENTER"}}),
      placeRow({{0, "To Exit without processing"}, {76, "ESC"}}),
      placeRow({}),  // the F5 line only with a template
  };
  // The grid starts at row 4, so the two file lines are on rows 6 and 7, the help starts on row 15
  // and the line kept for F5 is row 24.
  EXPECT_GRID(con(), 4, 0, rows);
  EXPECT_EQ(attrs(4), "X" + std::string(79, 'B'));
  EXPECT_EQ(attrs(5), std::string(80, 'Y'));
  // The cursor's data row is highlighted over its whole width, with the cursor cell set apart; the
  // other data rows keep the page attribute, even those past the end of the file.
  EXPECT_EQ(attrs(6), "X" + std::string(79, 'W'));
  for (int r = 7; r <= 12; ++r) EXPECT_EQ(attrs(r), std::string(80, 'c')) << "row " << r;
  for (int r = 13; r <= 24; ++r) EXPECT_EQ(attrs(r), std::string(80, 'W')) << "row " << r;
  EXPECT_EQ(status(), "F8 proposes columns") << "until the first key";
  EXPECT_EQ(con().cursorShape(), st().screen.hiddenCursor());
}

TEST_F(MarkColumnsTest, WordMoves) {
  struct Case {
    std::vector<int> keys;
    int position;  // where the cursor ends, offset 1
  };
  // TAB stops on the blank before the next word, Shift+TAB on the blank before the previous word,
  // or on 1 when that word opens the line. From 6, inside BBB, TAB gives 8 and Shift+TAB gives 1.
  // From 21, past the line's end, Shift+TAB counts from the last character at 11, so it passes
  // over CCC and ends on 4.
  const Case cases[] = {
      {{key::kTab}, 4},
      {times(5, key::kRight) + std::vector<int>{key::kTab}, 8},
      {times(5, key::kRight) + std::vector<int>{key::kTab, key::kTab}, 80},  // the end, as End
      {times(9, key::kRight) + std::vector<int>{key::kShiftTab}, 4},
      {times(5, key::kRight) + std::vector<int>{key::kShiftTab}, 1},
      {times(3, key::kRight) + std::vector<int>{key::kTab}, 8},  // from the blank before BBB
      // Beyond the end of the line: TAB acts as End, Shift+TAB starts at the last character.
      {times(20, key::kRight) + std::vector<int>{key::kTab}, 80},
      {times(20, key::kRight) + std::vector<int>{key::kShiftTab}, 4},
  };
  for (const Case& c : cases) {
    open(kWords);
    runDry(c.keys);
    EXPECT_EQ(cursorCol() + 1, c.position) << "after " << c.keys.size() << " keys";
    EXPECT_EQ(cursorRow(), 6);
  }
}

TEST_F(MarkColumnsTest, TabScrollsToAWordBeyondTheRightEdge) {
  // Words at 1, 91 and 181; the longest line is 200 characters.
  std::string line = "A" + std::string(89, ' ') + "B" + std::string(89, ' ') + "C" + std::string(19, 'c');
  open(line + "\r\n");
  // The stop is position 90, the blank before the word at 91. It lies beyond the 80 visible cells,
  // so it becomes the new offset and the cursor sits in the first cell.
  runDry({key::kTab});  // T = 90 fits as the new offset
  EXPECT_EQ(rowText(con(), 4, 0, 2), "+1") << "offset 90";
  EXPECT_EQ(cursorCol(), 0);
  open(line + "\r\n");
  // The largest offset is 200 - 80 + 1 = 121, so position 180 cannot be the left edge and the
  // cursor stands in cell 59 instead.
  runDry({key::kTab, key::kTab});  // T = 180: the view ends at the longest line
  EXPECT_EQ(rowText(con(), 4, 0, 1), "1") << "offset 121";
  EXPECT_EQ(cursorCol(), 180 - 121);
}

TEST_F(MarkColumnsTest, MarkingAColumn) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::vector<Span> columns;
    int cursorPosition;
    const char* marks;
    const char* status;  // the cursor in a column names it
  };
  // F3 takes the cursor's position as the end and moves one to the right. If the end lies before
  // the start the two are swapped: F2 at 9 and F3 at 5 give 5-9 and leave the cursor on 6, inside
  // the new column, so the status names it. In the other cases the cursor ends just past the
  // column and the start prompt returns.
  const Case cases[] = {
      {"F2 at 1, TAB, F3",
       {key::kF2, key::kTab, key::kF3},
       {{1, 4}},
       5,
       "\u2591\u2591\u2591\u2591",
       kStartPrompt},
      {"F2 at 9, F3 at 5",
       times(8, key::kRight) + std::vector<int>{key::kF2} + times(4, key::kLeft) + std::vector<int>{key::kF3},
       {{5, 9}},
       6,
       "    \u2591\u2591\u2591\u2591\u2591",
       "Column 1: positions 5-9"},
      {"two fields",
       {key::kF2, key::kTab, key::kF3, key::kF2, key::kTab, key::kF3},
       {{1, 4}, {5, 8}},
       9,
       "\u2591\u2591\u2591\u2591\u2591\u2591\u2591\u2591",
       kStartPrompt},
  };
  for (const Case& c : cases) {
    open(kWords);
    runDry(c.keys);
    EXPECT_EQ(spans(st().setup.columnList), c.columns) << c.name;
    EXPECT_EQ(cursorCol() + 1, c.cursorPosition) << c.name;
    EXPECT_EQ(marks(), c.marks) << c.name;
    EXPECT_EQ(status(), c.status) << c.name;
    EXPECT_EQ(st().templates.setupChanged, 1) << c.name;
  }
}

TEST_F(MarkColumnsTest, PendingStartShowsTheEndPrompt) {
  open(kWords);
  runDry({key::kRight, key::kF2});
  EXPECT_EQ(status(), kEndPrompt);
  // A pending start is kept apart from the list; the column is added when F3 gives its end.
  EXPECT_TRUE(st().setup.columnList.empty());
}

TEST_F(MarkColumnsTest, RefusedKeysBeepAndChangeNothing) {
  struct Case {
    const char* name;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"F3 without a start", {key::kF3}},
      {"F4 outside every column", {key::kF4}},
      {"F5 without a template", {key::kF5}},
      {"a letter", {'x'}},
  };
  for (const Case& c : cases) {
    open(kWords);
    runDry(c.keys);
    // Comparing the whole list of tones also catches a second beep.
    EXPECT_EQ(con().tones(), std::vector<VirtualConsole::Tone>{kMenuTone}) << c.name;
    EXPECT_TRUE(st().setup.columnList.empty()) << c.name;
    EXPECT_EQ(st().templates.setupChanged, 0) << c.name;
    EXPECT_EQ(view(), "AAA r6 c0") << c.name;
  }
}

TEST_F(MarkColumnsTest, F4RemovesTheColumnUnderTheCursor) {
  open(kWords);
  // The script leaves the cursor on 10; Right and F2 put a pending start on 11, and two presses of
  // Left reach 9, the last position that still belongs to the column.
  runDry(kMark5To9 + std::vector<int>{key::kRight, key::kF2, key::kLeft, key::kLeft, key::kF4});
  EXPECT_TRUE(st().setup.columnList.empty());
  EXPECT_EQ(marks(), "");
  EXPECT_EQ(status(), kStartPrompt) << "the pending start is cancelled";
}

TEST_F(MarkColumnsTest, RedefineQuestion) {
  // Column 5 to 9, a start pending at 11, then F2 at 7 inside the column.
  const std::vector<int> keys =
      kMark5To9 + std::vector<int>{key::kRight, key::kF2} + times(4, key::kLeft) + std::vector<int>{key::kF2};
  open(kWords);
  runDry(keys);
  // The question has 47 characters, so starting at cell 16 centres it in the 80 cells of row 12.
  EXPECT_EQ(rowText(con(), 12, 16, 47), "Redefine the existing column? ESC=NO, ENTER=YES");

  // ENTER: the column goes and the new start is pending.
  open(kWords);
  runDry(keys + std::vector<int>{key::kEnter});
  EXPECT_TRUE(st().setup.columnList.empty());
  EXPECT_EQ(status(), kEndPrompt);
  EXPECT_EQ(rowText(con(), 12), "");
  // This run goes on from the state above without opening the text again. That works because the
  // answer before it left the list empty, so 5-9 can be marked afresh. The new start is 7, and
  // Right with F3 ends the column at 8.
  runDry(keys + std::vector<int>{key::kEnter, key::kRight, key::kF3});
  EXPECT_EQ(spans(st().setup.columnList), (std::vector<Span>{{7, 8}}));

  // ESC: the column stays and no start is pending any more.
  open(kWords);
  // Refusing after F2 drops the start that was pending at 11 too, whereas refusing after F3,
  // tested below, keeps it.
  runDry(keys + std::vector<int>{key::kEsc});
  EXPECT_EQ(spans(st().setup.columnList), (std::vector<Span>{{5, 9}}));
  EXPECT_EQ(status(), "Column 1: positions 5-9") << "no start pending";
  EXPECT_EQ(con().tones(), (std::vector<VirtualConsole::Tone>{kMenuTone, kMenuTone}))
      << "the question's prompt, then the refusal";

  // F3 inside the column, answered ESC: the start stays pending.
  open(kWords);
  // Here the start stays at 11 and F3 is pressed on 7, inside 5-9. Answering ESC leaves both the
  // column and the pending start, so the end prompt is still shown.
  runDry(kMark5To9 + std::vector<int>{key::kRight, key::kF2} + times(4, key::kLeft) +
         std::vector<int>{key::kF3, key::kEsc});
  EXPECT_EQ(spans(st().setup.columnList), (std::vector<Span>{{5, 9}}));
  EXPECT_EQ(status(), kEndPrompt);
}

TEST_F(MarkColumnsTest, EscAsksBeforeLeaving) {
  open(kWords);
  runDry(kMark5To9 + std::vector<int>{key::kEsc});
  EXPECT_EQ(rowText(con(), 12, 21, 38), "ESC to exit mapping, ENTER to continue");

  open(kWords);
  // ENTER answers the exit question by going back to marking, with the column intact; Ctrl+Enter
  // then accepts the screen.
  EXPECT_EQ(run(kMark5To9 + std::vector<int>{key::kEsc, key::kEnter, key::kCtrlEnter}),
            FlowResult::kAccepted);
  EXPECT_EQ(spans(st().setup.columnList), (std::vector<Span>{{5, 9}}));

  open(kWords);
  // Taken after the text is opened and before the screen runs, so the comparison proves that a
  // second ESC puts back the text that was there on entry.
  auto before = testing::textRows(con(), 0, 0, 25, 80);
  EXPECT_EQ(run(kMark5To9 + std::vector<int>{key::kEsc, key::kEsc}), FlowResult::kEscaped);
  EXPECT_EQ(testing::textRows(con(), 0, 0, 25, 80), before);
  EXPECT_EQ(st().screen.saveStack().count(), 1) << "only the start-up save is left";
}

TEST_F(MarkColumnsTest, ColumnsMarkedBeforeAreShownAndKept) {
  open(kWords);
  insertColumn({1, 3}, st().setup.columnList);
  runDry({});
  EXPECT_EQ(marks(), "\u2591\u2591\u2591");
  EXPECT_EQ(st().setup.columnList.count(), 1);
}

TEST_F(MarkColumnsTest, TemplateColumnsAreShownAndKept) {
  open(kWords);
  TemplateEntry t;
  t.kind = 'C';
  useTemplate(t);
  insertColumn({1, 3}, st().setup.columnList);
  insertColumn({5, 7}, st().setup.columnList);
  runDry({});
  EXPECT_EQ(marks(), "\u2591\u2591\u2591 \u2591\u2591\u2591");
  // The expected row is cut to 79 characters because "F5" ends in cell 78 and the text read from
  // the screen has no trailing blank.
  EXPECT_EQ(rowText(con(), 24),
            placeRow({{0, "To reset to the template settings"}, {77, "F5"}}).substr(0, 79));
  // Showing columns that were there on entry does not count as a change to the setup.
  EXPECT_EQ(st().templates.setupChanged, 0);
}

TEST_F(MarkColumnsTest, F5PutsTheTemplateColumnsBack) {
  open(kWords);
  st().files.programPath = fx->dir.string();
  LoadTemplateDirectory(st());
  buildMatchupList(st());
  // The columns must be in the setup before the template is added: the entry built below carries
  // only their number, and F5 is expected to bring back these positions.
  insertColumn({1, 3}, st().setup.columnList);
  insertColumn({5, 7}, st().setup.columnList);
  TemplateEntry t;
  t.kind = 'C';
  t.fieldCount = 2;
  std::strcpy(t.name, "COLUMNS");
  AddTemplate(st(), t, 0);
  ASSERT_EQ(st().templates.templateDirectory.count(), 1);
  st().templates.templateLoaded = 1;
  st().templates.selectedTemplate = 1;

  // The cursor opens on position 1, so F4 removes 1-3 and gives F5 something to restore.
  runDry({key::kF4, key::kF5});
  EXPECT_EQ(spans(st().setup.columnList), (std::vector<Span>{{1, 3}, {5, 7}}));
  EXPECT_EQ(marks(), "\u2591\u2591\u2591 \u2591\u2591\u2591");
  EXPECT_EQ(st().templates.setupChanged, 0) << "back to its value on entry";
  EXPECT_EQ(con().tones(), std::vector<VirtualConsole::Tone>{});
}

TEST_F(MarkColumnsTest, VerticalMoves) {
  struct Case {
    std::vector<int> keys;
    const char* view;
  };
  // Seven of the twenty lines fit, on rows 6 to 12. The first PgDn only moves the cursor to the
  // bottom row; the next one turns the page, to L08, and puts the cursor on the top row. PgUp
  // mirrors this. The last page starts at 20 - 7 + 1 = 14, and there PgDn on the bottom row keeps
  // the page and returns the cursor to row 6.
  const Case cases[] = {
      {{key::kUp}, "L01 r6 c0"},
      {times(6, key::kDown), "L01 r12 c0"},
      {times(7, key::kDown), "L02 r12 c0"},
      {times(7, key::kDown) + times(6, key::kUp), "L02 r6 c0"},
      {times(7, key::kDown) + times(7, key::kUp), "L01 r6 c0"},
      {{key::kPgDn}, "L01 r12 c0"},
      {{key::kPgDn, key::kPgDn}, "L08 r6 c0"},
      {{key::kPgDn, key::kPgDn, key::kDown, key::kPgUp}, "L08 r6 c0"},
      {{key::kPgDn, key::kPgDn, key::kDown, key::kPgUp, key::kPgUp}, "L01 r6 c0"},
      {{key::kCtrlPgDn}, "L14 r6 c0"},
      {std::vector<int>{key::kCtrlPgDn} + times(9, key::kDown), "L14 r12 c0"},
      {{key::kCtrlPgDn, key::kPgDn, key::kPgDn}, "L14 r6 c0"},
      {{key::kCtrlPgDn, key::kDown, key::kCtrlPgUp}, "L01 r6 c0"},
  };
  for (const Case& c : cases) {
    // The zero before one-digit numbers makes each line three characters long, which is just what
    // view() reads.
    open(testing::makeLines(20, [](int32_t n) { return (n < 10 ? "L0" : "L") + std::to_string(n); }));
    runDry(c.keys);
    EXPECT_EQ(view(), c.view) << "after " << c.keys.size() << " keys";
  }
}

TEST_F(MarkColumnsTest, ShortFileKeepsTheCursorOnItsLines) {
  struct Case {
    std::vector<int> keys;
    const char* view;
  };
  // Three lines fill rows 6 to 8, so Down and PgDn stop on row 8 and not on the empty rows below.
  // Ctrl+PgDn goes to the top row of the last page, which here is the first page.
  const Case cases[] = {
      {times(5, key::kDown), "L1 r8 c0"},
      {{key::kPgDn}, "L1 r8 c0"},
      {{key::kCtrlPgDn}, "L1 r6 c0"},
  };
  for (const Case& c : cases) {
    open("L1\r\nL2\r\nL3\r\n");
    runDry(c.keys);
    EXPECT_EQ(view(), c.view) << "after " << c.keys.size() << " keys";
    EXPECT_EQ(rowText(con(), 8), "L3");
    EXPECT_EQ(rowText(con(), 9), "");
  }
}

TEST_F(MarkColumnsTest, HorizontalMoves) {
  // Position p of the long line holds letter p, A to Z over and over: the
  // first letter shown names the offset.
  std::string longLine;
  for (int p = 1; p <= 100; ++p) longLine += static_cast<char>('A' + (p - 1) % 26);
  struct Case {
    std::vector<int> keys;
    const char* view;
    const char* rulerStart;
  };
  // The longest line has 100 characters, so the offset stops at 100 - 80 + 1 = 21, where the
  // letter is U. Ctrl+Right and Ctrl+Left first go to the edge of the view and scroll only from
  // there. The ruler looks the same at offsets 1 and 21, so the letters are needed to tell them
  // apart.
  const Case cases[] = {
      {{key::kLeft}, "ABC r6 c0", "123"},
      {{key::kCtrlRight}, "ABC r6 c79", "123"},
      {{key::kCtrlRight, key::kRight}, "BCD r6 c79", "234"},
      {{key::kCtrlRight, key::kCtrlRight}, "UVW r6 c79", "123"},  // as far as it goes: offset 21
      {{key::kEnd}, "UVW r6 c79", "123"},
      {{key::kEnd, key::kRight}, "UVW r6 c79", "123"},
      {{key::kEnd, key::kCtrlLeft}, "UVW r6 c0", "123"},
      {{key::kEnd, key::kCtrlLeft, key::kLeft}, "TUV r6 c0", "+12"},
      {{key::kEnd, key::kCtrlLeft, key::kCtrlLeft}, "ABC r6 c0", "123"},
      {{key::kEnd, key::kHome}, "ABC r6 c0", "123"},
  };
  for (const Case& c : cases) {
    open(longLine + "\r\nshort\r\n");
    runDry(c.keys);
    EXPECT_EQ(view(), c.view) << "after " << c.keys.size() << " keys";
    EXPECT_EQ(rowText(con(), 4, 0, 3), c.rulerStart) << "after " << c.keys.size() << " keys";
  }
}

TEST_F(MarkColumnsTest, MarksFollowTheOffset) {
  auto shades = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\u2591";
    return s;
  };
  // Column 75 to 85, marked with the view scrolled to offset 7.
  const std::vector<int> keys = times(74, key::kRight) + std::vector<int>{key::kF2} + times(10, key::kRight) +
                                std::vector<int>{key::kF3};
  open(std::string(100, 'x') + "\r\n");
  runDry(keys);
  EXPECT_EQ(spans(st().setup.columnList), (std::vector<Span>{{75, 85}}));
  EXPECT_EQ(rowText(con(), 4, 0, 1), "7") << "offset 7";
  EXPECT_EQ(marks(), std::string(68, ' ') + shades(11));
  open(std::string(100, 'x') + "\r\n");
  // Home returns to offset 1, where only positions 75 to 80 of the column are in view, hence 6
  // marks.
  runDry(keys + std::vector<int>{key::kHome});
  EXPECT_EQ(marks(), std::string(74, ' ') + shades(6)) << "cut at the right edge";
}

// The report: its columns touch, so only the alternating colours tell them
// apart; the cursor starts on the first data line, past the title, the header
// and the rule line.
TEST_F(MarkColumnsTest, ReportStartsOnItsFirstDataLineAndF8ProposesItsColumns) {
  open(testing::kReport);
  st().setup.headerRecord = testing::kReportHeader;
  runDry({});
  EXPECT_EQ(view(), "CUS r10 c0") << "line 5 on row 10";
  EXPECT_EQ(status(), "F8 proposes columns");

  open(testing::kReport);
  st().setup.headerRecord = testing::kReportHeader;
  runDry({key::kF8});
  // Lines 5, 6 and 11: the title and header repeated on page 2 are no data.
  EXPECT_EQ(spans(st().setup.columnList), (std::vector<Span>{{1, 15}, {16, 29}, {30, 35}, {36, 40}}));
  EXPECT_EQ(status(), "4 columns proposed from 3 lines");
  // The widths are those of the four columns: 15, 14, 6 and 5. Unmarked cells on the right carry
  // the same attribute as the odd columns, so the remaining 40 look like the first.
  EXPECT_EQ(attrs(5), std::string(15, 'Y') + std::string(14, 'o') + std::string(6, 'Y') +
                          std::string(5, 'o') + std::string(40, 'Y'));
  EXPECT_EQ(st().templates.setupChanged, 1);

  struct Case {
    std::vector<int> keys;
    const char* status;
  };
  // The proposal message stays until the next key, so at least one move is needed before the
  // status names a column. 31 presses of Right reach position 32, inside 30-35; once F4 has
  // removed that column, no column covers the cursor and the start prompt appears.
  const Case cases[] = {
      {{key::kRight}, "Column 1: positions 1-15"},
      {times(31, key::kRight), "Column 3: positions 30-35"},
      {times(31, key::kRight) + std::vector<int>{key::kF4}, kStartPrompt},  // a proposed column removed
  };
  for (const Case& c : cases) {
    open(testing::kReport);
    st().setup.headerRecord = testing::kReportHeader;
    runDry(std::vector<int>{key::kF8} + c.keys);
    EXPECT_EQ(status(), c.status);
  }
}

TEST(ColumnProposal, BlankOnNineteenOfTwentyLinesSeparates) {
  // Twenty lines; position 4 holds a character on one of them only.
  std::string file;
  for (int i = 0; i < 20; ++i) file += i == 7 ? "AAAxBBB\n" : "AAA BBBBB\n";
  testing::EngineInput fx(file);
  ASSERT_EQ(fx.scanStatus, 0);
  ColumnProposal p = proposeColumns(fx.st.files.lineIndex, 0, 0, ReportJunk{});
  EXPECT_EQ(p.linesUsed, 20);
  // Stops the test here if the count is wrong, since the checks below index both columns.
  ASSERT_EQ(p.columns.size(), 2u);
  EXPECT_EQ(p.columns[0].first, 1);
  // The separating position 4 belongs to the column on its left, so the next one starts at 5
  // without a gap.
  EXPECT_EQ(p.columns[0].last, 4);
  EXPECT_EQ(p.columns[1].first, 5);
  EXPECT_EQ(p.columns[1].last, 9) << "to the longest line's end";

  // Two of twenty: no longer a separator.
  file.clear();
  // Now position 4 is blank on 18 of 20 lines, 90 percent instead of 95, and the text is proposed
  // as a single column.
  for (int i = 0; i < 20; ++i) file += i == 7 || i == 8 ? "AAAxBBB\n" : "AAA BBBBB\n";
  testing::EngineInput two(file);
  EXPECT_EQ(proposeColumns(two.st.files.lineIndex, 0, 0, ReportJunk{}).columns.size(), 1u);
}

}  // namespace
}  // namespace ac
