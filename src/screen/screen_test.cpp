// Screen primitives on the virtual console: boxes, the status field, saved
// regions, keys and tones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "screen/virtual_console.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::Grid;
using testing::kMenuTone;
using testing::kRefusedTone;
using testing::rowText;
using testing::textRows;

// Runs each test on a virtual console after `setup`, so the cursor starts hidden and the save
// stack already holds one region, the start-up screen. Stack counts in the tests include that
// region: with one box open the count is 2.
class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : scr(con) { scr.setup(); }

  // A screen where every cell differs from its neighbours, so a misplaced
  // restore shows.
  void fillPattern() {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        // The letters repeat every 26 cells and a row has 80, so the letter directly below is two
        // further on: cell (0, 0) is 'A' and cell (1, 0) is 'C'. The attribute also changes by one
        // per row and column, reaching at most 24 + 79 = 103.
        Cell cell{static_cast<uint8_t>('A' + (r * 80 + c) % 26), static_cast<uint8_t>((r + c) % 256)};
        con.writeCells(r, c, &cell, 1);
      }
  }
  // Takes a snapshot of the whole screen in row order, so one comparison of two snapshots covers
  // every cell, including those outside the region under test.
  std::vector<Cell> allCells() const {
    std::vector<Cell> cells(25 * 80);
    con.readCells(0, 0, cells.data(), 25 * 80);
    return cells;
  }

  // Declared before `scr`, which keeps a reference to it: members are built in this order and
  // destroyed in reverse, so the console outlives the screen.
  VirtualConsole con;
  Screen scr;
};

TEST_F(ScreenTest, OpenBoxDrawsFrameInItsColour) {
  scr.clearScreen(11, 1);
  // The box covers rows 3 to 6 and columns 5 to 11. The grids start at (2, 4) and take in one cell
  // more on each side, so drawing outside the box would show.
  scr.openBox(15, 2, 3, 5, 4, 7);
  EXPECT_GRID(con, 2, 4,
              (Grid{
                  "         ",
                  " ┌─────┐ ",
                  " │     │ ",
                  " │     │ ",
                  " └─────┘ ",
                  "         ",
              }));
  EXPECT_ATTRS(con, 2, 4,
               (Grid{
                   "BBBBBBBBB",
                   "BGGGGGGGB",
                   "BGGGGGGGB",
                   "BGGGGGGGB",
                   "BGGGGGGGB",
                   "BBBBBBBBB",
               }));
  // The region saved by `setup` plus the one `openBox` saved, which the next call takes off again
  // to bring back the blue under the box.
  EXPECT_EQ(scr.saveStack().count(), 2);
  scr.restoreRegion();
  EXPECT_GRID(con, 2, 4, (Grid(6, "         ")));
  EXPECT_ATTRS(con, 2, 4, (Grid(6, "BBBBBBBBB")));
}

TEST_F(ScreenTest, FillAndPaintRectangles) {
  scr.fillRect('x', 15, 1, 1, 1, 0, 3);  // height 0 fills one row
  scr.fillRect('o', 11, 1, 3, 1, 2, 3);
  // Only the middle column of the 'o' block changes, rows 3 and 4 of column 2, which is why the
  // letters stay while the attribute row reads B, S, B.
  scr.paintRect(0, 7, 3, 2, 2, 1);  // colour only, characters stay
  EXPECT_GRID(con, 0, 0,
              (Grid{
                  "     ",
                  " xxx ",
                  "     ",
                  " ooo ",
                  " ooo ",
                  "     ",
              }));
  EXPECT_ATTRS(con, 0, 0,
               (Grid{
                   "kkkkk",
                   "kWWWk",
                   "kkkkk",
                   "kBSBk",
                   "kBSBk",
                   "kkkkk",
               }));
}

// Colours given as (foreground, background) reach the cells as the PC
// attributes the screens are described with.
TEST_F(ScreenTest, ColoursBecomeTheirAttributes) {
  struct Case {
    const char* what;
    int fg, bg;
    uint8_t attr;
  };
  // An attribute is the background times 16 plus the foreground modulo 16: yellow on blue is 1 *
  // 16 + 14 = 0x1E. In the last case 31 % 16 = 15, so the excess does not spill into the
  // background and the result is 0x1F.
  const Case cases[] = {
      {"light cyan on blue, the working screens", 11, 1, 0x1B},
      {"yellow on blue, the title", 14, 1, 0x1E},
      {"white on green, message boxes", 15, 2, 0x2F},
      {"black on light grey, the selected bar", 0, 7, 0x70},
      {"dark grey on black, dimmed", 8, 0, 0x08},
      {"light grey on black, the blank start", 7, 0, 0x07},
      {"a foreground past 15 wraps", 16 + 15, 1, 0x1F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears to attribute 0, which no case expects, so a value left by the case before cannot
    // satisfy the checks.
    scr.clearScreen(0, 0);
    scr.fillRect('#', c.fg, c.bg, 0, 0, 1, 1);
    scr.paintRect(c.fg, c.bg, 1, 0, 1, 1);
    EXPECT_EQ(con.at(0, 0).attr, c.attr);
    EXPECT_EQ(con.at(1, 0).attr, c.attr);
    scr.clearScreen(c.fg, c.bg);
    // The bottom right cell shows that the clear reaches the far corner of the screen.
    EXPECT_EQ(con.at(24, 79).attr, c.attr);
    scr.openBox(c.fg, c.bg, 3, 3, 3, 3);
    EXPECT_EQ(con.at(3, 3).attr, c.attr);  // the frame
    EXPECT_EQ(con.at(4, 4).attr, c.attr);  // the inside
    // Takes the box's region off the stack so that saves do not pile up from case to case.
    scr.restoreRegion();
  }
}

TEST_F(ScreenTest, StatusFieldShowsItsText) {
  struct Case {
    const char* what;
    std::string text;
    std::string field;  // the 60 cells after the call
  };
  const Case cases[] = {
      {"short text blanks the rest", "0123456789", "0123456789" + std::string(50, ' ')},
      {"exactly sixty", std::string(60, 'Z'), std::string(60, 'Z')},
      {"empty text clears", "", std::string(60, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scr.drawMainFrame();
    // Markers stand in columns 18 and 79, right beside the field's columns 19 to 78, and the field
    // itself is filled with '#'. Text that runs over would destroy a marker, and a cell not
    // blanked would still show '#'.
    con.writeNChar(2, 18, '<', 1);
    con.writeNChar(2, 19, '#', 60);
    con.writeNChar(2, 79, '>', 1);
    scr.showStatus(c.text);
    EXPECT_EQ(textRows(con, 2, 18, 1, 62), (Grid{"<" + c.field + ">"}));
    EXPECT_EQ(testing::attrRows(con, 2, 19, 1, 60), (Grid{std::string(60, 'W')}));
  }
  scr.clearStatus();
  EXPECT_EQ(textRows(con, 2, 18, 1, 62), (Grid{"<" + std::string(60, ' ') + ">"}));
}

// A longer text covers the label instead of being cut at the field's end;
// the next status puts the label back.
TEST_F(ScreenTest, LongerStatusTakesTheLabelsRoom) {
  // Eighty letters are more than the 77 cells from column 2 to column 78 that a long status can
  // use, so the second case has to be cut.
  std::string letters;
  for (int i = 0; i < 80; ++i) letters += static_cast<char>('a' + i % 26);
  const std::string label = "  Function Status: ";
  struct Case {
    const char* what;
    std::string text;
    std::string row;
  };
  // Each expected row adds up to 80 cells: 2 + 61 + 17 for the first case and 2 + 77 + 1 for the
  // second.
  const Case cases[] = {
      {"sixty-one", letters.substr(0, 61), "  " + letters.substr(0, 61) + std::string(17, ' ')},
      {"cut at the screen's last column but one", letters, "  " + letters.substr(0, 77) + " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scr.drawMainFrame();
    scr.showStatus(c.text);
    EXPECT_EQ(textRows(con, 2, 0, 1, 80), (Grid{c.row}));
    // The status colour covers all 77 cells even when the text is shorter, as with the 61 letters.
    EXPECT_EQ(testing::attrRows(con, 2, 2, 1, 77), (Grid{std::string(77, 'W')}));
    scr.showStatus("short");
    EXPECT_EQ(textRows(con, 2, 0, 1, 80), (Grid{label + "short" + std::string(56, ' ')}));
    // Covers the label a second time, because `clearStatus` must put it back as well, not only a
    // following short text.
    scr.showStatus(c.text);
    scr.clearStatus();
    EXPECT_EQ(textRows(con, 2, 0, 1, 80), (Grid{label + std::string(61, ' ')}));
  }
}

TEST_F(ScreenTest, MainFrame) {
  scr.drawMainFrame();
  // Built in a loop because the half block takes several bytes in UTF-8, so the string constructor
  // that repeats a single char cannot make it.
  std::string halfBlocks;
  for (int i = 0; i < 80; ++i) halfBlocks += "▀";
  EXPECT_GRID(con, 0, 0,
              (Grid{
                  halfBlocks,
                  std::string(24, ' ') + "Converting ASCII File For Import" + std::string(24, ' '),
                  "  Function Status:" + std::string(62, ' '),
              }));
  // In the third row the label takes columns 2 to 17 and the status field columns 19 to 78. Column
  // 18 between them and the last column keep the screen's colour.
  EXPECT_ATTRS(con, 0, 0,
               (Grid{
                   std::string(80, 'Y'),
                   std::string(24, 'B') + std::string(32, 'Y') + std::string(24, 'B'),
                   "BB" + std::string(16, 'W') + "B" + std::string(60, 'W') + "B",
                   std::string(80, 'B'),
               }));
  EXPECT_ATTRS(con, 24, 0, (Grid{std::string(80, 'B')}));
}

TEST_F(ScreenTest, MessageBoxGeometry) {
  scr.clearScreen(11, 1);
  // `setup` leaves the cursor hidden, so a visible shape is set first; otherwise the checks of
  // hiding and bringing back would prove nothing.
  con.setCursorShape(scr.normalCursor());
  std::string text(40, 'm');
  scr.messageBox(text);
  // The inside is the text plus one blank on each side, 40 + 2 = 42, and the frame makes it 44.
  // Centred, the box starts at column (80 - 44) / 2 = 18 and fills rows 10 to 14.
  std::string inner(42, ' ');
  std::string top = "┌", bottom = "└";
  for (int i = 0; i < 42; ++i) {
    top += "─";
    bottom += "─";
  }
  top += "┐";
  bottom += "┘";
  EXPECT_GRID(con, 9, 17,
              (Grid{
                  " " + std::string(44, ' ') + " ",
                  " " + top + " ",
                  " │" + inner + "│ ",
                  " │ " + text + " │ ",
                  " │" + inner + "│ ",
                  " " + bottom + " ",
                  " " + std::string(44, ' ') + " ",
              }));
  EXPECT_ATTRS(con, 9, 17,
               (Grid{
                   std::string(46, 'B'),
                   "B" + std::string(44, 'G') + "B",
                   "B" + std::string(44, 'G') + "B",
                   "B" + std::string(44, 'G') + "B",
                   "B" + std::string(44, 'G') + "B",
                   "B" + std::string(44, 'G') + "B",
                   std::string(46, 'B'),
               }));
  EXPECT_EQ(con.cursorShape(), scr.hiddenCursor());
  // The box does not wait for a key; closing it brings the cursor back.
  EXPECT_EQ(con.keysRead(), 0u);
  scr.restoreRegion();
  EXPECT_EQ(con.cursorShape(), scr.normalCursor());
  EXPECT_EQ(rowText(con, 12), "");
}

TEST_F(ScreenTest, NestedBoxesRestoreScreenAndCursor) {
  fillPattern();
  con.setCursorShape(scr.normalCursor());
  con.setCursorPos(7, 33);
  const std::vector<Cell> before = allCells();

  scr.openBox(15, 2, 5, 10, 8, 30);
  // Shape and position change after the first box opens, so the second save holds a different
  // cursor from the first and a mix-up of the levels would show.
  con.setCursorShape(scr.insertCursor());
  con.setCursorPos(6, 12);
  const std::vector<Cell> withFirst = allCells();

  // The two boxes share rows 9 to 12 and columns 30 to 39, so the regions come back correctly only
  // when restored in reverse order.
  scr.openBox(0, 7, 9, 30, 6, 25);  // overlaps the first box and the pattern
  scr.messageBox("third");
  con.setCursorPos(20, 70);

  // The result is the number of regions still saved: four were on the stack, the start-up screen
  // and three boxes, and three remain.
  EXPECT_EQ(scr.restoreRegion(), 3);  // the message box
  EXPECT_EQ(scr.restoreRegion(), 2);  // the second box
  EXPECT_EQ(allCells(), withFirst);
  EXPECT_EQ(con.cursorShape(), scr.insertCursor());
  EXPECT_EQ(con.cursorRow(), 6);
  EXPECT_EQ(con.cursorCol(), 12);

  EXPECT_EQ(scr.restoreRegion(), 1);  // the first box; the start-up save stays
  EXPECT_EQ(allCells(), before);
  EXPECT_EQ(con.cursorShape(), scr.normalCursor());
  EXPECT_EQ(con.cursorRow(), 7);
  EXPECT_EQ(con.cursorCol(), 33);
}

TEST_F(ScreenTest, WholeScreenSaveAndEmptyStack) {
  fillPattern();
  const std::vector<Cell> before = allCells();
  // A top of -1 selects the whole screen, so the other three arguments have no effect. The result
  // is the new count, with the start-up region as the first.
  EXPECT_EQ(scr.saveRegion(-1, 99, 99, 99), 2);
  scr.clearScreen(0, 7);
  EXPECT_EQ(scr.restoreRegion(), 1);
  EXPECT_EQ(allCells(), before);

  // The start-up save holds the blank screen from before setup.
  EXPECT_EQ(scr.restoreRegion(), 0);
  EXPECT_EQ(allCells(), std::vector<Cell>(25 * 80, Cell{' ', 0x07}));
  fillPattern();
  // Zero comes back both for taking off the last region and for an empty stack, so the result
  // alone does not tell the two apart.
  EXPECT_EQ(scr.restoreRegion(), 0);  // an empty stack changes nothing
  EXPECT_EQ(allCells(), before);
}

// The shapes made at start from the one found there (start line, end line,
// width, attribute): hidden has attribute -1, insert starts half way up.
TEST(ScreenCursor, ShapesMadeFromTheOneFoundAtStart) {
  struct Case {
    const char* what;
    CursorShape found, hidden, insert;
  };
  // The insert shape keeps the end line and halves the start line, rounding down: 13 becomes 6. A
  // block cursor already starts at 0, so its insert shape equals the one found.
  const Case cases[] = {
      {"an 8-line cell", {6, 7, 1, 0}, {6, 7, 1, -1}, {3, 7, 1, 0}},
      {"a 16-line cell", {13, 14, 1, 0}, {13, 14, 1, -1}, {6, 14, 1, 0}},
      {"a block cursor", {0, 15, 2, 0}, {0, 15, 2, -1}, {0, 15, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own console, because the shape must be in place before `setup` reads it,
    // and the fixture has already run `setup`.
    VirtualConsole con;
    con.setCursorShape(c.found);
    Screen scr(con);
    scr.setup();
    EXPECT_EQ(con.cursorShape(), c.hidden);  // hidden from the start
    EXPECT_EQ(scr.normalCursor(), c.found);
    EXPECT_EQ(scr.hiddenCursor(), c.hidden);
    EXPECT_EQ(scr.insertCursor(), c.insert);
    EXPECT_EQ(scr.setCursorShape(0), 1);
    EXPECT_EQ(con.cursorShape(), c.insert);
    // Any non-zero argument selects the normal cursor, not just 1.
    EXPECT_EQ(scr.setCursorShape(5), 0);
    EXPECT_EQ(con.cursorShape(), c.found);
  }
}

TEST_F(ScreenTest, ReadKeyDecodesPrefixes) {
  struct Case {
    const char* what;
    std::vector<int> bytes;  // as the keyboard sends them
    int expected;
  };
  // After a prefix of 0 or 224 the next byte is returned negated, so 0, 72 gives -72. The value
  // 223, just below the second prefix, must pass through as a plain character.
  const Case cases[] = {
      {"Up with a 0 prefix", {0, 72}, key::kUp},
      {"Up with a 224 prefix", {224, 72}, key::kUp},
      {"F1", {0, 59}, key::kF1},
      {"Ctrl+PgUp", {224, 132}, key::kCtrlPgUp},
      {"a letter", {'q'}, 'q'},
      {"a graphics character", {223}, 223},
      {"ENTER", {13}, key::kEnter},
      {"Ctrl+ENTER", {10}, key::kCtrlEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int b : c.bytes) con.pushKey(b);
    EXPECT_EQ(scr.readKey(), c.expected);
    // Nothing may stay queued, or the second byte of a prefixed key would be read as a key of its
    // own.
    EXPECT_EQ(con.keysLeft(), 0u);
  }
}

TEST_F(ScreenTest, ConfirmKeyWaitsForEnterOrEsc) {
  using Tone = VirtualConsole::Tone;
  const Tone prompt = kMenuTone, refused = kRefusedTone;
  struct Case {
    const char* what;
    std::vector<int> keys;
    int expected;
    std::vector<Tone> tones;
  };
  // The prompt tone sounds once, then one refused tone for each key other than ENTER and ESC. F1
  // counts as a single key here, so three wrong keys give three refused tones.
  const Case cases[] = {
      {"ENTER at once", {key::kEnter}, 1, {prompt}},
      {"ESC at once", {key::kEsc}, 0, {prompt}},
      {"letters beep first", {'y', 'N', key::kF1, key::kEnter}, 1, {prompt, refused, refused, refused}},
      {"a digit then ESC", {'1', key::kEsc}, 0, {prompt, refused}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    con.clearTones();
    for (int k : c.keys) con.pushKey(k);
    EXPECT_EQ(scr.confirmKey(), c.expected);
    EXPECT_EQ(con.tones(), c.tones);
    EXPECT_EQ(con.keysLeft(), 0u);
  }
}

// An ENTER typed before the prompt appeared must not answer it.
TEST_F(ScreenTest, ConfirmKeyDiscardsTypeAhead) {
  con.setTypeAhead(true);
  con.pushKeys({key::kEnter, 'x'});
  // Both waiting keys are thrown away before the wait starts, so the read finds the script empty
  // and throws instead of returning 1 for the ENTER.
  EXPECT_THROW(scr.confirmKey(), KeyScriptExhausted);
  // Discarded keys still count as read, and the 'x' among them sounds no refused tone.
  EXPECT_EQ(con.keysRead(), 2u);
  EXPECT_EQ(con.tones(), (std::vector<VirtualConsole::Tone>{kMenuTone}));
}

TEST_F(ScreenTest, CentreColumn) {
  struct Case {
    size_t length;
    int expected;
  };
  // The column is (80 - length) / 2 rounded down, so 79 and 80 both give 0. A text wider than the
  // screen gets column 1, however long it is.
  const Case cases[] = {{0, 40}, {1, 39}, {32, 24}, {79, 0}, {80, 0}, {81, 1}, {200, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    EXPECT_EQ(scr.centreColumn(std::string(c.length, 'x')), c.expected);
  }
}

}  // namespace
}  // namespace ac
