/*
 * Drives SelectHeaderRecord with scripted keys on a test console and checks the drawn cells, the
 * returned line, the tones and the restored screen. A script without ENTER or ESC runs dry and
 * throws out of the selection, which leaves its screen in place for inspection; a script ending in
 * ENTER yields the result instead. Many inputs carry the line number as text, so that a row tells
 * which file line it shows. The expected rows assume 25 by 80 cells, with the view on rows 5 to
 * 17.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/browse.h"
#include "engine/lines/line_index.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::InputFixture;
using testing::operator+;
using testing::placeRow;
using testing::times;

// Matches the colours apply gives the bar: foreground 15 on background 0.
constexpr uint8_t kBarAttr = 0x0F;

std::string numbered(int32_t n) { return "LINE " + std::to_string(n); }

// The screen the selection covers: a frame with a marker on the last row,
// which the selection must leave alone.
void paintCallingScreen(InputFixture& fx) {
  fx.st.screen.drawMainFrame();
  fx.st.screen.putChars(24, 2, "CALLER'S LAST ROW");
}

// Runs the selection on `keys` until the script runs dry; the screen stays as
// the selection drew it.
void selectUntilDry(InputFixture& fx, const std::vector<int>& keys) {
  for (int k : keys) fx.con.pushKey(k);
  // The throw leaves SelectHeaderRecord before restoreRegion is reached; a normal return would
  // have put the old screen back.
  EXPECT_THROW(SelectHeaderRecord(fx.st), KeyScriptExhausted);
}

int32_t selectWithEnter(InputFixture& fx, const std::vector<int>& keys) {
  for (int k : keys) fx.con.pushKey(k);
  fx.con.pushKey(key::kEnter);
  return SelectHeaderRecord(fx.st);
}

// Looks at column 0 only, which is enough because the bar spans the full width. Returns -1 when no
// row has the bar's colours, and fails the test when two have.
int barRowOf(const InputFixture& fx) {
  int found = -1;
  for (int r = 5; r <= 17; ++r)
    if (fx.con.at(r, 0).attr == kBarAttr) {
      EXPECT_EQ(found, -1) << "two bars";
      found = r;
    }
  return found;
}

TEST(HeaderSelect, FiveLineFileScreen) {
  InputFixture fx("NAME,CITY\r\nA\tB,X\r\nC,Y\r\nD,Z\r\nE,W\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  paintCallingScreen(fx);
  auto top = testing::textRows(fx.con, 0, 0, 4, 80);
  selectUntilDry(fx, {});

  std::vector<std::string> screen = {
      placeRow({{2, "Line selected: 1"}}),
      placeRow({{0, "NAME,CITY"}}),
      placeRow({{0, "A○B,X"}}),
      placeRow({{0, "C,Y"}}),
      placeRow({{0, "D,Z"}}),
      placeRow({{0, "E,W"}}),
  };
  for (int r = 10; r <= 17; ++r) screen.push_back(placeRow({}));
  screen.push_back(placeRow({{0, "Select the header record, and press ENTER"}}));
  screen.push_back(placeRow({{0, "Press ESC to return without selecting"}}));
  screen.push_back(placeRow({{0, "↑↓"}, {11, "Scroll Up/Down 1 line         HOME       Column 1"}}));
  screen.push_back(placeRow({{0, "PgUp/PgDn  Scroll Up/Down 1 page         CTRL+PGUP  Top"}}));
  screen.push_back(placeRow({{0, "←→"}, {11, "Scroll Left/Right 1 column    END        Last Column"}}));
  screen.push_back(
      placeRow({{0, "CTRL+"}, {6, "←→"}, {11, "Scroll Left/Right 1 page      CTRL+PGDN  Bottom"}}));
  screen.push_back(placeRow({{2, "CALLER'S LAST ROW"}}));
  EXPECT_GRID(fx.con, 4, 0, screen);

  // One letter stands for one colour pair; row 24 is left out, as it belongs to the caller.
  std::vector<std::string> attrs = {std::string(80, 'B'), std::string(80, 'H')};
  for (int r = 6; r <= 17; ++r) attrs.push_back(std::string(80, 'S'));
  for (int r = 18; r <= 23; ++r) attrs.push_back(std::string(80, 'W'));
  EXPECT_ATTRS(fx.con, 4, 0, attrs);
  EXPECT_EQ(barRowOf(fx), 5);  // 'H' above: the bar's white on black
  EXPECT_EQ(testing::textRows(fx.con, 0, 0, 4, 80), top);
  EXPECT_EQ(fx.con.cursorShape(), fx.st.screen.hiddenCursor());
}

// A file with CR line ends shows and selects as its LF twin.
TEST(HeaderSelect, CrLineEndsSelectAsTheLfTwin) {
  std::vector<std::vector<std::string>> screens;
  std::vector<int32_t> selected;
  for (const char* end : {"\n", "\r"}) {
    InputFixture fx(testing::makeLines(250, numbered, end));
    ASSERT_EQ(fx.scanStatus, 0);
    paintCallingScreen(fx);
    selected.push_back(selectWithEnter(fx, {key::kCtrlPgDn, key::kUp}));
    selectUntilDry(fx, {key::kCtrlPgDn, key::kUp});
    screens.push_back(testing::textRows(fx.con, 4, 0, 14, 80));
  }
  EXPECT_EQ(selected, (std::vector<int32_t>{237, 237}));
  EXPECT_EQ(screens[1], screens[0]);
  // Index 13 is screen row 17, the last of the view: 237 + 12 = 249.
  EXPECT_EQ(screens[0][13], placeRow({{0, "LINE 249"}}));
}

struct KeyCase {
  const char* name;
  int32_t lines;
  std::vector<int> keys;
  int32_t selected;  // shown on the status row and returned by ENTER
  int32_t firstShown;
  int barRow;
  // Beeps over the whole script, so a missing beep and an extra one both fail.
  size_t tones;
};

// GoogleTest finds this function by its name and prints the case name in place of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class HeaderSelectKeys : public ::testing::TestWithParam<KeyCase> {};

// Runs the keys twice on fresh fixtures, because the drawn screen survives only when the script
// runs dry and the result comes only with ENTER.
TEST_P(HeaderSelectKeys, BarViewAndResultAgree) {
  const KeyCase& c = GetParam();
  {
    InputFixture fx(testing::makeLines(c.lines, numbered));
    ASSERT_EQ(fx.scanStatus, 0);
    selectUntilDry(fx, c.keys);
    EXPECT_EQ(testing::rowText(fx.con, 4), "  Line selected: " + std::to_string(c.selected));
    EXPECT_EQ(testing::rowText(fx.con, 5), numbered(c.firstShown));
    EXPECT_EQ(barRowOf(fx), c.barRow);
    EXPECT_EQ(fx.con.tones().size(), c.tones);
    EXPECT_EQ(testing::rowText(fx.con, c.barRow), numbered(c.selected));
  }
  InputFixture fx(testing::makeLines(c.lines, numbered));
  EXPECT_EQ(selectWithEnter(fx, c.keys), c.selected);
}

const int kUp = key::kUp, kDown = key::kDown, kPgUp = key::kPgUp, kPgDn = key::kPgDn;

INSTANTIATE_TEST_SUITE_P(
    Moves, HeaderSelectKeys,
    ::testing::Values(
        KeyCase{"EnterAtOnce", 5, {}, 1, 1, 5, 0},
        KeyCase{"DownToTheLastLine", 5, times(4, kDown), 5, 1, 9, 0},
        KeyCase{"DownPastTheLastLine", 5, times(5, kDown), 5, 1, 9, 1},
        KeyCase{"PgDnToTheLastLine", 5, {kPgDn}, 5, 1, 9, 0},
        KeyCase{"PgDnTwice", 5, {kPgDn, kPgDn}, 5, 1, 9, 1},
        KeyCase{"PgDnPgUp", 5, {kPgDn, kPgUp}, 1, 1, 5, 0}, KeyCase{"PgUpAtTheTop", 5, {kPgUp}, 1, 1, 5, 1},
        KeyCase{"UpAtTheTop", 5, {kUp}, 1, 1, 5, 1},
        KeyCase{"SidewaysInNarrowFile", 5, {key::kRight, key::kEnd}, 1, 1, 5, 2},
        KeyCase{"CtrlPgDnInFiveLines", 5, {kDown, key::kCtrlPgDn}, 1, 1, 5, 0},
        KeyCase{"PgDnFromTheLastViewRow", 100, times(12, kDown) + std::vector<int>{kPgDn}, 14, 14, 5, 0},
        KeyCase{"CtrlPgDn", 100, {key::kCtrlPgDn}, 88, 88, 5, 0},
        KeyCase{"CtrlPgDnThenToTheEnd", 100, std::vector<int>{key::kCtrlPgDn} + times(12, kDown), 100, 88, 17,
                0},
        KeyCase{"DownPastTheEnd", 100, std::vector<int>{key::kCtrlPgDn} + times(13, kDown), 100, 88, 17, 1},
        KeyCase{"PgDnAtTheEnd", 100,
                std::vector<int>{key::kCtrlPgDn} + times(12, kDown) + std::vector<int>{kPgDn}, 100, 88, 17,
                1},
        KeyCase{"DownScrollsAtTheLastViewRow", 100, times(20, kDown), 21, 9, 17, 0},
        KeyCase{"UpScrollsAtTheTopRow", 100, times(12, kDown) + std::vector<int>{kPgDn, kUp}, 13, 13, 5, 0},
        KeyCase{"PgUpOnTheTopRow", 100, times(12, kDown) + std::vector<int>{kPgDn, kPgUp}, 1, 1, 5, 0},
        KeyCase{"PgUpBelowTheTopRow", 100, times(12, kDown) + std::vector<int>{kPgDn, kDown, kDown, kPgUp},
                14, 14, 5, 0},
        KeyCase{"CtrlPgUpHome", 100, times(30, kDown) + std::vector<int>{key::kCtrlPgUp}, 1, 1, 5, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(HeaderSelect, LongLinesScrollSideways) {
  std::string longLine;
  // The letters repeat only every 26 columns, so a view shifted by a few columns fails the
  // comparison.
  for (int i = 1; i <= 120; ++i) longLine += static_cast<char>('A' + i % 26);
  InputFixture fx("HEAD\r\n" + longLine + "\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  selectUntilDry(fx, {kDown, key::kEnd});
  EXPECT_EQ(testing::rowText(fx.con, 5), "");  // HEAD is shorter than column 41
  // END asks for column 120, which is limited to 120 - 80 + 1 = 41, so the last 80 characters
  // show.
  EXPECT_EQ(testing::rowText(fx.con, 6), longLine.substr(40));
  EXPECT_EQ(barRowOf(fx), 6);
  EXPECT_EQ(testing::rowText(fx.con, 4), "  Line selected: 2");
}

TEST(HeaderSelect, EscReturnsZeroAndRestoresTheScreen) {
  InputFixture fx(testing::makeLines(100, numbered));
  ASSERT_EQ(fx.scanStatus, 0);
  paintCallingScreen(fx);
  fx.st.screen.setCursorShape(1);
  fx.con.setCursorPos(8, 40);
  auto text = testing::textRows(fx.con, 0, 0, 25, 80);
  auto attrs = testing::attrRows(fx.con, 0, 0, 25, 80);

  fx.con.pushKeys({kDown, kPgDn, kPgDn, key::kEsc});
  EXPECT_EQ(SelectHeaderRecord(fx.st), 0);
  EXPECT_EQ(testing::textRows(fx.con, 0, 0, 25, 80), text);
  EXPECT_EQ(testing::attrRows(fx.con, 0, 0, 25, 80), attrs);
  EXPECT_EQ(fx.con.cursorShape(), fx.st.screen.normalCursor());
  EXPECT_EQ(fx.con.cursorRow(), 8);
  EXPECT_EQ(fx.con.cursorCol(), 40);
  // No line text may stay in the index window once the selection has ended.
  for (const LineEntry& e : fx.st.files.lineIndex.window) EXPECT_FALSE(e.text);
}

}  // namespace
}  // namespace ac
