// The help viewer on the virtual console, and the help texts themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "help/help.h"
#include "help/help_text.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/files.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

namespace fs = std::filesystem;
using testing::Grid;
using testing::placeRow;
using testing::repeat;
using testing::textRows;

// Rows 2 and 22 are rules and row 24 is the bottom border, so the text has rows 3 to 21 (19 rows)
// and the keys have this row.
constexpr int kKeyRow = 23;

// A row inside the frame: the borders and the texts at their columns.
std::string framed(std::initializer_list<std::pair<int, std::string>> texts) {
  // The first and last byte of the placed row give way to the border sign, so no text may be put
  // in columns 0 and 79. The sign takes three bytes in UTF-8, and the text of column c therefore
  // starts at byte c + 2 of the result.
  std::string row = placeRow(texts);
  return "║" + row.substr(1, row.size() - 2) + "║";
}

// Keeps the screen each time a key is about to be read. From an ESC on, the
// rest of the script counts as typed ahead, so that keys discarded on the
// way out can be seen.
class RecordingConsole : public VirtualConsole {
 public:
  // The screen at one moment, once as text for comparing with framed() and once as cells, because
  // two pages can show the same words and differ in the selected bar.
  struct Shot {
    Grid text;
    std::vector<Cell> cells;
    CursorShape shape;

    // Attribute letters of one row, columns left .. left + width - 1: G the
    // window, T its title, b the key bar, H the selected key or index entry.
    std::string attrs(int row, int left, int width) const {
      // Works on the cells and so counts real columns; the three-byte borders of the text rows do
      // not shift anything here.
      std::string s;
      for (int c = left; c < left + width; ++c) s += testing::attrLetter(cells[row * 80 + c].attr);
      return s;
    }
    // The first text row, without the blanks that centre it.
    std::string heading() const {
      // Bytes 0 to 2 are the left border and the last three the right one, so the search runs from
      // byte 3 forwards and from size - 4 backwards. "Main Menu" at column 36 is found at byte 38.
      std::string s = text[3];
      size_t first = s.find_first_not_of(' ', 3);
      size_t last = s.find_last_not_of(' ', s.size() - 4);
      return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    }
    // Column 25 is where the titles begin, and rows 6 to 21 are the rows of the list. Gives the
    // screen row and not the entry: with the list unscrolled, entry 8 is on row 13. Gives -1 when
    // no row is selected, as on a topic page.
    int selectedIndexRow() const {
      for (int row = 6; row <= 21; ++row)
        if (attrs(row, 25, 1) == "H") return row;
      return -1;
    }
  };

  // Takes the picture before the key is handed out, so shots[i] is the screen as the first i keys
  // left it, and a script of n keys gives n shots when help reads them all. A key that comes as
  // two bytes gives one picture, taken before its first byte.
  int readKeyByte() override {
    if (!midKey_) {
      Shot shot{textRows(*this, 0, 0, kRows, kColumns), std::vector<Cell>(kRows * kColumns), cursorShape()};
      readCells(0, 0, shot.cells.data(), kRows * kColumns);
      shots.push_back(std::move(shot));
    }
    int b = VirtualConsole::readKeyByte();
    // A first byte of 0 or 224 announces a second one. The test of the old midKey_ keeps a second
    // byte that happens to be 0 or 224 from being taken for another lead byte, which would cost
    // the next key its picture.
    midKey_ = (b == 0 || b == 224) && !midKey_;
    // Stays in force until a test calls setTypeAhead(false), which has to happen before the next
    // script on the same console.
    if (b == key::kEsc) setTypeAhead(true);
    return b;
  }

  // Grows over several ShowHelp calls in one test; a test that counts from zero again clears it
  // first.
  std::vector<Shot> shots;

 private:
  // True between the two bytes of one key.
  bool midKey_ = false;
};

class HelpTest : public ::testing::Test {
 protected:
  // The state is constructed on the recording console, so what help draws and reads goes through
  // it.
  HelpTest() : st(con) {
    st.screen.setup();
    // A caller's screen to come back to, with the cursor showing in a field.
    st.screen.drawMainFrame();
    st.screen.putText({kAttrText, 5, 6, "Separator character"});
    st.screen.putChars(5, 27, ",");
    st.screen.setCursorShape(1);
    st.screen.setCursorPos(5, 27);
  }

  void show(HelpTopic topic, std::initializer_list<int> keys) {
    con.setTypeAhead(false);
    con.pushKeys(keys);
    ShowHelp(st, topic);
  }

  // Declared before st because members are constructed in the order of their declaration, and st
  // takes the console in its constructor.
  RecordingConsole con;
  ProgramState st;
};

// The bars begin at columns 29 (Help Index), 43 (Next Screen) and 58 (Prev Screen) on whichever
// page they appear. A bar that leads nowhere is left out and the others do not move up, so the
// first page has a gap at 58.
const std::string kKeysFirstPage = framed({{10, "ESC=Exit Help"}, {29, "Help Index"}, {43, "Next Screen"}});
const std::string kKeysMiddlePage =
    framed({{10, "ESC=Exit Help"}, {29, "Help Index"}, {43, "Next Screen"}, {58, "Prev Screen"}});
// With no page to turn to, column 43 stays blank and Prev Screen keeps its place at 58.
const std::string kKeysLastPage = framed({{10, "ESC=Exit Help"}, {29, "Help Index"}, {58, "Prev Screen"}});
const std::string kKeysOnePage = framed({{10, "ESC=Exit Help"}, {29, "Help Index"}});

TEST_F(HelpTest, MainMenuTopicOpensOnFirstPageAndEnterTurnsIt) {
  show(HelpTopic::kMainMenu, {key::kEnter, key::kEsc});
  ASSERT_EQ(con.shots.size(), 2u);
  const auto& first = con.shots[0];

  const std::string single = "╟" + repeat("─", 78) + "╢";
  EXPECT_EQ(first.text[0], "╔" + repeat("═", 78) + "╗");
  EXPECT_EQ(first.text[1], framed({{22, "Kelvanmoore - ASCII Conversion Help"}}));
  EXPECT_EQ(first.text[2], single);
  for (int row = 3; row <= 21; ++row) {
    EXPECT_EQ(first.text[row].substr(0, 3), "║") << row;
    EXPECT_EQ(first.text[row].substr(first.text[row].size() - 3), "║") << row;
  }
  EXPECT_EQ(first.text[22], single);
  EXPECT_EQ(first.text[24], "╚" + repeat("═", 78) + "╝");
  EXPECT_EQ(first.attrs(1, 0, 80), "G" + repeat("G", 21) + repeat("T", 35) + repeat("G", 23));
  for (int row : {0, 2, 3, 12, 21, 22, 24}) EXPECT_EQ(first.attrs(row, 0, 80), repeat("G", 80)) << row;
  EXPECT_EQ(first.shape, st.screen.hiddenCursor());

  EXPECT_EQ(first.text[3], framed({{36, "Main Menu"}}));
  EXPECT_EQ(first.text[kKeyRow], kKeysFirstPage);
  EXPECT_EQ(first.attrs(kKeyRow, 28, 42), "G" + repeat("b", 10) + "GGGG" + repeat("H", 11) + repeat("G", 16));

  const auto& second = con.shots[1];
  EXPECT_EQ(second.heading(), "Main Menu (continued)");
  EXPECT_EQ(second.text[kKeyRow], kKeysLastPage);
  EXPECT_EQ(second.attrs(kKeyRow, 28, 42), "G" + repeat("H", 10) + repeat("G", 19) + repeat("b", 11) + "G");
  EXPECT_TRUE(con.tones().empty());
}

TEST_F(HelpTest, BarSelectionFollowsTheDirectionOfTravel) {
  // Topic 3 has seven pages.
  show(HelpTopic::kMatchup,
       {'n', 'N', 'p', key::kRight, key::kRight, key::kEnter, key::kUp, key::kEnter, key::kEsc});
  struct Expect {
    const char* heading;
    const std::string& keys;
    int selectedColumn;
  };
  const Expect expected[] = {
      {"Mapping Fields", kKeysFirstPage, 43},
      {"Parsing Names", kKeysMiddlePage, 43},
      {"Parsing Names (continued)", kKeysMiddlePage, 43},
      {"Parsing Names", kKeysMiddlePage, 58},  // back with P
      {"Parsing Names", kKeysMiddlePage, 29},  // Right wraps from the last bar
      {"Parsing Names", kKeysMiddlePage, 43},
      {"Parsing Names (continued)", kKeysMiddlePage, 43},  // ENTER on "Next Screen"
      {"Parsing Names (continued)", kKeysMiddlePage, 29},
  };
  ASSERT_EQ(con.shots.size(), std::size(expected) + 1);
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(con.shots[i].heading(), expected[i].heading);
    EXPECT_EQ(con.shots[i].text[kKeyRow], expected[i].keys);
    for (int col : {29, 43, 58}) {
      bool shown = expected[i].keys[static_cast<size_t>(col + 2)] != ' ';  // after the 3-byte border
      const char* attr = col == expected[i].selectedColumn ? "H" : shown ? "b" : "G";
      EXPECT_EQ(con.shots[i].attrs(kKeyRow, col, 1), attr) << col;
    }
  }
  // ENTER on "Help Index" goes to the index.
  EXPECT_EQ(con.shots.back().text[4], framed({{35, "HELP INDEX"}}));
}

// On a last page ENTER leaves for the index rather than turning back a page.
TEST_F(HelpTest, LastPageSelectsHelpIndex) {
  struct Case {
    HelpTopic topic;
    const char* lastHeading;
  };
  const Case cases[] = {
      {HelpTopic::kDelimitedScreen, "Delimited Files (continued)"},
      {HelpTopic::kMatchup, "Fixing Errors and Completing Mapping"},
      {HelpTopic::kMainMenu, "Main Menu (continued)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.topic));
    con.shots.clear();
    // More page turns than any topic has: those on the last page do nothing.
    std::vector<int> keys(20, 'n');
    keys.insert(keys.end(), {key::kEnter, key::kEsc});
    con.setTypeAhead(false);
    for (int k : keys) con.pushKey(k);
    ShowHelp(st, c.topic);
    ASSERT_EQ(con.shots.size(), 22u);
    const auto& last = con.shots[20];
    EXPECT_EQ(last.heading(), c.lastHeading);
    EXPECT_EQ(last.text[kKeyRow], kKeysLastPage);
    EXPECT_EQ(last.attrs(kKeyRow, 28, 42), "G" + repeat("H", 10) + repeat("G", 19) + repeat("b", 11) + "G");
    EXPECT_EQ(con.shots[19].cells, last.cells);  // N on the last page does nothing
    EXPECT_EQ(con.shots[21].text[4], framed({{35, "HELP INDEX"}}));
  }
}

TEST_F(HelpTest, PgDnAndPgUpTurnPagesLikeNAndP) {
  // Topic 1 has two pages; PgUp on the first and PgDn on the last do nothing.
  show(HelpTopic::kMainMenu, {key::kPgUp, key::kPgDn, key::kPgDn, key::kPgUp, key::kEsc});
  ASSERT_EQ(con.shots.size(), 5u);
  EXPECT_EQ(con.shots[0].heading(), "Main Menu");
  EXPECT_EQ(con.shots[1].cells, con.shots[0].cells);
  EXPECT_EQ(con.shots[2].heading(), "Main Menu (continued)");
  EXPECT_EQ(con.shots[2].text[kKeyRow], kKeysLastPage);
  EXPECT_EQ(con.shots[3].cells, con.shots[2].cells);
  EXPECT_EQ(con.shots[4].heading(), "Main Menu");
  EXPECT_EQ(con.shots[4].text[kKeyRow], kKeysFirstPage);
  EXPECT_TRUE(con.tones().empty());
}

TEST_F(HelpTest, OnePageTopicOffersOnlyTheIndex) {
  show(HelpTopic::kColumnarScreen, {'N', 'n', 'P', 'p', 'x', key::kF1, key::kEsc});
  ASSERT_EQ(con.shots.size(), 7u);
  EXPECT_EQ(con.shots[0].heading(), "Columnar Files");
  EXPECT_EQ(con.shots[0].text[kKeyRow], kKeysOnePage);
  EXPECT_EQ(con.shots[0].attrs(kKeyRow, 28, 42), "G" + repeat("H", 10) + repeat("G", 31));
  for (size_t i = 1; i < con.shots.size(); ++i) EXPECT_EQ(con.shots[i].cells, con.shots[0].cells) << i;
  EXPECT_TRUE(con.tones().empty());
}

const std::vector<std::string> kIndexTitles = {
    "ASCII Conversion Overview",
    "Main Menu",
    "Browsing the File",
    "Delimited File Screen",
    "Columnar File Screen ",
    "Header Record",
    "Marking Columns",
    "Matching Up Fields",
    "Parsed Fields",
    "Preview and Suggested Matches",
    "Fixing Errors during Matchup",
    "Field Format Selection Overview",
    "Name Field Format Selection",
    "City/State Format Selection",
    "Phone Numbers",
    "Date Format Selection",
    "Template Overview",
    "Selecting a Template",
    "Saving a Template",
    "Workbooks",
};
// With 19 titles three do not fit, and the last view starts at entry 4.
constexpr int kIndexRows = 16;  // rows 6-21

// The index rows as they show the titles from entry `first` on, marked
// where titles lie above or below the view.
Grid indexRows(size_t first) {
  Grid rows;
  const size_t last = first + kIndexRows - 1;
  for (size_t i = first; i <= last; ++i) {
    if (i == first && first > 1) rows.push_back(framed({{25, kIndexTitles[i - 1]}, {57, "more ↑"}}));
    else if (i == last && last < std::size(kIndexTitles)) rows.push_back(framed({{25, kIndexTitles[i - 1]}, {57, "more ↓"}}));
    else rows.push_back(framed({{25, kIndexTitles[i - 1]}}));
  }
  return rows;
}

TEST_F(HelpTest, IndexListsTheTopicsAndRemembersTheEntry) {
  show(HelpTopic::kMatchup, {'I', key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown,
                             key::kDown, key::kEnter, 'i', key::kEsc});
  ASSERT_EQ(con.shots.size(), 11u);
  const auto& index = con.shots[1];
  EXPECT_EQ(index.text[3], framed({}));
  EXPECT_EQ(index.text[4], framed({{35, "HELP INDEX"}}));
  EXPECT_EQ(index.text[5], framed({}));
  EXPECT_EQ(Grid(index.text.begin() + 6, index.text.begin() + 22), indexRows(1));
  EXPECT_EQ(index.text[kKeyRow], framed({{10, "ESC=Exit Help"}, {29, "ENTER=Display Selected Help Topic"}}));
  EXPECT_EQ(index.attrs(6, 24, 33), "G" + repeat("H", 31) + "G");
  for (int row = 7; row <= 21; ++row) EXPECT_EQ(index.attrs(row, 24, 33), "G" + repeat("b", 31) + "G") << row;
  EXPECT_EQ(index.attrs(kKeyRow, 0, 80), repeat("G", 80));

  // Entry 8 opens "Matching Up Fields"; back in the index it is still selected.
  EXPECT_EQ(con.shots[8].selectedIndexRow(), 13);
  EXPECT_EQ(con.shots[9].heading(), "Mapping Fields");
  EXPECT_EQ(con.shots[10].selectedIndexRow(), 13);
  EXPECT_EQ(st.helpIndexChoice, 8);
}

// More titles than rows: the index pages as the template list does, and Up
// and Down still wrap around its ends.
TEST_F(HelpTest, IndexScrollsWhenItsTitlesDoNotFit) {
  std::vector<int> keys{'I'};
  keys.insert(keys.end(), 15, key::kDown);  // entry 16 on the last row
  keys.insert(keys.end(), {key::kDown, key::kDown, key::kUp, key::kPgUp, key::kPgDn, key::kPgDn, key::kPgDn,
                           key::kUp, key::kDown, key::kDown, key::kEnter, key::kEsc});
  con.setTypeAhead(false);
  for (int k : keys) con.pushKey(k);
  ShowHelp(st, HelpTopic::kMainMenu);
  struct Expect {
    size_t shot;
    size_t first;  // entry on the first row
    int selectedRow;
  };
  const Expect expected[] = {
      {16, 1, 21},                           // 15 Downs: entry 16 on the last row
      {17, 2, 21},                           // Down scrolls one entry
      {18, 3, 21}, {19, 3, 20},              // Up within the view
      {20, 1, 6},                            // PgUp: the first page
      {21, 5, 6},                            // PgDn: the view held to the last entries, its first selected
      {22, 5, 21},                           // PgDn on the last page: the last entry
      {23, 5, 21},                           // and again: nothing to do
      {24, 5, 20}, {25, 5, 21}, {26, 1, 6},  // Down on the last entry wraps to the first
  };
  ASSERT_EQ(con.shots.size(), 28u);
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.shot);
    EXPECT_EQ(Grid(con.shots[e.shot].text.begin() + 6, con.shots[e.shot].text.begin() + 22),
              indexRows(e.first));
    EXPECT_EQ(con.shots[e.shot].selectedIndexRow(), e.selectedRow);
  }
  EXPECT_EQ(con.shots[27].heading(), "ASCII File Conversion Overview");
  EXPECT_TRUE(con.tones().empty());
}

TEST_F(HelpTest, IndexChoiceStartsAtOneEachTimeHelpOpens) {
  st.helpIndexChoice = 9;
  show(HelpTopic::kMainMenu, {'I', key::kEsc});
  EXPECT_EQ(con.shots[1].selectedIndexRow(), 6);
}

TEST_F(HelpTest, IndexSelectionWrapsBothWays) {
  show(HelpTopic::kDelimitedScreen,
       {'I', key::kUp, key::kLeft, key::kRight, key::kDown, key::kUp, 'q', key::kCtrlEnter, key::kEsc});
  ASSERT_EQ(con.shots.size(), 9u);
  const int rows[] = {6, 21, 20, 21, 6, 21, 21};
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(con.shots[i + 1].selectedIndexRow(), rows[i]) << i;
  EXPECT_EQ(con.shots[8].heading(), "Workbooks");
  EXPECT_TRUE(con.tones().empty());
}

TEST_F(HelpTest, TemplateTopicsEndWithTheSharedOverview) {
  show(HelpTopic::kSelectingTemplate, {key::kEnter, 'P', key::kEsc});
  ASSERT_EQ(con.shots.size(), 3u);
  EXPECT_EQ(con.shots[0].heading(), "Selecting a Template");
  EXPECT_EQ(con.shots[1].heading(), "Templates Overview");
  EXPECT_EQ(con.shots[1].text[kKeyRow], kKeysLastPage);
  EXPECT_EQ(con.shots[2].heading(), "Selecting a Template");
  EXPECT_EQ(con.shots[2].text[kKeyRow], kKeysFirstPage);
  EXPECT_EQ(con.shots[2].attrs(kKeyRow, 43, 11), repeat("H", 11));

  // The overview reads the same from topics 12 and 14.
  Grid overview(con.shots[1].text.begin() + 3, con.shots[1].text.begin() + 22);
  con.shots.clear();
  show(HelpTopic::kTemplates, {key::kEsc});
  show(HelpTopic::kSavingTemplate, {'n', key::kEsc});
  ASSERT_EQ(con.shots.size(), 3u);
  EXPECT_EQ(Grid(con.shots[0].text.begin() + 3, con.shots[0].text.begin() + 22), overview);
  EXPECT_EQ(con.shots[1].heading(), "Saving a Template");
  EXPECT_EQ(Grid(con.shots[2].text.begin() + 3, con.shots[2].text.begin() + 22), overview);
}

TEST_F(HelpTest, EscRestoresTheCallersScreenAndDropsWaitingKeys) {
  struct Case {
    const char* name;
    HelpTopic topic;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"topic page", HelpTopic::kNameFormat, {key::kEsc}},
      {"later page", HelpTopic::kMarkingColumns, {'n', key::kEsc}},
      {"index", HelpTopic::kDateFormat, {'i', key::kDown, key::kEsc}},
      {"topic reached from the index", HelpTopic::kMainMenu, {'I', key::kEnter, 'N', key::kEsc}},
  };
  std::vector<Cell> before(25 * 80);
  con.readCells(0, 0, before.data(), 25 * 80);
  const CursorShape shape = con.cursorShape();
  const int stackDepth = st.screen.saveStack().count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    con.setTypeAhead(false);
    for (int k : c.keys) con.pushKey(k);
    con.pushKeys({'x', key::kF1});  // typed while the help was closing
    ShowHelp(st, c.topic);
    std::vector<Cell> after(25 * 80);
    con.readCells(0, 0, after.data(), 25 * 80);
    EXPECT_EQ(after, before);
    EXPECT_EQ(con.cursorShape(), shape);
    EXPECT_EQ(con.cursorRow(), 5);
    EXPECT_EQ(con.cursorCol(), 27);
    EXPECT_EQ(con.keysLeft(), 0u);
    EXPECT_EQ(st.screen.saveStack().count(), stackDepth);
  }
}

// A text block of `rows` lines tag1, tag2, ...
std::string blockOf(int rows, const std::string& tag) {
  // Each row ends with a NUL and one more NUL ends the block: blockOf(2, "c") is c1, NUL, c2, NUL,
  // NUL.
  std::string block;
  for (int i = 1; i <= rows; ++i) block += tag + std::to_string(i) + '\0';
  return block + '\0';
}

TEST_F(HelpTest, OverlongPageIsCutWithTwoTonesPerBlockThatDoesNotFit) {
  const std::string wide = std::string(90, 'W') + '\0' + '\0';
  const std::string paragraph("\n\0\nafter two blank rows\0", 25);  // 3 rows
  const std::string a = blockOf(10, "a"), b = blockOf(6, "b"), c = blockOf(2, "c");
  const HelpBlock blocks[] = {wide.c_str(), paragraph.c_str(), a.c_str(), b.c_str(), c.c_str()};
  const HelpPage longPage{blocks};
  HelpCatalogue texts = helpCatalogue();
  texts.topics[0] = &longPage;

  con.pushKey(key::kEsc);
  ShowHelp(st, HelpTopic::kMainMenu, texts);
  ASSERT_EQ(con.shots.size(), 1u);
  Grid expected{framed({{2, std::string(77, 'W')}}), framed({}), framed({}),
                framed({{2, "after two blank rows"}})};
  for (int i = 1; i <= 10; ++i) expected.push_back(framed({{2, "a" + std::to_string(i)}}));
  for (int i = 1; i <= 5; ++i) expected.push_back(framed({{2, "b" + std::to_string(i)}}));
  expected.push_back("╟" + repeat("─", 78) + "╢");
  EXPECT_EQ(Grid(con.shots[0].text.begin() + 3, con.shots[0].text.begin() + 23), expected);
  const VirtualConsole::Tone error = testing::kErrorTone;
  EXPECT_EQ(con.tones(), (std::vector<VirtualConsole::Tone>{error, error, error, error}));
}

// The catalogue: page counts, headings, sizes and the shared pages.
std::vector<const HelpPage*> pagesOf(int topic) {
  // Topics count from 1 and the array from 0. The walk ends at the null link of the last page, so
  // a chain that led back into itself would not end.
  std::vector<const HelpPage*> pages;
  for (const HelpPage* p = helpCatalogue().topics[static_cast<size_t>(topic - 1)]; p; p = p->next)
    pages.push_back(p);
  return pages;
}

std::vector<std::string> rowsOf(const HelpPage& page) {
  // Copies the rows into strings; blockRows gives views into the help text.
  std::vector<std::string> rows;
  for (HelpBlock block : page.blocks)
    for (std::string_view row : blockRows(block)) rows.emplace_back(row);
  return rows;
}

TEST(HelpTextTest, EveryPageFitsTheWindowUnderItsCentredHeading) {
  struct Topic {
    int number;
    std::vector<const char*> headings;
    std::vector<int> maxRows;
  };
  const Topic topics[] = {
      {1, {"Main Menu", "Main Menu (continued)"}, {19, 19}},
      {2,
       {"Delimited Files", "Delimited Files (continued)", "Delimited Files (continued)",
        "Delimited Files (continued)"},
       {19, 18, 19, 19}},
      {3,
       {"Mapping Fields", "Parsing Names", "Parsing Names (continued)", "City/State/ZIP", "Phone Numbers",
        "Birth Dates", "Preview and Suggested Matches", "Suggested Matches (continued)",
        "Suggested Matches (continued)", "Header Names", "Header Names (continued)",
        "Fixing Errors and Completing Mapping"},
       {19, 18, 19, 17, 15, 12, 19, 19, 19, 19, 19, 19}},
      {4, {"Columnar Files"}, {19}},
      {5, {"Name Field Formats", "Name Field Formats (continued)"}, {16, 19}},
      {6, {"City/State/ZIP", "City/State/ZIP (continued)"}, {17, 17}},
      {7, {"Date of Birth"}, {11}},
      {8, {"ASCII File Conversion Overview"}, {19}},
      {9, {"Field Format Selection Overview", "Parsed Fields"}, {16, 13}},
      {10, {"Marking Columns", "Marking Columns (continued)", "Marking Columns (continued)"}, {19, 18, 19}},
      {11, {"Fixing Errors and Completing Mapping"}, {19}},
      {12, {"Templates Overview"}, {18}},
      {13, {"Selecting a Template", "Templates Overview"}, {14, 18}},
      {14, {"Saving a Template", "Templates Overview"}, {13, 18}},
      {15, {"Parsed Fields"}, {19}},
      {16, {"Phone Numbers"}, {15}},
      {17,
       {"Preview and Suggested Matches", "Suggested Matches (continued)", "Suggested Matches (continued)",
        "Header Names", "Header Names (continued)"},
       {19, 19, 19, 19, 19}},
      {18, {"Browsing the File"}, {19}},
      {19, {"Header Record"}, {19}},
      {20, {"Workbooks"}, {18}},
  };
  ASSERT_EQ(std::size(topics), static_cast<size_t>(kHelpTopicCount));
  for (const Topic& t : topics) {
    std::vector<const HelpPage*> pages = pagesOf(t.number);
    ASSERT_EQ(pages.size(), t.headings.size()) << "topic " << t.number;
    for (size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("topic " + std::to_string(t.number) + " page " + std::to_string(p + 1));
      std::vector<std::string> rows = rowsOf(*pages[p]);
      ASSERT_FALSE(rows.empty());
      EXPECT_LE(rows.size(), static_cast<size_t>(t.maxRows[p]));
      EXPECT_LE(rows.size(), 19u);
      for (const std::string& row : rows) EXPECT_LE(row.size(), 77u) << row;
      EXPECT_FALSE(rows.back().empty()) << "page ends in an empty row";

      const std::string& heading = rows.front();
      size_t lead = heading.find_first_not_of(' ');
      ASSERT_NE(lead, std::string::npos);
      EXPECT_EQ(heading.substr(lead), t.headings[p]);
      int right = 77 - static_cast<int>(heading.size());
      EXPECT_LE(std::abs(static_cast<int>(lead) - right), 1) << "heading not centred: " << heading;
      EXPECT_TRUE(rows.size() < 2 || rows[1].empty()) << "no empty row under the heading";
    }
  }
}

TEST(HelpTextTest, SharedPagesAreOnePageReachedFromEachTopic) {
  EXPECT_EQ(pagesOf(11).front(), pagesOf(3).back());
  EXPECT_EQ(pagesOf(13).back(), pagesOf(12).front());
  EXPECT_EQ(pagesOf(14).back(), pagesOf(12).front());

  // Each topic appears once in the index.
  std::vector<int> seen(kHelpTopicCount + 1, 0);
  for (const HelpIndexEntry& e : helpCatalogue().index) {
    const int topic = static_cast<int>(e.topic);
    ASSERT_GE(topic, 1);
    ASSERT_LE(topic, kHelpTopicCount);
    ++seen[static_cast<size_t>(topic)];
  }
  for (int topic = 1; topic <= kHelpTopicCount; ++topic)
    EXPECT_EQ(seen[static_cast<size_t>(topic)], 1) << topic;
}

// Every text of the program that sends the user to a help topic
// (see "..." under HELP) names a title of the Help Index.
TEST(HelpTextTest, EveryPointerToHelpNamesAnIndexTitle) {
  std::vector<std::string> titles;
  for (const HelpIndexEntry& e : helpCatalogue().index) {
    std::string t = e.title;
    // Titles may end in blanks, as "Columnar File Screen " does, while a text that names them does
    // not.
    t.erase(t.find_last_not_of(' ') + 1);
    // Goes through unsigned char because std::toupper is undefined for negative values.
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    titles.push_back(t);
  }
  // Works on source text, where a quotation mark inside a string literal has a backslash before
  // it; hence the optional backslash on both sides, which the captured name leaves out.
  const std::regex pointer(R"re(see \\?"([^"\\]+)\\?" under HELP)re", std::regex::icase);
  int found = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(ASCIICONV_SOURCE_DIR) / "src")) {
    const std::string name = entry.path().filename().string();
    // Tests are passed over, since they may hold such a pointer as data, as this one does.
    if (entry.path().extension() != ".cpp" || name.find("_test.cpp") != std::string::npos) continue;
    const std::string text = testing::readFile(entry.path());
    for (std::sregex_iterator m(text.begin(), text.end(), pointer), end; m != end; ++m) {
      ++found;
      std::string named = (*m)[1];
      for (char& c : named) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_NE(std::find(titles.begin(), titles.end(), named), titles.end())
          << name << ": " << m->str() << " names no topic of the index";
    }
  }
  // Without it the test would also pass when the pattern matched nothing.
  EXPECT_GE(found, 1);  // the matchup screen's
}

// The keys named in a text: function keys, ESC, ENTER, TAB and the keys of the
// keypad, with their Ctrl+ or Shift+, in capitals.
std::set<std::string> keysNamed(const std::string& text) {
  // The spelling matters: "Home" is a key, but HOME in a field name such as HOME PHONE is not.
  // Left and Right count just with Ctrl. CTRL+ENTER is one match and does not add ENTER as well.
  static const std::regex keyName(
      R"(\b(?:(?:CTRL|Ctrl|Shift)\+)?(?:F[1-9]|ESC|ENTER|TAB|Tab|Del|Ins|PgUp|PgDn|Home|End)\b|\b(?:CTRL|Ctrl)\+(?:Left|Right)\b)");
  std::set<std::string> keys;
  for (std::sregex_iterator m(text.begin(), text.end(), keyName), end; m != end; ++m) {
    std::string k = m->str();
    // Makes "Tab" and "TAB", or "Ctrl+PgUp" and "CTRL+PgUp", the same name in the set.
    for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    keys.insert(k);
  }
  return keys;
}

std::string topicText(int topic) {
  std::string text;
  // The line feed after each row keeps its last word apart from the first word of the next.
  for (const HelpPage* page : pagesOf(topic))
    for (const std::string& row : rowsOf(*page)) text += row + "\n";
  return text;
}

// The README's "## Keys" list gives each screen a bullet, or a bold label
// within one; a label's text runs to the next label or bullet.
std::map<std::string, std::string> readmeKeyList(std::string& everywhere) {
  const std::string readme = testing::readFile(fs::path(ASCIICONV_SOURCE_DIR) / "README.md");
  const size_t from = readme.find("\n## Keys\n");
  // Without the section the map is empty, and the caller's comparison of the number of screens
  // then fails.
  if (from == std::string::npos) return {};
  // The section runs to the next heading of whatever level. If none follows, the length worked out
  // below is larger than what is left, and substr takes the rest.
  const size_t to = readme.find("\n#", from + 1);
  const std::string section = readme.substr(from, to - from);
  const size_t every = section.find("Everywhere:");
  everywhere = every == std::string::npos ? "" : section.substr(every, section.find("\n\n", every) - every);

  std::map<std::string, std::string> screens;
  const std::regex label(R"(\*\*([^*]+)\*\*:)");
  std::string current;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    // A bullet goes on in lines indented by two blanks. Any other line, a blank one included, ends
    // the current label, so that paragraphs around the list are not added to a screen. rfind with
    // position 0 tests the start of the line.
    if (line.rfind("- ", 0) != 0 && (line.rfind("  ", 0) != 0 || current.empty())) {
      current.clear();
      continue;
    }
    // Where the part of the line not yet given to a label begins.
    size_t at = 0;
    for (std::sregex_iterator m(line.begin(), line.end(), label), end; m != end; ++m) {
      // The text before a label belongs to the label before it. In "- **A**: F3; **B**: F4" the
      // piece " F3; " goes to A and " F4" to B.
      if (!current.empty()) screens[current] += line.substr(at, static_cast<size_t>(m->position()) - at);
      current = (*m)[1];
      at = static_cast<size_t>(m->position() + m->length());
    }
    // Appends and does not replace, because the text of one label may run over several lines.
    if (!current.empty()) screens[current] += line.substr(at) + "\n";
  }
  return screens;
}

// The README's key list and the help topics name the same keys for each
// screen; F1, F2 and ESC, which the list gives for every screen at once, may
// be left out of either.
TEST(HelpTextTest, TheReadmesKeyListAndTheHelpNameTheSameKeys) {
  std::string everywhere;
  const std::map<std::string, std::string> readme = readmeKeyList(everywhere);
  const std::set<std::string> common{"F1", "F2", "ESC"};
  // These three are excused below, which is right just as long as the general paragraph really
  // names them.
  for (const std::string& k : common) EXPECT_TRUE(keysNamed(everywhere).count(k)) << k;
  struct Screen {
    const char* label;
    std::vector<int> topics;
    // Taken out of the help's keys before the comparison.
    std::set<std::string> notKeys;  // words of the help that name no key there
  };
  const Screen screens[] = {
      {"Main menu", {1}, {"TAB"}},  // the TAB characters of a file
      {"Browse", {18}, {}},
      {"Delimited File Parameters", {2}, {}},
      {"Header list", {19}, {}},
      {"Columnar File Parameters", {4}, {}},
      {"Marking Columns", {10}, {}},
      {"Matchup", {3}, {}},
      {"Template Selection", {13}, {}},
      {"Save Template", {14}, {}},
  };
  // Catches a label in the README that the table lacks; the loop below catches the opposite case.
  EXPECT_EQ(readme.size(), std::size(screens));
  for (const Screen& sc : screens) {
    SCOPED_TRACE(sc.label);
    auto found = readme.find(sc.label);
    if (found == readme.end()) {
      // Reports and goes on, so that one missing screen does not hide differences in the others.
      ADD_FAILURE() << "no " << sc.label << " in the README's key list";
      continue;
    }
    const std::set<std::string> inReadme = keysNamed(found->second);
    std::set<std::string> inHelp;
    // Joins the keys of all topics of the screen; a name already in the set is not entered twice.
    for (int topic : sc.topics) inHelp.merge(keysNamed(topicText(topic)));
    for (const std::string& k : sc.notKeys) inHelp.erase(k);
    // Checked in both directions, so that a key added to one of the two texts and forgotten in the
    // other is named together with the side that lacks it.
    for (const std::string& k : inReadme)
      EXPECT_TRUE(inHelp.count(k) || common.count(k)) << k << " is in the README, not in the help";
    for (const std::string& k : inHelp)
      EXPECT_TRUE(inReadme.count(k) || common.count(k)) << k << " is in the help, not in the README";
  }
}

// The man page's entry for a screen, from its ".B label" to the next ".TP".
std::string manEntry(const std::string& page, const std::string& label) {
  const size_t from = page.find(".B " + label + "\n");
  if (from == std::string::npos) return {};
  return page.substr(from, page.find("\n.TP", from) - from);
}

// A reader of the man page gets each screen's function keys there, not by a
// pointer to a file the package may not carry.
TEST(HelpTextTest, TheManPageNamesTheReadmesFunctionKeys) {
  const std::string page = testing::readFile(fs::path(ASCIICONV_SOURCE_DIR) / "man" / "asciiconv.1");
  EXPECT_EQ(page.find("README"), std::string::npos);
  std::string everywhere;
  const std::map<std::string, std::string> readme = readmeKeyList(everywhere);
  for (const char* label : {"Browse", "Delimited File Parameters", "Marking Columns", "Matchup",
                            "Template Selection", "Save Template"}) {
    SCOPED_TRACE(label);
    auto found = readme.find(label);
    ASSERT_NE(found, readme.end());
    const std::set<std::string> inMan = keysNamed(manEntry(page, label));
    EXPECT_FALSE(inMan.empty()) << "no entry in the man page";
    for (const std::string& k : keysNamed(found->second)) {
      if (!std::regex_match(k, std::regex("F[3-9]"))) continue;
      EXPECT_TRUE(inMan.count(k)) << k << " is in the README, not in the man page";
    }
  }
}

// The help offers only what the program has and does: no tutorial to work
// through, and the delimited values are guessed from the file, not fixed.
TEST(HelpTextTest, NoPageSendsTheUserNowhere) {
  for (int topic = 1; topic <= kHelpTopicCount; ++topic) {
    std::string text = topicText(topic);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::replace(text.begin(), text.end(), '\n', ' ');
    for (const char* phrase : {"tutorial", "most delimited files use"})
      EXPECT_EQ(text.find(phrase), std::string::npos) << topic << ": " << phrase;
  }
}

TEST(HelpTextTest, BlockRowsFollowTheLineFeedRule) {
  // The length keeps the text behind the first NUL: 17 characters and the literal's own NUL, which
  // ends the block.
  const std::string block("one\0\n\0\ntwo\0three\0", 18);
  std::vector<std::string_view> rows = blockRows(block.c_str());
  // "\n" alone gives one blank row and "\ntwo" a blank row and then "two". The rows are views into
  // block, which must still exist here.
  EXPECT_EQ(rows, (std::vector<std::string_view>{"one", "", "", "two", "three"}));
}

}  // namespace
}  // namespace ac
