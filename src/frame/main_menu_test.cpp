// The main screen and its menu loop, driven through the whole program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "screen/virtual_console.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/scratch_run.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

using testing::ShotConsole;

// Runs the whole program in a scratch directory named after the test. The parameter file is
// written up front, so a test that changes scratch.lines has to write it again.
class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() : scratch("menu-" + testing::currentTestName()) { scratch.writeParams(); }
  testing::ScratchRun scratch;
  ShotConsole con;
};

const std::vector<std::string> kMenuRows = {
    "Delimited File   ",  // row 7
    "                 ",
    "Columnar File    ",  // row 9
    "                 ",
    "Saved Template   ",  // row 11
};

// A shot is taken at each key read, so a single ESC gives a single shot: the menu as it stood
// before any key was handled. 16 is the exit code of an escaped run.
TEST_F(MainMenuTest, MainScreenAsFirstShown) {
  con.pushKey(key::kEsc);
  EXPECT_EQ(scratch.run(con), 16);
  ASSERT_EQ(con.shots.size(), 1u);
  const auto& text = con.shots[0];
  const auto& attrs = con.attrs[0];
  // Appended one by one because the half block takes several bytes in UTF-8, which std::string's
  // fill constructor cannot repeat.
  std::string halfBlocks;
  for (int i = 0; i < 80; ++i) halfBlocks += "\u2580";
  EXPECT_EQ(text[0], halfBlocks);
  EXPECT_EQ(attrs[0], std::string(80, 'Y'));
  EXPECT_EQ(text[1].substr(24, 32), "Converting ASCII File For Import");
  EXPECT_EQ(text[2].substr(0, 19), "  Function Status: ");
  // Two border columns, the 16 of "Function Status:", a gap, the 60 of the status field from
  // column 19 and a last column: 2 + 16 + 1 + 60 + 1 = 80.
  EXPECT_EQ(attrs[2], "BB" + std::string(16, 'W') + "B" + std::string(60, 'W') + "B");
  EXPECT_EQ(text[4].substr(0, 14), "  File Name : ");
  EXPECT_EQ(text[5].substr(0, 16), "  Line Count: 2 ");
  std::vector<std::string> menu(text.begin() + 7, text.begin() + 12);
  for (auto& r : menu) r = r.substr(14, 17);
  EXPECT_EQ(menu, kMenuRows);
  std::vector<std::string> menuAttrs(attrs.begin() + 7, attrs.begin() + 12);
  for (auto& r : menuAttrs) r = r.substr(14, 17);
  // S marks the selected bar, W the two other choices and B the rows between them, which belong to
  // no bar.
  EXPECT_EQ(menuAttrs,
            (std::vector<std::string>{"SSSSSSSSSSSSSSSSS", "BBBBBBBBBBBBBBBBB", "WWWWWWWWWWWWWWWWW",
                                      "BBBBBBBBBBBBBBBBB", "WWWWWWWWWWWWWWWWW"}));
  EXPECT_EQ(testing::rowText(con, 13), "");  // the user's screen is back by now
  EXPECT_EQ(text[13].find("Use the \u2191\u2193 keys to select a file type.  "), 14u);
  EXPECT_EQ(text[14].substr(14, 32), "Press ENTER to process the file.");
  EXPECT_EQ(text[22].substr(0, 12), "  F1  Help  ");
  EXPECT_EQ(text[23].substr(0, 32), "  F2  to Browse the Input File  ");
  EXPECT_EQ(text[24].substr(0, 36), "  ESC to Return without conversion  ");
  // The text's 32 characters have their own attribute; the two columns on either side keep the
  // background's.
  EXPECT_EQ(attrs[24].substr(0, 36), "BBWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWBB");
}

// Leaving from the menu never reaches convertFile, so nothing is written to the output, and the
// scan's spill file must be gone too.
TEST_F(MainMenuTest, EscFirstLeavesTheOutputEmpty) {
  con.pushKey(key::kEsc);
  EXPECT_EQ(scratch.run(con), 16);
  EXPECT_EQ(testing::readFile(scratch.dir / "out.txt"), "");
  EXPECT_FALSE(scratch.spillFileLeft());
}

TEST_F(MainMenuTest, UpAndDownWrap) {
  struct Case {
    std::vector<int> keys;
    int selectedRow;
  };
  // The bars stand on rows 7, 9 and 11, starting at 7. Three Downs go 9, 11 and round to 7; one Up
  // goes round to 11; Up, Up, Down goes 11, 9, 11.
  const Case cases[] = {
      {{key::kDown}, 9}, {{key::kDown, key::kDown}, 11},         {{key::kDown, key::kDown, key::kDown}, 7},
      {{key::kUp}, 11},  {{key::kUp, key::kUp, key::kDown}, 11},
  };
  for (const Case& c : cases) {
    ShotConsole run;
    for (int k : c.keys) run.pushKey(k);
    run.pushKey(key::kEsc);
    EXPECT_EQ(scratch.run(run), 16);
    // The last shot is taken as ESC is read, when the arrow keys before it have been handled and
    // drawn.
    const auto& attrs = run.attrs.back();
    for (int row : {7, 9, 11})
      EXPECT_EQ(attrs[row].substr(14, 17), std::string(17, row == c.selectedRow ? 'S' : 'W'))
          << "row " << row << " after " << c.keys.size() << " keys";
  }
}

// The first shot precedes x and the second precedes ESC, so equal shots mean that x did nothing
// but sound the tone.
TEST_F(MainMenuTest, KeyWithoutMeaningBeepsAndChangesNothing) {
  con.pushKeys({'x', key::kEsc});
  EXPECT_EQ(scratch.run(con), 16);
  ASSERT_EQ(con.shots.size(), 2u);
  EXPECT_EQ(con.shots[0], con.shots[1]);
  EXPECT_EQ(con.attrs[0], con.attrs[1]);
  ASSERT_EQ(con.tones().size(), 1u);
  EXPECT_EQ(con.tones()[0], testing::kMenuTone);
}

TEST_F(MainMenuTest, LongFileNameIsCutTo67) {
  // Sized by what the directory leaves of 80, so that the path overruns the name field wherever
  // the scratch directory lies.
  std::string name(80 - scratch.dir.string().size(), 'a');
  testing::writeFile(scratch.dir / name, "X\r\n");
  scratch.lines[0] = scratch.path(name);
  ASSERT_LE(scratch.lines[0].size(), 127u);
  scratch.writeParams();
  con.pushKey(key::kEsc);
  EXPECT_EQ(scratch.run(con), 16);
  // From column 14 to the edge of an 80-column screen there is room for 80 - 14 = 66 characters,
  // one fewer than kNameWidth; the screen shows the name in upper case.
  EXPECT_EQ(con.shots[0][4].substr(14), testing::upperName(scratch.lines[0]).substr(0, 66));
}

TEST_F(MainMenuTest, F2BrowsesAndEscReturnsToTheSameScreen) {
  con.pushKeys({key::kF2, key::kEsc, key::kEsc});
  EXPECT_EQ(scratch.run(con), 16);
  // Browsing may read keys of its own, so only the ends are compared: the menu before F2 and the
  // menu before the last ESC.
  ASSERT_GE(con.shots.size(), 3u);
  EXPECT_EQ(con.shots.front(), con.shots.back());
  EXPECT_EQ(con.attrs.front(), con.attrs.back());
  EXPECT_EQ(testing::rowText(con, 4).find("File Name"), std::string::npos)
      << "the user's screen is back at the end";
}

// The first ESC leaves the form and the second leaves the menu, so the last shot must show the
// menu again, line count included.
TEST_F(MainMenuTest, DelimitedFormEscReturnsToChoiceOne) {
  con.pushKeys({key::kEnter, key::kEsc, key::kEsc});
  EXPECT_EQ(scratch.run(con), 16);
  const auto& attrs = con.attrs.back();
  EXPECT_EQ(attrs[7].substr(14, 17), std::string(17, 'S'));
  EXPECT_EQ(con.shots.back()[5].substr(0, 16), "  Line Count: 2 ");
}

TEST_F(MainMenuTest, SavedTemplateWithNoTemplatesComesBackOnChoiceOne) {
  // Up goes round from the first choice to the third, and ENTER opens it.
  con.pushKeys({key::kUp, key::kEnter});
  // Whatever the selection screen needs to be left (it has nothing to offer).
  con.pushKeys({key::kEsc, key::kEsc, key::kEsc});
  int code = scratch.run(con);
  EXPECT_EQ(code, 16);
  EXPECT_EQ(testing::readFile(scratch.dir / "out.txt"), "");
  bool sawChoiceOneAfter = false;
  // Starts at 1 because shot 0 shows the first choice selected anyway. The text is checked along
  // with the attributes, so that another screen with a bar on row 7 does not count.
  for (size_t i = 1; i < con.attrs.size(); ++i)
    if (con.attrs[i][7].substr(14, 17) == std::string(17, 'S') &&
        con.shots[i][7].substr(14, 14) == "Delimited File")
      sawChoiceOneAfter = true;
  EXPECT_TRUE(sawChoiceOneAfter);
}

// With no store, or an empty one, Saved Template says why nothing opened; the
// message goes with the next key.
TEST_F(MainMenuTest, SavedTemplateWithNoStoreSaysSo) {
  for (bool emptyFile : {false, true}) {
    SCOPED_TRACE(emptyFile ? "empty store" : "no store");
    if (emptyFile) testing::writeFile(scratch.dir / "MLTEMPLS.DAT", "");
    // Both turns share one console, and the shot numbers below count from the start of a run.
    con.clearShots();
    con.pushKeys({key::kUp, key::kEnter, key::kDown, key::kEsc});
    EXPECT_EQ(scratch.run(con), 16);
    // Four keys and four reads: the template selection took none for itself. Shot 2 is the menu
    // with the message, before Down is handled; shot 3 comes after it.
    ASSERT_EQ(con.shots.size(), 4u);
    // The region starts at column 2, so position 17 in it is screen column 19, where the status
    // field begins.
    EXPECT_EQ(testing::region(con.shots[2], 2, 2, 1, 60)[0],
              testing::placeRow({{0, "Function Status:"}, {17, "No templates are saved yet"}}).substr(0, 60));
    EXPECT_EQ(con.shots[2][7].substr(14, 14), "Delimited File");
    EXPECT_EQ(con.attrs[2][7].substr(14, 17), std::string(17, 'S'));
    EXPECT_EQ(testing::region(con.shots[3], 2, 2, 1, 60), testing::region(con.shots[0], 2, 2, 1, 60));
  }
}

}  // namespace
}  // namespace ac
