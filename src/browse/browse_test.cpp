/*
 * Runs the viewer against a virtual console and checks the text, attributes, tones and held line
 * texts it leaves behind. Most tests build an input file with InputFixture, queue keys, and let
 * the script run out, which throws and leaves the last view in place for inspection. Two
 * parameterized suites cover sideways movement and the placement of the view for different
 * callers. The remaining tests cover leaving with ESC, views that do not fit, and input files that
 * shrink after the scan.
 */
#include "browse/browse.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/lines/line_index.h"
#include "state/run_stop.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::InputFixture;
using testing::kMenuTone;
using testing::placeRow;
using Tone = VirtualConsole::Tone;

// Expected text of the four help rows, top to bottom. Each pair is a start column and the text
// placed there.
std::vector<std::string> helpRows() {
  return {
      placeRow({{0, "↑↓"}, {11, "Scroll Up/Down 1 line         HOME       Column 1"}, {65, "ESC  Exit"}}),
      placeRow({{0, "PgUp/PgDn  Scroll Up/Down 1 page         CTRL+PGUP  Top"}}),
      placeRow({{0, "←→"}, {11, "Scroll Left/Right 1 column    END        Last Column"}}),
      placeRow({{0, "CTRL+"}, {6, "←→"}, {11, "Scroll Left/Right 1 page      CTRL+PGDN  Bottom"}}),
  };
}

// The main menu's view (rows 4-20) after `keys`; the script then runs dry, so
// the screen is left as the viewer drew it.
void browseMainView(InputFixture& fx, const std::vector<int>& keys) {
  // Keys are queued before the call because the viewer does not return until it reads ESC or the
  // script is exhausted.
  for (int k : keys) fx.con.pushKey(k);
  EXPECT_THROW(BrowseInputFile(fx.st, 4, 0, 17, 80, 1), KeyScriptExhausted);
}

// The status row sits directly above the view, so a view starting at row 4 has it in row 3.
std::string statusRow(const InputFixture& fx, int row = 3) { return testing::rowText(fx.con, row); }

std::string numbered(int32_t n) { return "LINE " + std::to_string(n); }

// Counts the index entries that still own a text, to show that the viewer releases lines it has
// moved away from.
int heldTexts(const ProgramState& st) {
  int n = 0;
  for (const LineEntry& e : st.files.lineIndex.window) n += e.text != nullptr;
  return n;
}

TEST(Browse, FiveLineFileInTheMainMenuView) {
  InputFixture fx("ALPHA\r\nBRAVO\tTAB\r\n\r\nCHARLIE   \r\nDELTA ECHO\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  // Every vertical and horizontal move is blocked: 5 lines and 10 columns fit.
  browseMainView(fx, {key::kUp, key::kDown, key::kPgUp, key::kPgDn, key::kCtrlPgUp, key::kCtrlPgDn,
                      key::kLeft, key::kRight, key::kCtrlLeft, key::kCtrlRight, key::kHome, key::kEnd, 'q'});

  // Starts at the status row. The tab takes one cell and shows as a circle, and the longest lines
  // have 10 characters, so column 1 is padded to two digits.
  std::vector<std::string> screen = {
      placeRow({{2, "Line 1 to 5 of 5    Column  1 to 10 of 10"}}),
      placeRow({{0, "ALPHA"}}),
      placeRow({{0, "BRAVO○TAB"}}),
      placeRow({}),
      placeRow({{0, "CHARLIE"}}),
      placeRow({{0, "DELTA ECHO"}}),
  };
  for (int r = 9; r <= 20; ++r) screen.push_back(placeRow({}));
  for (const auto& h : helpRows()) screen.push_back(h);
  EXPECT_GRID(fx.con, 3, 0, screen);

  // One letter per cell: B for the status row, S for the view and W for the help rows, 1 + 17 + 4
  // rows in all.
  std::vector<std::string> attrs(1, std::string(80, 'B'));
  for (int r = 4; r <= 20; ++r) attrs.push_back(std::string(80, 'S'));
  for (int r = 21; r <= 24; ++r) attrs.push_back(std::string(80, 'W'));
  EXPECT_ATTRS(fx.con, 3, 0, attrs);

  EXPECT_EQ(testing::rowText(fx.con, 1, 24, 32), "Converting ASCII File For Import");  // frame repainted
  // Twelve blocked moves and the unknown key 'q' give one tone each; the first drawing gives none.
  EXPECT_EQ(fx.con.tones(), std::vector<Tone>(13, kMenuTone));
}

// A file with CR line ends shows as its LF twin, also past the line index's
// first window.
TEST(Browse, CrLineEndsShowAsTheLfTwin) {
  std::vector<std::vector<std::string>> screens;
  // The LF file runs first, so screens[0] is the reference for the CR file.
  for (const char* end : {"\n", "\r"}) {
    InputFixture fx(testing::makeLines(
        300, [](int32_t n) { return "LINE " + std::to_string(n) + "  \tend"; }, end));
    ASSERT_EQ(fx.scanStatus, 0);
    browseMainView(fx, {key::kCtrlPgDn, key::kUp});
    screens.push_back(testing::textRows(fx.con, 3, 0, 18, 80));
  }
  EXPECT_EQ(screens[1], screens[0]);
  EXPECT_EQ(screens[0][0], placeRow({{2, "Line 283 to 299 of 300    Column  1 to 14 of 14"}}));
}

TEST(Browse, ShortFileShowsNoLineOrColumnPastTheEnd) {
  InputFixture fx(testing::makeLines(11, numbered));
  ASSERT_EQ(fx.scanStatus, 0);
  browseMainView(fx, {});
  // The view could hold 17 lines and 80 columns, but both upper ends are limited to what the file
  // has.
  EXPECT_EQ(statusRow(fx), "  Line  1 to 11 of 11    Column 1 to 7 of 7");
}

TEST(Browse, EightyCharacterLinesDoNotScrollSideways) {
  InputFixture fx(std::string(80, 'x') + "\r\nB\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  browseMainView(fx, {key::kRight, key::kEnd, key::kCtrlRight});
  // With the longest line exactly as wide as the view, the highest first column is 80 - 80 + 1 =
  // 1, so all three keys are blocked.
  EXPECT_EQ(statusRow(fx), "  Line 1 to 2 of 2    Column  1 to 80 of 80");
  EXPECT_EQ(fx.con.tones(), std::vector<Tone>(3, kMenuTone));
}

// Column i of the long lines holds the last digit of i.
std::string digitsLine(int length) {
  std::string s;
  for (int i = 1; i <= length; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

// A key sequence with the expected leftmost column, counted from 1, the status text after "Column
// ", and the number of tones.
struct ColumnCase {
  const char* name;
  std::vector<int> keys;
  int firstColumn;
  std::string status;
  size_t tones;
};

// GoogleTest finds this through the type's namespace and prints the case name instead of raw
// bytes.
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class BrowseColumns : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(BrowseColumns, HorizontalMovesStopWhereTheLongestLineEnds) {
  const ColumnCase& c = GetParam();
  // The longest line, 300, sets the limit for the whole view, so shorter lines may be partly or
  // wholly scrolled out.
  InputFixture fx(digitsLine(300) + "\r\nSHORT\r\n" + digitsLine(250) + "\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  browseMainView(fx, c.keys);
  EXPECT_EQ(statusRow(fx), "  Line 1 to 3 of 3    Column " + c.status);
  std::string line300 = digitsLine(300), line250 = digitsLine(250);
  auto shown = [&](const std::string& line) {
    // The check is needed because substr throws when the start lies beyond the end, as for "SHORT"
    // at column 141. The line of 250 characters at column 221 shows its last 30.
    return c.firstColumn <= static_cast<int>(line.size())
               ? line.substr(static_cast<size_t>(c.firstColumn - 1), 80)
               : std::string();
  };
  EXPECT_EQ(testing::rowText(fx.con, 4), shown(line300));
  EXPECT_EQ(testing::rowText(fx.con, 5), shown("SHORT"));
  EXPECT_EQ(testing::rowText(fx.con, 6), shown(line250));
  EXPECT_EQ(fx.con.tones().size(), c.tones);
}

// End stops at 300 - 80 + 1 = 221, and a page sideways is 80 columns: 221 - 80 = 141, and 1 + 80 +
// 80 = 161. A tone is expected just where the last key changes nothing.
INSTANTIATE_TEST_SUITE_P(
    LongestLine300, BrowseColumns,
    ::testing::Values(
        ColumnCase{"End", {key::kEnd}, 221, "221 to 300 of 300", 0},
        ColumnCase{"EndThenRight", {key::kEnd, key::kRight}, 221, "221 to 300 of 300", 1},
        ColumnCase{"EndThenCtrlLeft", {key::kEnd, key::kCtrlLeft}, 141, "141 to 220 of 300", 0},
        ColumnCase{"CtrlRightTwice", {key::kCtrlRight, key::kCtrlRight}, 161, "161 to 240 of 300", 0},
        ColumnCase{"RightThenHome", {key::kRight, key::kRight, key::kHome}, 1, "  1 to  80 of 300", 0},
        ColumnCase{"LeftAtColumn1", {key::kLeft}, 1, "  1 to  80 of 300", 1},
        ColumnCase{"PastTheShortLine",
                   {key::kRight, key::kRight, key::kRight, key::kRight, key::kRight},
                   6,
                   "  6 to  85 of 300",
                   0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(Browse, CtrlPgDnInAThousandLines) {
  InputFixture fx(testing::makeLines(1000, numbered));
  ASSERT_EQ(fx.scanStatus, 0);
  browseMainView(fx, {key::kCtrlPgDn, key::kPgDn, key::kDown});
  EXPECT_EQ(statusRow(fx), "  Line  984 to 1000 of 1000    Column 1 to 9 of 9");
  for (int r = 0; r < 17; ++r) EXPECT_EQ(testing::rowText(fx.con, 4 + r), numbered(984 + r));
  EXPECT_EQ(fx.con.tones(), std::vector<Tone>(2, kMenuTone));
  // The limit is one view of 17 rows; texts from the first page must be gone.
  EXPECT_LE(heldTexts(fx.st), 17);
}

TEST(Browse, UpAndDownScrollByOneLine) {
  InputFixture fx(testing::makeLines(1000, numbered));
  ASSERT_EQ(fx.scanStatus, 0);
  browseMainView(fx, {key::kPgDn, key::kDown, key::kDown, key::kUp});
  // PgDn goes from 1 to 18, two Downs reach 20 and Up returns to 19.
  EXPECT_EQ(statusRow(fx), "  Line   19 to   35 of 1000    Column 1 to 9 of 9");
  // Every row is checked because one-line scrolls move existing cells and draw a single new row,
  // so a wrong shift would show up in the rows between.
  for (int r = 0; r < 17; ++r) EXPECT_EQ(testing::rowText(fx.con, 4 + r), numbered(19 + r));
  // The top row was opened by the final Up, so this checks the attribute used to fill scrolled-in
  // rows.
  EXPECT_EQ(testing::attrRows(fx.con, 4, 0, 1, 80)[0], std::string(80, 'S'));
  // Only the line drawn by the last move keeps its text.
  EXPECT_EQ(heldTexts(fx.st), 1);
  EXPECT_TRUE(fx.con.tones().empty());
}

TEST(Browse, UpOnTheFirstPageIsRefused) {
  InputFixture fx(testing::makeLines(40, numbered));
  ASSERT_EQ(fx.scanStatus, 0);
  browseMainView(fx, {key::kUp, key::kCtrlPgUp});
  EXPECT_EQ(statusRow(fx), "  Line  1 to 17 of 40    Column 1 to 7 of 7");
  EXPECT_EQ(fx.con.tones(), std::vector<Tone>(2, kMenuTone));
}

TEST(Browse, EscRestoresTheCallingScreen) {
  InputFixture fx(testing::makeLines(1000, numbered));
  ASSERT_EQ(fx.scanStatus, 0);
  fx.st.screen.drawMainFrame();
  fx.st.screen.showStatus("calling screen");
  fx.st.screen.setCursorShape(1);
  fx.con.setCursorPos(6, 30);
  // Snapshots taken after the frame, status and cursor are set up; the whole screen must match
  // them once the viewer has closed.
  auto text = testing::textRows(fx.con, 0, 0, 25, 80);
  auto attrs = testing::attrRows(fx.con, 0, 0, 25, 80);
  int saved = fx.st.screen.saveStack().count();

  // The moves change the view in both directions before ESC, so the comparison below covers a
  // screen that was really overwritten.
  fx.con.pushKeys({key::kPgDn, key::kEnd, key::kDown, key::kEsc});
  EXPECT_EQ(BrowseInputFile(fx.st, 11, 0, 14, 80, 0), FlowResult::kEscaped);
  EXPECT_EQ(testing::textRows(fx.con, 0, 0, 25, 80), text);
  EXPECT_EQ(testing::attrRows(fx.con, 0, 0, 25, 80), attrs);
  // The shape is compared with the normal cursor, not with the shape set above, while the position
  // must return to row 6, column 30.
  EXPECT_EQ(fx.con.cursorShape(), fx.st.screen.normalCursor());
  EXPECT_EQ(fx.con.cursorRow(), 6);
  EXPECT_EQ(fx.con.cursorCol(), 30);
  // An equal depth shows that the save made on entry was matched by a restore.
  EXPECT_EQ(fx.st.screen.saveStack().count(), saved);
  EXPECT_EQ(heldTexts(fx.st), 0);
}

// The top, rows and repaint values are passed to BrowseInputFile as they stand, before it adjusts
// them.
struct GeometryCase {
  const char* name;
  int top, rows, repaint;
  std::string column0;  // attribute letter of column 0 on each of the 25 rows
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class BrowseGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(BrowseGeometry, ViewStatusAndHelpRows) {
  const GeometryCase& c = GetParam();
  InputFixture fx(testing::makeLines(100, numbered));
  ASSERT_EQ(fx.scanStatus, 0);
  // With no keys queued, the script runs out right after the first page is drawn.
  EXPECT_THROW(BrowseInputFile(fx.st, c.top, 0, c.rows, 80, c.repaint), KeyScriptExhausted);
  std::string column0;
  // One cell from each row is joined into a 25-letter string, which shows the vertical layout at a
  // glance.
  for (const auto& row : testing::attrRows(fx.con, 0, 0, 25, 1)) column0 += row;
  EXPECT_EQ(column0, c.column0);
}

// Help may start no lower than row 21, so 14 rows from row 11 become 10, and 20 rows from row 5
// become 16. A top of 2 is raised to 4 and keeps its 5 rows. Without a repaint, k marks rows the
// viewer left alone.
INSTANTIATE_TEST_SUITE_P(
    Callers, BrowseGeometry,
    ::testing::Values(GeometryCase{"MainMenu", 4, 17, 1, "YBBBSSSSSSSSSSSSSSSSSWWWW"},
                      GeometryCase{"ParameterScreens", 11, 14, 0, "kkkkkkkkkkBSSSSSSSSSSWWWW"},
                      GeometryCase{"MatchupScreen", 5, 20, 0, "kkkkBSSSSSSSSSSSSSSSSWWWW"},
                      GeometryCase{"TopRaisedTo4", 2, 5, 0, "kkkBSSSSSWWWWkkkkkkkkkkkk"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(Browse, NoRoomForAView) {
  InputFixture fx(testing::makeLines(10, numbered));
  ASSERT_EQ(fx.scanStatus, 0);
  auto text = testing::textRows(fx.con, 0, 0, 25, 80);
  int saved = fx.st.screen.saveStack().count();
  // From row 21 no rows remain, 25 - 21 - 4 = 0; the next call fails on its width of 0. Both ask
  // for a repaint, yet the screen must not change.
  EXPECT_EQ(BrowseInputFile(fx.st, 21, 0, 5, 80, 1), FlowResult::kViewTooSmall);
  EXPECT_EQ(BrowseInputFile(fx.st, 4, 0, 17, 0, 1), FlowResult::kViewTooSmall);
  EXPECT_EQ(testing::textRows(fx.con, 0, 0, 25, 80), text);
  EXPECT_EQ(fx.st.screen.saveStack().count(), saved);
}

// Browse and header selection that meet an input file changed since the
// scan end the run as the conversion does: 8, the reason in the status
// field, the line in the log.
TEST(BrowseChangedFile, EndsTheRunWith8) {
  // A caller to try, with the name used in failure messages; both entry points must end the run in
  // the same way.
  struct Way {
    const char* name;
    std::function<void(ProgramState&)> open;
  };
  const Way ways[] = {
      {"browse", [](ProgramState& st) { BrowseInputFile(st, 4, 0, 17, 80, 1); }},
      {"header selection", [](ProgramState& st) { SelectHeaderRecord(st); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    std::string text;
    for (int n = 1; n <= 300; ++n) text += numbered(n) + "\n";
    InputFixture fx(text);
    const std::filesystem::path logPath = fx.dir / "log.txt";
    fx.st.files.logStream = std::fopen(logPath.c_str(), "w");
    std::filesystem::resize_file(fx.inputFile, 20);  // lines 1-2 and part of 3
    try {
      w.open(fx.st);
      // Reached only if the call returns normally, which means the changed file went unnoticed.
      ADD_FAILURE() << "the run goes on";
    } catch (const RunStopped& stop) {
      EXPECT_EQ(exitCode(stop.outcome), 8);
    }
    EXPECT_NE(testing::rowText(fx.con, 2).find("Input file has changed"), std::string::npos);
    EXPECT_EQ(fx.con.tones().size(), 1u);
    // Closing flushes the buffered log text before it is read back, and the pointer is cleared so
    // that the state does not keep a closed stream.
    std::fclose(fx.st.files.logStream);
    fx.st.files.logStream = nullptr;
    std::ifstream in(logPath);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole log is compared, so a second message or a trailing line end would fail the test.
    EXPECT_EQ(log, "Input file changed at line 3");
  }
}

}  // namespace
}  // namespace ac
