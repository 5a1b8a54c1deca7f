// Selector bars and form fields on the virtual console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/menus.h"
#include "screen/virtual_console.h"
#include "testing/form_field.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using Tone = VirtualConsole::Tone;
using testing::attrRows;
using testing::Grid;
using testing::kErrorTone;
using testing::kRefusedTone;
using testing::textRows;

// Paints bars on a virtual console and compares attribute letters. In the grids B is the cleared
// background, W a bar in its normal colour and S a highlighted one.
class BarTest : public ::testing::Test {
 protected:
  BarTest() : scr(con) { scr.clearScreen(11, 1); }

  // One bar per row from row 0, four cells wide, in the given groups.
  void build(std::initializer_list<int> groups) {
    // New bars start with repaint set, so the first paintBars over their group paints them even if
    // nothing was selected.
    int16_t row = 0;
    for (int g : groups) {
      SelectorBar bar;
      bar.group = static_cast<int16_t>(g);
      bar.row = row++;
      bar.column = 1;
      bar.width = 4;
      bars.append(bar);
    }
  }
  // The attribute letters of the bars' rows, columns 0 to 5.
  Grid attrs() { return attrRows(con, 0, 0, bars.count(), 6); }
  // In list order across all groups, so a test also sees changes to bars it should not have
  // touched.
  std::vector<int> selectedFlags() {
    std::vector<int> flags;
    for (SelectorBar& b : bars) flags.push_back(b.selected);
    return flags;
  }

  // Must stay declared before scr, which is constructed from it.
  VirtualConsole con;
  Screen scr;
  BarList bars;
};

TEST_F(BarTest, MovingWrapsWithinTheGroup) {
  struct Case {
    const char* what;
    bool down;
    int startRow;  // the bar (from 1, whole list) selected before; 0 = none
    std::vector<int> selected;
  };
  // Groups 1 and 2 interleaved: rows 1, 3, 5 are group 1; rows 2, 4 group 2.
  const Case cases[] = {
      {"down from the last wraps over other groups", true, 5, {1, 0, 0, 0, 0}},
      {"down from the first", true, 1, {0, 0, 1, 0, 0}},
      {"down with none selected takes the first", true, 0, {1, 0, 0, 0, 0}},
      {"up from the first wraps to the last", false, 1, {0, 0, 0, 0, 1}},
      {"up from the middle", false, 3, {1, 0, 0, 0, 0}},
      {"up with none selected takes the last", false, 0, {0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from fresh, unselected bars; otherwise flags from the last case would carry
    // over.
    bars.destroy();
    build({1, 2, 1, 2, 1});
    bars.itemAt(4)->selected = 1;  // group 2's selection must survive
    if (c.startRow) bars.itemAt(c.startRow)->selected = 1;
    // Painting everything first uses up the repaint flags, so the final grid shows that the step
    // itself repaints both the bar it leaves and the bar it reaches.
    paintBars(scr, bars, -1);
    SelectorBar* now = c.down ? barDown(scr, bars, 1, 1) : barUp(scr, bars, 1, 1);
    std::vector<int> expected = c.selected;
    // The table lists group 1's selections only. itemAt counts from 1, so the bar selected by
    // itemAt(4) is index 3 here.
    expected[3] = 1;
    EXPECT_EQ(selectedFlags(), expected);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->selected, 1);
    Grid want;
    for (int f : expected) want.push_back(f ? "BSSSSB" : "BWWWWB");
    EXPECT_EQ(attrs(), want);
  }
}

// With paint 0 the flags move at once while the screen keeps the old picture. Both bars stay
// marked for repaint, so one later paintBars brings the screen up to date.
TEST_F(BarTest, MovingWithoutPaintLeavesTheScreen) {
  build({1, 1});
  selectBar(scr, bars, 1, 1, 1, 1);
  barDown(scr, bars, 1, 0);
  EXPECT_EQ(attrs(), (Grid{"BSSSSB", "BWWWWB"}));
  EXPECT_EQ(selectedIndex(bars, 1), 2);
  paintBars(scr, bars, 1);
  EXPECT_EQ(attrs(), (Grid{"BWWWWB", "BSSSSB"}));
}

// Covers a group number that no bar has as well as a list with no bars: stepping gives null and
// the index is -1.
TEST_F(BarTest, EmptyGroupHasNoBar) {
  build({1, 1});
  EXPECT_EQ(barDown(scr, bars, 7, 1), nullptr);
  EXPECT_EQ(barUp(scr, bars, 7, 1), nullptr);
  EXPECT_EQ(selectedIndex(bars, 7), -1);
  EXPECT_EQ(selectedBar(bars, 7), nullptr);
  BarList empty;
  EXPECT_EQ(barDown(scr, empty, 1, 1), nullptr);
  EXPECT_EQ(selectedIndex(empty, 1), -1);
}

TEST_F(BarTest, SelectBarCountsOnlyTheGroup) {
  struct Case {
    const char* what;
    int n;
    int group;
    std::vector<int> selected;
    Grid attrs;
  };
  // Groups alternate 1, 2, 1, 2, so the second bar of group 2 is the fourth of the list. Asking
  // for bar 3 of group 1 fails although the list itself has four bars.
  const Case cases[] = {
      {"second bar of group 2", 2, 2, {0, 0, 0, 1}, {"BWWWWB", "BWWWWB", "BWWWWB", "BSSSSB"}},
      {"first bar of group 1", 1, 1, {1, 0, 0, 0}, {"BSSSSB", "BWWWWB", "BWWWWB", "BWWWWB"}},
      {"beyond the group", 3, 1, {0, 0, 0, 0}, {"BWWWWB", "BWWWWB", "BWWWWB", "BWWWWB"}},
      {"beyond the list", 5, -1, {0, 0, 0, 0}, {"BWWWWB", "BWWWWB", "BWWWWB", "BWWWWB"}},
      {"every group counts together", 3, -1, {0, 0, 1, 0}, {"BWWWWB", "BWWWWB", "BSSSSB", "BWWWWB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bars.destroy();
    build({1, 2, 1, 2});
    for (SelectorBar& b : bars) b.selected = 1;
    // This call also selects bar c.n of the whole list, if there is one. In these cases that bar
    // belongs to the group of the next call, whose reset clears it; a new case must keep to that
    // or a stray selection remains.
    selectBar(scr, bars, c.n, -1, 1, 0);  // clear all, then the case
    selectBar(scr, bars, c.n, c.group, 1, 1);
    // The call above painted its own group only. The other bars still have their repaint flags,
    // and painting them now makes the grid complete.
    if (c.group != -1) paintBars(scr, bars, -1);
    std::vector<int> expected = c.selected;
    EXPECT_EQ(selectedFlags(), expected);
    EXPECT_EQ(attrs(), c.attrs);
    // Counts all selected bars, which works as a count for the group because each expected
    // selection lies in c.group.
    int inGroup = 0;
    for (int f : expected) inGroup += f;
    EXPECT_EQ(selectedBar(bars, c.group) != nullptr, inGroup > 0);
  }
}

TEST_F(BarTest, SelectThirdOfTwoBarsSelectsNone) {
  build({4, 4});
  selectBar(scr, bars, 1, 4, 1, 1);
  EXPECT_EQ(attrs(), (Grid{"BSSSSB", "BWWWWB"}));
  // The number is out of range, but the reset still happens, so the highlight on the first bar has
  // to disappear.
  selectBar(scr, bars, 3, 4, 1, 1);
  EXPECT_EQ(selectedFlags(), (std::vector<int>{0, 0}));
  EXPECT_EQ(selectedIndex(bars, 4), -1);
  EXPECT_EQ(attrs(), (Grid{"BWWWWB", "BWWWWB"}));
}

TEST_F(BarTest, TallBarsPaintEveryRow) {
  SelectorBar bar;
  bar.group = 1;
  bar.row = 1;
  bar.column = 2;
  bar.height = 3;
  bar.width = 2;
  bars.append(bar);
  selectBar(scr, bars, 1, 1, 1, 1);
  // Height 3 from row 1 covers rows 1 to 3, and width 2 from column 2 covers columns 2 and 3; the
  // cells around them must keep the background.
  EXPECT_EQ(attrRows(con, 0, 0, 5, 5), (Grid{"BBBBB", "BBSSB", "BBSSB", "BBSSB", "BBBBB"}));
}

TEST_F(BarTest, FocusShowsOnlyOneGroupHighlighted) {
  build({1, 1, 2, 2});
  selectBar(scr, bars, 2, 1, 1, 1);
  selectBar(scr, bars, 1, 2, 1, 1);
  // Each group keeps a selection of its own, so both are highlighted until one group gets the
  // focus.
  EXPECT_EQ(attrs(), (Grid{"BWWWWB", "BSSSSB", "BSSSSB", "BWWWWB"}));

  focusGroup(scr, bars, 2);
  EXPECT_EQ(attrs(), (Grid{"BWWWWB", "BWWWWB", "BSSSSB", "BWWWWB"}));
  EXPECT_EQ(selectedIndex(bars, 1), 2);  // dimmed, still selected

  focusGroup(scr, bars, 1);
  EXPECT_EQ(attrs(), (Grid{"BWWWWB", "BSSSSB", "BWWWWB", "BWWWWB"}));
  EXPECT_EQ(selectedIndex(bars, 2), 1);

  dimSelected(scr, bars, 1);
  EXPECT_EQ(attrs(), (Grid{"BWWWWB", "BWWWWB", "BWWWWB", "BWWWWB"}));
  // The dimmed bars of both groups are still selected and marked for repaint, so painting all
  // groups highlights both again.
  paintBars(scr, bars, -1);
  EXPECT_EQ(attrs(), (Grid{"BWWWWB", "BSSSSB", "BSSSSB", "BWWWWB"}));
}

// The texts are written first and the bars painted over them, so a bar that wrote characters as
// well as attributes would show up here.
TEST_F(BarTest, BarsChangeColourNotCharacters) {
  build({1, 1});
  scr.putText({kAttrText, 0, 1, "Menu"});
  scr.putText({kAttrText, 1, 1, "Quit"});
  selectBar(scr, bars, 2, 1, 1, 1);
  barUp(scr, bars, 1, 1);
  EXPECT_EQ(textRows(con, 0, 0, 2, 6), (Grid{" Menu ", " Quit "}));
  EXPECT_EQ(attrs(), (Grid{"BSSSSB", "BWWWWB"}));
}

// ---- form fields ----

using FieldTest = testing::FormFieldTest;

// typeChar stores after each accepted key, so the number is checked key by key. With a leading
// blank the 7 appears on screen, yet the value stays 0; typing 9 over 4096 replaces just the first
// digit and gives 9096.
TEST_F(FieldTest, NumberFieldLoadsAndStores) {
  struct Case {
    const char* what;
    int32_t start;
    std::string keys;             // typed in overwrite mode from position 0
    std::vector<int32_t> stored;  // after each key
    std::string screen;           // the field at the end, with a cell either side
  };
  const Case cases[] = {
      {"zero loads empty, typing 0 stores 0", 0, "0", {0}, " 0     "},
      {"digits build the number", 0, "325", {3, 32, 325}, " 325   "},
      {"a blank first stores 0", 0, " 7", {0, 0}, "  7    "},
      {"overwrite from the front", 4096, "9", {9096}, " 9096  "},
      {"a letter is refused", 12, "x", {12}, " 12    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    numberField(5);
    number = c.start;
    loadField(scr, &item, edit);
    // Five characters plus the closing NUL.
    EXPECT_EQ(edit.buf.size(), 6u);
    EXPECT_EQ(edit.str(), c.start > 0 ? std::to_string(c.start) : "");
    item.cursorPos = 0;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      typeChar(scr, edit, &item, static_cast<unsigned char>(c.keys[i]), 0);
      EXPECT_EQ(number, c.stored[i]) << "after key " << i;
    }
    EXPECT_EQ(shown(), c.screen);
  }
}

TEST_F(FieldTest, NegativeNumberLoadsEmpty) {
  numberField(4);
  number = -3;
  // Fills the field with marks first; the load must blank them although it has no text to show.
  con.writeNChar(3, 10, '#', 4);
  loadField(scr, &item, edit);
  EXPECT_EQ(edit.str(), "");
  EXPECT_EQ(shown(), "      ");
  EXPECT_EQ(number, -3);
}

TEST_F(FieldTest, StoreFieldParsesTheLeadingNumber) {
  struct Case {
    std::string edit;
    int32_t expected;
  };
  const Case cases[] = {{"", 0},      {" 7", 0},         {"42", 42},
                        {"42 1", 42}, {"0000000007", 7}, {"99999999999", 2147483647}};
  numberField(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    // Fills the buffer by hand, 11 characters and a NUL, so storeField's parsing is tested apart
    // from loading and typing. Eleven nines exceed 32 bits and must stop at 2147483647.
    edit.buf.assign(12, '\0');
    edit.buf.replace(0, c.edit.size(), c.edit);
    storeField(scr, &item, edit);
    EXPECT_EQ(number, c.expected);
  }
}

TEST_F(FieldTest, KindsAcceptTheirCharacters) {
  struct Case {
    int kind;
    int ch;
    bool accepted;
  };
  // Code 200 passes as kind 2 because it is neither blank, ASCII letter nor digit. The key:: codes
  // check that special keys are refused even by the kinds that accept the most.
  const Case cases[] = {
      {0, 'A', true},  {0, 'z', true},  {0, ' ', true},       {0, '5', false},       {0, ',', false},
      {1, '0', true},  {1, '9', true},  {1, ' ', true},       {1, 'a', false},       {1, '-', false},
      {2, 'A', false}, {2, '5', false}, {2, ' ', false},      {2, ',', true},        {2, ';', true},
      {2, '\t', true}, {2, 200, true},  {2, key::kF5, false}, {2, key::kDel, false}, {3, ' ', true},
      {3, 'Q', true},  {3, 255, true},  {3, 31, false},       {3, key::kUp, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " code " << c.ch);
    text.clear();
    number = 0;
    if (c.kind == 1) numberField(3);
    else textField(c.kind, 3);
    // Loading an empty value also sets cursorPos to 0, which the cursor checks below rely on.
    loadField(scr, &item, edit);
    con.clearTones();
    EXPECT_EQ(typeChar(scr, edit, &item, c.ch, 0), c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_TRUE(con.tones().empty());
      if (c.kind != 1) {
        // This includes the TAB case: a typed TAB reaches the stored text unchanged, since only
        // the arrow character is converted.
        EXPECT_EQ(text, std::string(1, static_cast<char>(c.ch)));
      }
      EXPECT_EQ(item.cursorPos, 1);
    } else {
      EXPECT_EQ(con.tones(), (std::vector<Tone>{kRefusedTone}));
      EXPECT_EQ(edit.str(), "");
      EXPECT_EQ(item.cursorPos, 0);
    }
  }
}

// Kind 7 is outside 0 to 3, so typeChar reports it on the status line, from row 2, column 19, with
// the error tone instead of the refusal tone, and stores nothing.
TEST_F(FieldTest, UnknownKindIsALogicError) {
  textField(7, 3);
  loadField(scr, &item, edit);
  EXPECT_EQ(typeChar(scr, edit, &item, 'a', 0), 0);
  EXPECT_EQ(testing::rowText(con, 2, 19, 60), "Program Logic error #1");
  EXPECT_EQ(con.tones(), (std::vector<Tone>{kErrorTone}));
  EXPECT_EQ(text, "");
}

TEST_F(FieldTest, TabShowsAsArrowAndStoresAsTab) {
  textField(2, 1);
  text = "\t";
  loadField(scr, &item, edit);
  EXPECT_EQ(edit.str(), "\x1A");
  EXPECT_EQ(text, "\t");
  EXPECT_EQ(shown(), " → ");
  storeField(scr, &item, edit);
  // Storing converts the arrow in the edit text too, so from here the buffer holds the TAB while
  // the screen goes on showing the arrow.
  EXPECT_EQ(text, "\t");
  EXPECT_EQ(edit.str(), "\t");
  EXPECT_EQ(shown(), " → ") << "a stored TAB is still shown as the arrow";

  textField(3, 5);
  text = "a\tb\t";
  loadField(scr, &item, edit);
  // The literal is split because the b after \x1A would otherwise be read as another hex digit.
  EXPECT_EQ(edit.str(),
            "a\x1A"
            "b\x1A");
  EXPECT_EQ(shown(), " a→b→  ");
  EXPECT_EQ(text, "a\tb\t");
}

TEST_F(FieldTest, LoadBlanksTheWholeFieldAndKeepsColour) {
  textField(3, 6);
  // Colours the field's six cells and puts a marker on either side. Loading must change neither
  // the colour nor the neighbouring cells.
  scr.paintRect(0, 7, 3, 10, 1, 6);
  con.writeNChar(3, 9, '<', 1);
  con.writeNChar(3, 10, '#', 6);
  con.writeNChar(3, 16, '>', 1);
  text = "ab";
  item.cursorPos = 4;
  loadField(scr, &item, edit);
  EXPECT_EQ(shown(), "<ab    >");
  EXPECT_EQ(attrRows(con, 3, 10, 1, 6), (Grid{"SSSSSS"}));
  EXPECT_EQ(item.cursorPos, 4);  // only an empty text resets the position
  text.clear();
  loadField(scr, &item, edit);
  EXPECT_EQ(shown(), "<      >");
  EXPECT_EQ(item.cursorPos, 0);
}

TEST_F(FieldTest, LoadKeepsTheBufferWithinTheField) {
  textField(3, 4);
  text = "much too long";
  loadField(scr, &item, edit);
  // The explicit length makes the NUL part of the comparison: the buffer is exactly maxLength + 1
  // bytes, with the text cut to four.
  EXPECT_EQ(edit.buf, std::string("much\0", 5));
  EXPECT_EQ(shown(), " much ");
}

TEST_F(FieldTest, NullOrPlainItemsAreLeftAlone) {
  loadField(scr, nullptr, edit);
  storeField(scr, nullptr, edit);
  textField(3, 4);
  item.hasValue = 0;
  text = "keep";
  // The buffer differs from the text, so a transfer in either direction would be noticed.
  edit.buf = std::string("new\0\0", 5);
  loadField(scr, &item, edit);
  storeField(scr, &item, edit);
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(edit.str(), "new");
  EXPECT_EQ(shown(), "      ");
}

TEST_F(FieldTest, InsertAndOverwrite) {
  struct Case {
    const char* what;
    std::string start;
    int cursor;
    int insertMode;
    int ch;
    int result;
    std::string text;
    int cursorAfter;
    std::vector<Tone> tones;
  };
  // Overwriting moves the cursor on, inserting leaves it. With "ab" and the cursor at 4, positions
  // 2 and 3 become blanks, X goes to 4 and the cursor ends at 5. A refused key beeps and changes
  // nothing.
  const Case cases[] = {
      {"overwrite in the middle", "abcd", 1, 0, 'X', 1, "aXcd", 2, {}},
      {"overwrite at the end appends", "ab", 2, 0, 'X', 1, "abX", 3, {}},
      {"insert in the middle", "abcd", 1, 1, 'X', 1, "aXbcd", 1, {}},
      {"insert at the front", "abcd", 0, 1, 'X', 1, "Xabcd", 0, {}},
      {"insert into an empty text", "", 0, 1, 'X', 1, "X", 0, {}},
      {"insert into a full field", "abcdef", 2, 1, 'X', 0, "abcdef", 2, {kRefusedTone}},
      {"insert filling the last place", "abcde", 5, 1, 'X', 1, "abcdeX", 5, {}},
      {"overwrite past the end types over blanks", "ab", 4, 0, 'X', 1, "ab  X", 5, {}},
      {"cursor at maxLength is refused", "ab", 6, 0, 'X', 0, "ab", 6, {kRefusedTone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    textField(3, 6);
    text = c.start;
    loadField(scr, &item, edit);
    // Set after loading, because loading an empty text resets the position.
    item.cursorPos = static_cast<int16_t>(c.cursor);
    con.clearTones();
    EXPECT_EQ(typeChar(scr, edit, &item, c.ch, c.insertMode), c.result);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(edit.str(), c.text);
    EXPECT_EQ(edit.buf.size(), 7u);
    EXPECT_EQ(edit.buf[6], '\0');
    EXPECT_EQ(item.cursorPos, c.cursorAfter);
    EXPECT_EQ(con.tones(), c.tones);
    std::string field = c.text + std::string(6 - c.text.size(), ' ');
    EXPECT_EQ(shown(), " " + field + " ");
  }
}

TEST_F(FieldTest, TypingAWordInInsertMode) {
  textField(0, 5);
  loadField(scr, &item, edit);
  // The caller moves the cursor after each insert.
  for (char c : std::string("Smith")) {
    EXPECT_EQ(typeChar(scr, edit, &item, c, 1), 1);
    ++item.cursorPos;
  }
  // Position 4 is inside the field, so the refusal comes from the full text: five characters leave
  // no room to shift one to the right.
  item.cursorPos = 4;
  EXPECT_EQ(typeChar(scr, edit, &item, 'y', 1), 0);
  EXPECT_EQ(text, "Smith");
  EXPECT_EQ(con.tones(), (std::vector<Tone>{kRefusedTone}));
}

// ---- form validation ----

}  // namespace
}  // namespace ac
