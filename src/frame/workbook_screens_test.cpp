// A workbook on the full screen: its sheet read under a box of its own before
// the scan, the main screen's note on it, and F3's list that reads another.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/run/workbook_input.h"
#include "frame/main_menu.h"
#include "frame/scan_box.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/memory_workbook.h"
#include "testing/repeat.h"
#include "testing/scratch_run.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

namespace fs = std::filesystem;
using testing::Grid;
using testing::InputFixture;
using testing::kErrorTone;
using testing::kMenuTone;
using testing::MemorySheet;
using testing::MemoryWorkbook;
using testing::operator+;
using testing::repeat;
using testing::ShotConsole;
using testing::times;
using Tone = VirtualConsole::Tone;

// The box region of the screen at every keyboard poll, each new picture once;
// ESC typed at a chosen poll.
class BoxProbe : public ShotConsole {
 public:
  int escAtPoll = 0;
  std::vector<Grid> boxes;
  std::vector<std::string> statusAtTone;

  bool keyWaiting() override {
    ++polls_;
    Grid box = testing::textRows(*this, 10, 15, 5, 50);
    if (boxes.empty() || boxes.back() != box) boxes.push_back(std::move(box));
    if (polls_ == escAtPoll) {
      setTypeAhead(true);
      pushKeys({key::kEsc});
    }
    return ShotConsole::keyWaiting();
  }
  void tone(int frequency, int milliseconds) override {
    statusAtTone.push_back(testing::rowText(*this, 2, 2, 77));  // a long status covers the label
    ShotConsole::tone(frequency, milliseconds);
  }

 private:
  int polls_ = 0;
};

std::vector<SheetRow> numberedRows(int n) {
  std::vector<SheetRow> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({static_cast<uint64_t>(i), {"R" + std::to_string(i), "x"}});
  return rows;
}

// A scratch input whose run holds `sheets` as its workbook, as openInputWorkbook
// leaves it: the input's stream kept as the workbook's.
struct WorkbookScan {
  explicit WorkbookScan(std::vector<MemorySheet> sheets)
      : fx("not read", InputFixture::kIndexOpen, std::make_unique<BoxProbe>()),
        probe(static_cast<BoxProbe&>(fx.con)) {
    fx.st.screen.drawMainFrame();
    before = testing::textRows(fx.con, 0, 0, 25, 80);
    auto wb = std::make_unique<WorkbookInput>();
    wb->book = std::make_unique<MemoryWorkbook>(std::move(sheets));
    wb->workbookStream = std::exchange(fx.st.files.lineIndex.input, nullptr);
    fx.st.files.workbook = std::move(wb);
  }
  bool textLeft() const {
    for (const auto& e : fs::directory_iterator(fx.dir))
      if (e.path().filename().string().rfind("@TF", 0) == 0 && e.path() != fx.st.files.lineIndex.spillPath)
        return true;
    return false;
  }
  InputFixture fx;
  BoxProbe& probe;
  Grid before;
};

// The box of `text` and its count, as the probe's region shows it.
Grid boxOf(int left, const std::string& text, const std::string& count, int width) {
  auto row = [&](const std::string& inner) {
    std::string r(static_cast<size_t>(left - 15), ' ');
    return r + inner + std::string(static_cast<size_t>(50 - (left - 15) - testing::glyphCount(inner)), ' ');
  };
  const std::string line = text + count;
  return {
      row("\u250C" + repeat("\u2500", width - 2) + "\u2510"),
      row("\u2502" + std::string(static_cast<size_t>(width - 2), ' ') + "\u2502"),
      row("\u2502 " + line + std::string(static_cast<size_t>(width - 3) - line.size(), ' ') + "\u2502"),
      row("\u2502" + std::string(static_cast<size_t>(width - 2), ' ') + "\u2502"),
      row("\u2514" + repeat("\u2500", width - 2) + "\u2518"),
  };
}

TEST(WorkbookScan, SheetReadUnderItsOwnBoxThenScanned) {
  WorkbookScan run({{{"Contacts", true}, numberedRows(2500), ""}});
  EXPECT_EQ(run.fx.scan(), 0);
  EXPECT_EQ(run.fx.st.files.lineIndex.lineCount, 2500);
  EXPECT_EQ(run.fx.st.files.workbook->rows, 2500u);
  // The reading box, 38 wide at column 21, before the scan's.
  const std::string reading = "Reading workbook, rows:   ";
  const std::string scanning = "Scanning file, counting lines:   ";
  EXPECT_EQ(run.probe.boxes, (std::vector<Grid>{boxOf(21, reading, "0", 38), boxOf(21, reading, "1000", 38),
                                                boxOf(21, reading, "2000", 38), boxOf(17, scanning, "1", 45),
                                                boxOf(17, scanning, "1000", 45), boxOf(17, scanning, "2000", 45)}));
  EXPECT_EQ(testing::textRows(run.fx.con, 0, 0, 25, 80), run.before);
  EXPECT_TRUE(run.fx.con.tones().empty());
}

TEST(WorkbookScan, EscWhileReadingEndsTheRunAndLeavesNoText) {
  WorkbookScan run({{{"Contacts", true}, numberedRows(5000), ""}});
  run.probe.escAtPoll = 2;
  EXPECT_EQ(run.fx.scan(), 16);
  EXPECT_EQ(run.fx.con.tones(), std::vector<Tone>{kMenuTone});
  EXPECT_EQ(run.fx.st.files.lineIndex.lineCount, 0) << "no scan after it";
  EXPECT_FALSE(run.textLeft());
  EXPECT_EQ(testing::textRows(run.fx.con, 0, 0, 25, 80), run.before);
}

TEST(WorkbookScan, SheetThatCannotBeReadFailsAsAScanDoes) {
  const std::string reason = "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml is not well-formed";
  WorkbookScan run({{{"Contacts", true}, numberedRows(3), reason}});
  EXPECT_EQ(run.fx.scan(), 8);
  EXPECT_EQ(run.fx.con.tones(), std::vector<Tone>{kErrorTone});
  EXPECT_EQ(run.probe.statusAtTone, std::vector<std::string>{reason.substr(0, 77)});
  EXPECT_EQ(run.fx.st.exitReason, reason);
  EXPECT_FALSE(run.textLeft());
}

// A sheet that cannot be read is found when F3 counts the sheets: the reason
// shows, and the run goes on with the sheet in use.
TEST(WorkbookMenu, SheetThatCannotBeCountedIsReportedOnTheMenu) {
  const std::string reason = "the workbook cannot be read: the sheet xl/worksheets/sheet2.xml is not well-formed";
  WorkbookScan run({{{"Contacts", true}, numberedRows(3), ""}, {{"Broken", true}, numberedRows(1), reason}});
  run.fx.con.pushKeys({key::kF3, key::kEsc});
  EXPECT_EQ(mainMenu(run.fx.st), (FlowEnd{FlowResult::kEscaped}));
  EXPECT_EQ(run.probe.statusAtTone, std::vector<std::string>{reason.substr(0, 77)});
  EXPECT_EQ(run.fx.con.tones(), std::vector<Tone>{kErrorTone});
  EXPECT_EQ(run.fx.st.files.workbook->sheet, 0u);
  EXPECT_EQ(run.fx.st.files.lineIndex.lineCount, 3);
}

// More sheets than the list's 12 rows: it scrolls, marking the sheets out of view.
TEST(WorkbookMenu, LongSheetListScrolls) {
  std::vector<MemorySheet> sheets;
  for (int n = 1; n <= 15; ++n)
    sheets.push_back({{"Sheet" + std::to_string(n), true}, numberedRows(n), ""});
  WorkbookScan run(std::move(sheets));
  for (int k : std::vector<int>{key::kF3} + times(14, key::kDown) + std::vector<int>{key::kEnter, key::kEsc})
    run.fx.con.pushKey(k);
  EXPECT_EQ(mainMenu(run.fx.st), (FlowEnd{FlowResult::kEscaped}));
  // The list's rows 7-18, columns 11-69: names, counts and the marks beside them.
  const auto& shots = run.probe.shots;
  ASSERT_EQ(shots.size(), 17u);
  auto listRow = [](int n, const std::string& mark) {
    const std::string name = "Sheet" + std::to_string(n);
    const std::string rows = std::to_string(n) + (n == 1 ? " row" : " rows");
    return name + std::string(51 - name.size() - rows.size(), ' ') + rows + " " + mark;
  };
  const std::string none(6, ' ');
  EXPECT_EQ(testing::region(shots[1], 7, 11, 1, 58)[0], listRow(1, none));
  EXPECT_EQ(testing::region(shots[1], 18, 11, 1, 58)[0], listRow(12, "more \u2193"));
  EXPECT_EQ(testing::region(shots[15], 7, 11, 1, 58)[0], listRow(4, "more \u2191"));
  EXPECT_EQ(testing::region(shots[15], 18, 11, 1, 58)[0], listRow(15, none));
  EXPECT_EQ(testing::region(run.probe.attrs[15], 18, 11, 1, 51)[0], repeat("H", 51));
  EXPECT_EQ(run.fx.st.files.workbook->sheet, 14u);
  EXPECT_EQ(run.fx.st.files.lineIndex.lineCount, 15);
  EXPECT_TRUE(run.fx.con.tones().empty());
}

// ---- Through the whole program, on an .xlsx written here ----

void writeRow(lxw_worksheet* sheet, lxw_row_t row, const std::vector<const char*>& texts) {
  for (size_t c = 0; c < texts.size(); ++c)
    worksheet_write_string(sheet, row, static_cast<lxw_col_t>(c), texts[c], nullptr);
}

// Contacts (a header and 3 rows), Notes (2 rows, its name in UTF-8), Orders
// (5 rows of numbers, no header).
void writeWorkbook(const fs::path& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  ASSERT_NE(book, nullptr);
  lxw_worksheet* contacts = workbook_add_worksheet(book, "Contacts");
  lxw_worksheet* notes = workbook_add_worksheet(book, "Notiz\xC3\xA9n");
  lxw_worksheet* orders = workbook_add_worksheet(book, "Orders");
  lxw_format* zip = workbook_add_format(book);
  format_set_num_format(zip, "00000");
  writeRow(contacts, 0, {"LAST NAME", "FIRST NAME", "ZIP"});
  const char* names[][2] = {{"Smith", "John"}, {"Doe", "Jane"}, {"Brown", "Ann"}};
  for (lxw_row_t r = 0; r < 3; ++r) {
    writeRow(contacts, r + 1, {names[r][0], names[r][1]});
    worksheet_write_number(contacts, r + 1, 2, 2108 + r, zip);
  }
  writeRow(notes, 0, {"NOTE"});
  writeRow(notes, 1, {"\xC3\x87\xC3\xA0 et l\xC3\xA0"});
  for (lxw_row_t r = 0; r < 5; ++r) worksheet_write_number(orders, r, 0, 100 + r, nullptr);
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

class WorkbookMenuTest : public ::testing::Test {
 protected:
  WorkbookMenuTest() : scratch("wbmenu-" + testing::currentTestName()) {
    writeWorkbook(scratch.dir / "book.xlsx");
    scratch.lines[0] = scratch.path("book.xlsx");
    scratch.writeParams();
  }
  std::string status(size_t shot) const { return testing::region(con.shots[shot], 2, 2, 1, 77)[0]; }
  std::string lineCount(size_t shot) const { return testing::region(con.shots[shot], 5, 2, 1, 20)[0]; }
  testing::ScratchRun scratch;
  ShotConsole con;
};

std::string statusRow(const std::string& text) {
  return testing::placeRow({{0, "Function Status:"}, {17, text}}, 77);
}

TEST_F(WorkbookMenuTest, MainScreenNamesTheSheetAndF3) {
  con.pushKey(key::kEsc);
  EXPECT_EQ(scratch.run(con), 16);
  ASSERT_EQ(con.shots.size(), 1u);
  EXPECT_EQ(status(0), statusRow("Workbook, sheet Contacts (1 of 3), 4 rows"));
  EXPECT_EQ(lineCount(0), "Line Count: 4       ");
  EXPECT_EQ(testing::region(con.shots[0], 22, 40, 1, 34)[0], "F3  to Choose the Workbook's Sheet");
  EXPECT_FALSE(scratch.spillFileLeft());
}

const std::string kSheetsTitle = "Sheets of the workbook";

// Rows 9-15, columns 12-66: the list box of the three sheets.
Grid sheetList() {
  auto bar = [](const std::string& name, const std::string& rows) {
    const int gap = 51 - testing::glyphCount(name) - static_cast<int>(rows.size());
    return "\u2502 " + name + std::string(static_cast<size_t>(gap), ' ') + rows + " \u2502";
  };
  return {
      "\u250C" + repeat("\u2500", 53) + "\u2510",
      "\u2502" + std::string(15, ' ') + kSheetsTitle + std::string(16, ' ') + "\u2502",
      "\u2502" + std::string(53, ' ') + "\u2502",
      bar("Contacts", "4 rows"),
      bar("Notiz\u00e9n", "2 rows"),
      bar("Orders", "5 rows"),
      "\u2514\u2500ENTER = Read the sheet   ESC = Return   F1 = HELP\u2500\u2500\u2500\u2518",
  };
}

TEST_F(WorkbookMenuTest, F3ListsTheSheetsAndReadsTheOneChosen) {
  // F3, Down twice (Orders), ENTER; then Delimited File, which guesses anew.
  con.pushKeys({key::kF3, key::kDown, key::kDown, key::kEnter, key::kEnter, key::kEsc, key::kEsc});
  EXPECT_EQ(scratch.run(con), 16);
  ASSERT_EQ(con.shots.size(), 7u);
  EXPECT_EQ(testing::region(con.shots[1], 9, 12, 7, 55), sheetList());
  EXPECT_EQ(testing::region(con.attrs[1], 12, 12, 3, 55),
            (Grid{"SS" + repeat("H", 51) + "SS", "SS" + repeat("S", 51) + "SS", "SS" + repeat("S", 51) + "SS"}));
  EXPECT_EQ(testing::region(con.attrs[3], 14, 14, 1, 51)[0], repeat("H", 51)) << "Orders under the bar";
  EXPECT_EQ(status(4), statusRow("Workbook, sheet Orders (3 of 3), 5 rows"));
  EXPECT_EQ(lineCount(4), "Line Count: 5       ");
  EXPECT_EQ(testing::region(con.shots[4], 9, 12, 7, 55), testing::region(con.shots[0], 9, 12, 7, 55))
      << "the list is gone";
  EXPECT_EQ(status(5), statusRow("Guessed from the workbook: no header record"));
  EXPECT_TRUE(con.tones().empty());
}

TEST_F(WorkbookMenuTest, SheetNamesInUtf8AreShownAsCharacters) {
  con.pushKeys({key::kF3, key::kDown, key::kEnter, key::kEsc});
  EXPECT_EQ(scratch.run(con), 16);
  ASSERT_EQ(con.shots.size(), 4u);
  EXPECT_EQ(status(3), statusRow("Workbook, sheet Notiz\u00e9n (2 of 3), 2 rows"));
}

TEST_F(WorkbookMenuTest, EscOnTheListOrTheSameSheetChangesNothing) {
  for (const std::vector<int>& keys : {std::vector<int>{key::kF3, key::kEsc},
                                      std::vector<int>{key::kF3, key::kEnter}}) {
    con.clearShots();
    for (int k : keys + std::vector<int>{key::kEsc}) con.pushKey(k);
    EXPECT_EQ(scratch.run(con), 16);
    ASSERT_EQ(con.shots.size(), 3u);
    EXPECT_EQ(con.shots[2], con.shots[0]);
  }
}

// A match made on one sheet is forgotten with it, so the user is asked first.
TEST_F(WorkbookMenuTest, AnotherSheetAsksFirstWhenFieldsAreMatched) {
  // Delimited File, accepted; LAST NAME matched; the matchup and the form left.
  const std::vector<int> matchOne = {key::kEnter, key::kCtrlEnter, key::kEnter, key::kEnter,
                                     key::kEsc,   key::kEsc,       key::kEsc};
  const std::vector<int> toOrders = {key::kF3, key::kDown, key::kDown, key::kEnter};
  for (int k : matchOne + toOrders + std::vector<int>{key::kEsc, key::kEsc}) con.pushKey(k);
  EXPECT_EQ(scratch.run(con), 16);
  ASSERT_EQ(con.shots.size(), 13u);
  const Grid asked = testing::region(con.shots[11], 11, 0, 2, 80);
  EXPECT_NE(asked[0].find("Another sheet forgets the fields matched so far."), std::string::npos);
  EXPECT_NE(asked[1].find("ENTER to read it, ESC to keep them"), std::string::npos);
  EXPECT_EQ(status(12), statusRow("Workbook, sheet Contacts (1 of 3), 4 rows")) << "ESC kept the sheet";

  // ENTER on the question reads Orders; the form guesses again.
  con.clearShots();
  for (int k : matchOne + toOrders + std::vector<int>{key::kEnter, key::kEnter, key::kEsc, key::kEsc})
    con.pushKey(k);
  EXPECT_EQ(scratch.run(con), 16);
  ASSERT_EQ(con.shots.size(), 15u);
  EXPECT_EQ(status(12), statusRow("Workbook, sheet Orders (3 of 3), 5 rows"));
  EXPECT_EQ(status(13), statusRow("Guessed from the workbook: no header record"));
}

TEST(WorkbookMenu, F3OnATextFileSoundsTheErrorTone) {
  testing::ScratchRun scratch("wbmenu-text");
  scratch.writeParams();
  ShotConsole con;
  con.pushKeys({key::kF3, key::kEsc});
  EXPECT_EQ(scratch.run(con), 16);
  ASSERT_EQ(con.shots.size(), 2u);
  EXPECT_EQ(con.tones(), std::vector<Tone>{kErrorTone});
  EXPECT_EQ(testing::region(con.shots[1], 2, 19, 1, 60)[0],
            testing::placeRow({{0, "F3 chooses a workbook's sheet; this file is text"}}, 60));
  EXPECT_EQ(testing::region(con.shots[1], 4, 0, 21, 80), testing::region(con.shots[0], 4, 0, 21, 80));
}

// A zip that is no workbook ends the run at the scan with the reason, the
// output and the log left as a failed scan leaves them.
TEST(WorkbookMenu, ContainerThatIsNoWorkbookEndsAsAFailedScan) {
  testing::ScratchRun scratch("wbmenu-zip");
  lxw_workbook* book = workbook_new((scratch.dir / "book.xlsx").c_str());
  ASSERT_NE(book, nullptr);
  workbook_add_worksheet(book, "Sheet1");
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  // The same bytes with the workbook part renamed: a zip, but not a workbook.
  std::string bytes = testing::readFile(scratch.dir / "book.xlsx");
  for (size_t at = bytes.find("xl/workbook.xml"); at != std::string::npos; at = bytes.find("xl/workbook.xml", at))
    bytes.replace(at, 15, "xl/notabook.xml");
  testing::writeFile(scratch.dir / "other.zip", bytes);
  scratch.lines[0] = scratch.path("other.zip");
  scratch.writeParams();
  testing::writeFile(scratch.dir / "out.txt", "an earlier import\r\n");
  ShotConsole con;
  EXPECT_EQ(scratch.run(con), 8);
  EXPECT_TRUE(con.shots.empty());
  EXPECT_EQ(con.tones(), std::vector<Tone>{kErrorTone});
  EXPECT_EQ(testing::readFile(scratch.dir / "out.txt"), "") << "created at start-up, as before a failed scan";
  EXPECT_EQ(testing::readFile(scratch.dir / "log.txt"), "");
  EXPECT_FALSE(scratch.spillFileLeft());
}

// The log holds what the passes over the sheet in use found, not what those
// over an earlier sheet did: a sheet with a long line, then one without.
TEST(WorkbookMenu, AnotherSheetLeavesTheLogOfTheOneBefore) {
  testing::ScratchRun scratch("wbmenu-log");
  lxw_workbook* book = workbook_new((scratch.dir / "book.xlsx").c_str());
  ASSERT_NE(book, nullptr);
  lxw_worksheet* longSheet = workbook_add_worksheet(book, "Long");
  lxw_worksheet* shortSheet = workbook_add_worksheet(book, "Short");
  const std::string longCell(5000, 'a');
  writeRow(longSheet, 0, {"NAME"});
  writeRow(longSheet, 1, {longCell.c_str()});
  writeRow(shortSheet, 0, {"NAME"});
  writeRow(shortSheet, 1, {"Smith"});
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  scratch.lines[0] = scratch.path("book.xlsx");
  scratch.writeParams();
  // Delimited File accepted: the pass logs the long line; the matchup and the form left.
  const std::vector<int> pass = {key::kEnter, key::kCtrlEnter, key::kEsc, key::kEsc, key::kEsc};
  for (bool another : {false, true}) {
    SCOPED_TRACE(another ? "then another sheet" : "the pass alone");
    ShotConsole con;
    for (int k : pass) con.pushKey(k);
    if (another) con.pushKeys({key::kF3, key::kDown, key::kEnter});
    con.pushKey(key::kEsc);
    EXPECT_EQ(scratch.run(con), 16);
    const bool logged =
        testing::readFile(scratch.dir / "log.txt").find("Line of 4096 bytes or more in line: 2") != std::string::npos;
    EXPECT_EQ(logged, !another);
  }
}
}  // namespace
}  // namespace ac
