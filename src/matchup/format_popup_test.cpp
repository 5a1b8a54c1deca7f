// The field format popups on the virtual console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/records.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "help/help_text.h"
#include "matchup/matchup.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

using Tone = VirtualConsole::Tone;
using testing::Grid;
using testing::region;
using testing::textRows;

// The popup shows grey (S) with the chosen line white on black (H).
class FormatPopupTest : public ::testing::Test {
 protected:
  // The left-over status lets the tests tell a popup that cleared the status field from one that
  // did not touch it.
  FormatPopupTest() : st(con) {
    st.screen.setup();
    st.screen.drawMainFrame();
    st.screen.showStatus("left over");
  }
  // The popup as it opened: the screen at the first key read.
  const Grid& firstText() const { return con.shots.at(0); }
  // A shot is taken per key read, so at(0) throws if the popup returned without reading one.
  const Grid& firstAttrs() const { return con.attrs.at(0); }

  // Declared before st because st is constructed on it, and members are built in the order of
  // declaration.
  testing::ShotConsole con;
  ProgramState st;
};

// The cast 9 stands for a kind that the switch in popupOf does not list; it must end like the
// kinds without a table.
TEST_F(FormatPopupTest, KindsWithoutChoicesShowNothing) {
  const Grid before = textRows(con, 0, 0, 25, 80);
  for (FieldKind kind : {FieldKind::kTelephone, FieldKind::kNonParsed, static_cast<FieldKind>(9)}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(formatPopup(st, kind), 1);
  }
  EXPECT_EQ(textRows(con, 0, 0, 25, 80), before);
  // No key was queued and none may be asked for: the early return comes before the key loop.
  EXPECT_EQ(con.keysRead(), 0u);
  // The one saved region belongs to the fixture's own setup. A count of 2 after a popup would mean
  // that it was left unrestored.
  EXPECT_EQ(st.screen.saveStack().count(), 1);
}

TEST_F(FormatPopupTest, NamePopupAsShown) {
  con.pushKey(key::kEnter);
  EXPECT_EQ(formatPopup(st, FieldKind::kName), format::kFirstMiddleLast);
  std::string rule;
  // The line character takes three bytes in UTF-8, so the bottom border below cuts the rule at 16
  // * 3 bytes. Its 11 columns of corner and help text, 16 of rule and 1 of corner make 28.
  for (int i = 0; i < 26; ++i) rule += "─";
  EXPECT_EQ(region(firstText(), 3, 26, 18, 28), (Grid{
                                                    "┌" + rule + "┐",
                                                    "│  SELECT A NAME FORMAT    │",
                                                    "│    with or without       │",
                                                    "│Salutation and/or Suffix  │",
                                                    "│                          │",
                                                    "│ First Middle Last        │",
                                                    "│ First Middle             │",
                                                    "│ First                    │",
                                                    "│ Last First Middle        │",
                                                    "│ Last Middle First        │",
                                                    "│ Last                     │",
                                                    "│ Middle                   │",
                                                    "│ Middle Last              │",
                                                    "│ Middle Last First        │",
                                                    "│ Middle First             │",
                                                    "│ Middle First Last        │",
                                                    "│                          │",
                                                    "└─F1 = HELP" + rule.substr(0, 16 * 3) + "┘",
                                                }));
  Grid attrs(18, std::string(28, 'S'));
  // Row 5 is the first choice: border, three titles, blank row. The bar starts two columns in and
  // is 24 wide, the length of "Salutation and/or Suffix".
  attrs[5] = "SS" + std::string(24, 'H') + "SS";
  EXPECT_EQ(region(firstAttrs(), 3, 26, 18, 28), attrs);
  EXPECT_EQ(testing::rowText(con, 2, 19, 60), "");  // the status field was cleared
  // Closed again: the frame shows through where the popup was.
  EXPECT_EQ(testing::rowText(con, 8, 0, 80), "");
  EXPECT_EQ(st.screen.saveStack().count(), 1);
}

// The expected numbers follow from 25 rows by 80 columns. City has 2 titles and 4 choices, so
// height 10 and top 12 - 5 = 7; its widest text has 26 characters, so width 30 and left 40 - 15 =
// 25.
TEST_F(FormatPopupTest, Geometry) {
  struct Case {
    FieldKind kind;
    int top, left, height, width;
    int titles;
  };
  const Case cases[] = {{FieldKind::kName, 3, 26, 18, 28, 3},
                        {FieldKind::kCityStateZip, 7, 25, 10, 30, 2},
                        {FieldKind::kDate, 6, 23, 12, 34, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Drops the shots of the case before, so that index 0 is this popup as it opened.
    con.clearShots();
    // ESC is queued before the call because formatPopup does not return until a key ends it. The
    // shot at that key still has the box on it.
    con.pushKey(key::kEsc);
    EXPECT_EQ(formatPopup(st, c.kind), -1);
    int bottom = c.top + c.height - 1, right = c.left + c.width - 1;
    EXPECT_EQ(region(firstText(), c.top, c.left, 1, 1), (Grid{"┌"}));
    EXPECT_EQ(region(firstText(), c.top, right, 1, 1), (Grid{"┐"}));
    EXPECT_EQ(region(firstText(), bottom, c.left, 1, 11), (Grid{"└─F1 = HELP"}));
    EXPECT_EQ(region(firstText(), bottom, right, 1, 1), (Grid{"┘"}));
    // Nothing of the box outside its rectangle: the ring around it is as it
    // is again now that the popup is closed.
    Grid now = testing::attrRows(con, 0, 0, 25, 80);
    // The rows above and below are taken two columns wider than the box, which brings in the four
    // corners of the ring.
    for (int r : {c.top - 1, bottom + 1})
      EXPECT_EQ(region(firstAttrs(), r, c.left - 1, 1, c.width + 2),
                region(now, r, c.left - 1, 1, c.width + 2));
    // The sides need no corners, so they run over the box's own height.
    EXPECT_EQ(region(firstAttrs(), c.top, c.left - 1, c.height, 1),
              region(now, c.top, c.left - 1, c.height, 1));
    EXPECT_EQ(region(firstAttrs(), c.top, right + 1, c.height, 1),
              region(now, c.top, right + 1, c.height, 1));
    // Grey throughout but for the first choice's bar, as wide as the longest text.
    Grid box(static_cast<size_t>(c.height), std::string(static_cast<size_t>(c.width), 'S'));
    // The first choice sits after the top border, the titles and a blank row, hence titles + 2.
    // The bar leaves two columns free on either side.
    box[static_cast<size_t>(c.titles + 2)] = "SS" + std::string(static_cast<size_t>(c.width - 4), 'H') + "SS";
    EXPECT_EQ(region(firstAttrs(), c.top, c.left, c.height, c.width), box);
  }
}

// A case runs the popup from opening to closing, and checks the code, the beeps and that the
// screen is left as it was found.
TEST_F(FormatPopupTest, KeysChooseACode) {
  struct Case {
    const char* what;
    FieldKind kind;
    std::vector<int> keys;
    int expected;
    int beeps;
  };
  // Wrapping is tried from both ends: city has four choices, so four Downs from the first come
  // back to the first, while one Up from it lands on the last.
  const Case cases[] = {
      {"ENTER at once", FieldKind::kName, {key::kEnter}, format::kFirstMiddleLast, 0},
      {"three Downs",
       FieldKind::kName,
       {key::kDown, key::kDown, key::kDown, key::kEnter},
       format::kLastFirstMiddle,
       0},
      {"Up from the first name wraps",
       FieldKind::kName,
       {key::kUp, key::kEnter},
       format::kMiddleFirstLast,
       0},
      {"Up from the first date wraps", FieldKind::kDate, {key::kUp, key::kEnter}, format::kDateDMY, 0},
      {"Down past the last city wraps",
       FieldKind::kCityStateZip,
       {key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter},
       format::kCityStZip,
       0},
      {"Up from the first city wraps",
       FieldKind::kCityStateZip,
       {key::kUp, key::kEnter},
       format::kZipCity,
       0},
      {"Ctrl+ENTER accepts", FieldKind::kCityStateZip, {key::kDown, key::kCtrlEnter}, format::kCitySt, 0},
      {"letters and digits only beep",
       FieldKind::kDate,
       {'a', '5', key::kTab, key::kDown, key::kEnter},
       format::kDateYMD,
       3},
      {"ESC", FieldKind::kName, {key::kDown, key::kEsc}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    con.clearTones();
    // The popup clears the status field when it is given no status. Without this line the
    // fixture's "left over" would be in the first `before` but not on the screen afterwards.
    st.screen.clearStatus();
    const Grid before = textRows(con, 0, 0, 25, 80);
    for (int k : c.keys) con.pushKey(k);
    EXPECT_EQ(formatPopup(st, c.kind), c.expected);
    // Keys left over would mean that the popup closed before the last key of the case.
    EXPECT_EQ(con.keysLeft(), 0u);
    // One menu tone per refused key: 'a', '5' and Tab give three, and the Down and ENTER after
    // them give none.
    EXPECT_EQ(con.tones(), std::vector<Tone>(static_cast<size_t>(c.beeps), testing::kMenuTone));
    EXPECT_EQ(textRows(con, 0, 0, 25, 80), before);
    EXPECT_EQ(st.screen.saveStack().count(), 1);
  }
}

// The first row of a help topic, as the viewer shows it.
std::string firstHelpLine(HelpTopic topic) {
  // A line break at the front of the block must go, since the text is looked for inside single
  // screen rows, where it could not match.
  std::string line = helpCatalogue().firstPage(topic)->blocks[0];
  while (!line.empty() && line.front() == '\n') line.erase(0, 1);
  return line;
}

// The text must stand within one row; a line that the viewer wrapped over two would not be found.
bool showsLine(const Grid& screen, const std::string& line) {
  for (const std::string& row : screen)
    if (row.find(line) != std::string::npos) return true;
  return false;
}

// Help is opened from the second choice rather than the first, so a popup that went back to its
// first bar after help would return the wrong code.
TEST_F(FormatPopupTest, F1ShowsTheKindsHelpTopic) {
  struct Case {
    FieldKind kind;
    HelpTopic topic;
    int second;  // the code of the second choice
  };
  const Case cases[] = {{FieldKind::kName, HelpTopic::kNameFormat, format::kFirstMiddle},
                        {FieldKind::kCityStateZip, HelpTopic::kCityStateFormat, format::kCitySt},
                        {FieldKind::kDate, HelpTopic::kDateFormat, format::kDateYMD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    con.clearShots();
    // One shot per key: 0 the popup as opened, 1 the bar on the second choice, 2 the help page, 3
    // the popup again after ESC closed the help.
    con.pushKeys({key::kDown, key::kF1, key::kEsc, key::kEnter});
    EXPECT_EQ(formatPopup(st, c.kind), c.second);
    // An assertion that stops the test, as the lines below index up to shot 3.
    ASSERT_EQ(con.shots.size(), 4u);
    // The topic's line must be absent before F1, or finding it in the next shot would prove
    // nothing.
    EXPECT_FALSE(showsLine(con.shots[1], firstHelpLine(c.topic)));
    EXPECT_TRUE(showsLine(con.shots[2], firstHelpLine(c.topic)));
    // Back from help, the popup is as it was.
    EXPECT_EQ(con.shots[3], con.shots[1]);
  }
}

}  // namespace
}  // namespace ac
