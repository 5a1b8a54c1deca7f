// The delimited parameters form and the flow behind it, driven by keys on the
// virtual console.
#include "delimited/delimited_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/scratch_run.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::kMenuTone;
using testing::kRefusedTone;
using testing::operator+;
using testing::placeRow;
using testing::rowText;
using testing::times;

// LAST NAME matched to the first field and the matchup screen accepted, no
// template saved; ESC, ESC leaves it.
const std::vector<int> kAcceptMatchup = {key::kEnter, key::kEnter, key::kCtrlEnter, key::kEsc};
const std::vector<int> kLeaveMatchup = {key::kEsc, key::kEsc};

// The tests here call run where the flow is expected to return a FlowResult, and runDry where they
// look at the screen and state left once the scripted keys are used up. The file has to be opened
// first, and a template, where there is one, is loaded after that.
class DelimitedFlowTest : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runDelimitedFile(st()); }

  // The input file, with a log of its own.
  void open(const std::string& content) {
    // A test may open several files, one per case, so the log of the file before is closed here
    // first. On the first call there is no stream yet and this does nothing.
    TearDown();
    KeyScriptTest::open(content);
    // After a failed scan no log is opened and logPath is not set, so log() has meaning only for a
    // file that scanned well.
    if (fx->scanStatus != 0) return;
    logPath = fx->dir / "log.txt";
    // Mode "w" empties the file, so each opened input starts with an empty log and the tests can
    // compare the whole text.
    st().files.logStream = std::fopen(logPath.c_str(), "w");
  }
  void TearDown() override {
    if (fx && st().files.logStream) std::fclose(st().files.logStream);
    // Cleared because this runs both from open and at the end of the test; a stream pointer left
    // here could be closed twice.
    if (fx) st().files.logStream = nullptr;
  }

  // Puts a template in use with the given values. A character of 0 means none and a header of 0
  // means no header record. The field count is the one the template claims, which a test may set
  // apart from what the file holds.
  void loadTemplate(uint8_t separator, uint8_t surround, uint8_t comment, int32_t header,
                    uint16_t fieldCount) {
    TemplateEntry t;
    t.kind = 'D';
    t.separatorChar = separator;
    t.surroundChar = surround;
    t.commentChar = comment;
    t.headerRecord = header;
    t.fieldCount = fieldCount;
    useTemplate(t);
  }

  std::string log() {
    // The flow's stream is still open and buffered, so entries not yet flushed would be missing
    // from what is read through the path.
    std::fflush(st().files.logStream);
    return testing::readFile(logPath);
  }
  // Attribute letters of the four items' cells.
  std::string itemAttrs() {
    // Gives one letter per item in form order, taken from the first cell of each value. Row 6 is
    // left out because it holds only the TAB hint. "SWWW" thus means that the separator is
    // selected, and the position of 'S' is the index of the selected item.
    std::string out;
    for (int row : {5, 7, 8, 9}) out += testing::attrLetter(con().at(row, 27).attr);
    return out;
  }

  std::filesystem::path logPath;
};

const char kQuotedFile[] =
    "\"LAST\",\"FIRST\",\"CITY\"\r\n"
    "\"Smith\",\"John\",\"Leeds\"\r\n"
    "\"Doe\",\"Jane\",\"York\"\r\n";

TEST_F(DelimitedFlowTest, FormAsFirstShown) {
  open(kQuotedFile);
  runDry({});
  const std::vector<std::string> rows = {
      placeRow({{3, "Delimited File Parameters:"}}),
      placeRow({{6, "Separator character"}, {27, ","}}),
      placeRow({{36, "(\u2192 denotes TAB-delimited)"}}),
      placeRow({{6, "Surround character"}, {27, "\""}}),
      placeRow({{6, "Comment Indicator"}, {27, "*"}}),
      placeRow({{6, "Header Record"}, {27, "1"}, {36, "Record number of header record,"}}),
      placeRow({{36, "or blank for no header record."}}),
      placeRow({{36, "(F3 for scrolling record select)"}}),
      placeRow({}),
      placeRow({}),
      placeRow({}),
      placeRow({{6, "\u2191\u2193 to select a field"}}),
      placeRow({{6, "CTRL+ENTER to accept values and process file"}}),
      placeRow({{6, "F1  for HELP"}}),
      placeRow({{6, "F2  to browse (view) ASCII file"}}),
      placeRow({{6, "ESC to return without processing"}}),
  };
  // The grid starts at screen row 4, so entry i of the list is row 4 + i: the separator is entry 1
  // on row 5 and the header record entry 5 on row 9.
  EXPECT_GRID(con(), 4, 0, rows);
  // Eight cells are read from column 27 on each row. A character item fills just the first of
  // them, while the header record's field takes all eight.
  const std::vector<std::string> items = {
      "SBBBBBBB",  // row 5: the separator, selected
      "BBBBBBBB",  // row 6
      "WBBBBBBB",  // row 7: surround
      "WBBBBBBB",  // row 8: comment
      "WWWWWWWW",  // row 9: header record, guessed from CITY
  };
  EXPECT_ATTRS(con(), 5, 27, items);
  EXPECT_EQ(con().cursorRow(), 5);
  EXPECT_EQ(con().cursorCol(), 27);
  EXPECT_EQ(con().cursorShape(), st().screen.normalCursor());
}

TEST_F(DelimitedFlowTest, DefaultsWithHeaderPickedByF3) {
  open(kQuotedFile);
  // Item 4, F3, ENTER on the first line, accept; then accept the matchup screen.
  EXPECT_EQ(
      run(times(3, key::kDown) + std::vector<int>{key::kF3, key::kEnter, key::kCtrlEnter} + kAcceptMatchup),
      FlowResult::kAccepted);
  EXPECT_EQ(st().setup.separatorChar, ',');
  EXPECT_EQ(st().setup.surroundChar, '"');
  EXPECT_EQ(st().setup.commentChar, '*');
  EXPECT_EQ(st().setup.headerRecord, 1);
  // The header record is itself marked skip, so it names the fields but is not converted as data.
  // It is no refused line either, hence the empty log below.
  EXPECT_EQ(skippedLines(), (std::vector<int32_t>{1}));
  EXPECT_EQ(fieldNames(), (std::vector<std::string>{"LAST", "FIRST", "CITY"}));
  EXPECT_EQ(st().setup.inputFieldCount, 3);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(con().cursorShape(), st().screen.hiddenCursor());
}

TEST_F(DelimitedFlowTest, BackFromTheMatchupKeepsTheMatchesByFieldNumber) {
  open(kQuotedFile);
  // ADDRESS 1 (target 6) to field 3; back to the form, a header record
  // picked, forward again.
  runDry(std::vector<int>{key::kCtrlEnter} + times(5, key::kDown) +
         std::vector<int>{key::kEnter, key::kDown, key::kDown, key::kEnter} + kLeaveMatchup +
         times(3, key::kDown) + std::vector<int>{key::kF3, key::kEnter, key::kCtrlEnter});
  // Both lists count from 1 here: five Downs from target 1 reach item 6, and two Downs from field
  // 1 reach field 3. The match can stay because the file still has three fields after the second
  // acceptance, so number 3 still exists.
  const FieldMatchup* address = st().setup.matchupList.itemAt(6);
  EXPECT_EQ(address->inputFieldNumber, 3);
  // A match is held on both sides, as a number in the target and as a count in the field. Both
  // have to agree after the way back and forth.
  EXPECT_EQ(st().setup.inputFieldList.itemAt(3)->matchCount, 1);
  EXPECT_EQ(fieldNames(), (std::vector<std::string>{"LAST", "FIRST", "CITY"})) << "named by the new header";
  EXPECT_EQ(rowText(con(), 10, 0, 2), "\u221a");
  EXPECT_EQ(rowText(con(), 2, 19, 60), "") << "nothing was dropped";
}

TEST_F(DelimitedFlowTest, TabOnTheSeparatorShowsTheArrowAndStoresTab) {
  open("a\tb\r\nc\td\r\n");
  runDry({key::kTab});
  EXPECT_EQ(rowText(con(), 5, 27, 1), "\u2192");
  open("a\tb\r\nc\td\r\n");
  runDry({key::kTab, key::kDown});
  EXPECT_EQ(rowText(con(), 5, 27, 1), "\u2192") << "once the cursor has left the item";

  open("a\tb\r\nc\td\r\n");
  EXPECT_EQ(run(std::vector<int>{key::kTab, key::kCtrlEnter} + kAcceptMatchup), FlowResult::kAccepted);
  // The arrow is only how the form shows it; the setup must hold the TAB byte itself, since that
  // is what separates the values in the file.
  EXPECT_EQ(st().setup.separatorChar, '\t');
  // Without a header record the fields are named by their position.
  EXPECT_EQ(fieldNames(), (std::vector<std::string>{"FIELD_1", "FIELD_2"}));
}

TEST_F(DelimitedFlowTest, CharacterItemsTakeOnlyPunctuation) {
  struct Case {
    int item;  // 1 to 3
    int ch;
    const char* shown;
    bool refused;
  };
  // Each key is typed over the value the form opens with. A refused key leaves that value and
  // sounds one tone; an accepted one replaces it silently. Letters, digits and the space are
  // refused on the items tried.
  const Case cases[] = {
      {1, 'A', ",", true},  {1, '5', ",", true},  {1, ' ', ",", true},   {1, ';', ";", false},
      {2, 'q', "\"", true}, {2, '0', "\"", true}, {2, '\'', "'", false}, {3, 'Z', "*", true},
      {3, ' ', "*", true},  {3, '#', "#", false},
  };
  // Indexed by item number from 1, so entry 0 is a filler. Item 2 is on row 7, not 6, because of
  // the hint line under the separator.
  const int rowOf[] = {0, 5, 7, 8};
  for (const Case& c : cases) {
    open(kQuotedFile);
    runDry(times(c.item - 1, key::kDown) + std::vector<int>{c.ch});
    EXPECT_EQ(rowText(con(), rowOf[c.item], 27, 1), c.shown) << "item " << c.item << " key " << c.ch;
    EXPECT_EQ(con().tones(), c.refused ? std::vector<VirtualConsole::Tone>{kRefusedTone}
                                       : std::vector<VirtualConsole::Tone>{})
        << "item " << c.item << " key " << c.ch;
  }
}

TEST_F(DelimitedFlowTest, InvalidFormSelectsTheFailingItem) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    const char* message;
    const char* itemAttrs;
  };
  // In both cases the cursor is on another item when the form is accepted, so the selection must
  // jump to the failing one. In the first it has moved from the separator to the comment
  // indicator; in the second, Down on the header record has wrapped to the separator. The '4'
  // replaces the guessed "1", which is why the message names record 4.
  const Case cases[] = {
      {"separator deleted",
       {key::kDel, key::kDown, key::kDown, key::kCtrlEnter},
       "Separator character required",
       "SWWW"},
      {"header beyond the line count",
       times(3, key::kDown) + std::vector<int>{'4', key::kDown, key::kCtrlEnter},
       "Header record 4 is past the last line (3)", "WWWS"},
  };
  for (const Case& c : cases) {
    open(kQuotedFile);
    runDry(c.keys);
    EXPECT_EQ(status(), c.message) << c.name;
    EXPECT_EQ(itemAttrs(), c.itemAttrs) << c.name;
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(con().tones().empty()) << c.name;
    EXPECT_EQ(con().tones().back(), kRefusedTone) << c.name;
  }
}

// Many terminals send ENTER for Ctrl+ENTER: ENTER on the last item says how
// to accept, while the cursor wraps to the first item as before.
TEST_F(DelimitedFlowTest, EnterOnTheLastItemTellsHowToAccept) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    const char* status;
    int cursorRow;
  };
  const Case cases[] = {
      {"ENTER on the header record", times(3, key::kDown) + std::vector<int>{key::kEnter},
       "CTRL+ENTER or Ctrl+J accepts the values", 5},
      {"until the next key", times(3, key::kDown) + std::vector<int>{key::kEnter, key::kDown}, "", 7},
      {"ENTER on another item", {key::kEnter}, "", 7},
      {"Down on the header record", times(4, key::kDown), "", 5},
  };
  for (const Case& c : cases) {
    open(kQuotedFile);
    runDry(c.keys);
    EXPECT_EQ(status(), c.status) << c.name;
    EXPECT_EQ(con().cursorRow(), c.cursorRow) << c.name;
    // Only rows 5 and 7 occur in the cases, so the selected item is the first or the second. This
    // checks that the highlight moves together with the cursor.
    EXPECT_EQ(itemAttrs().find('S'), static_cast<size_t>(c.cursorRow == 5 ? 0 : 1)) << c.name;
  }
}

TEST_F(DelimitedFlowTest, StatusIsClearedByTheNextKey) {
  const std::vector<int> refused = {key::kDel, key::kCtrlEnter};  // no separator
  open(kQuotedFile);
  runDry(refused);
  ASSERT_EQ(status(), "Separator character required");
  // The braces need one common type for the loop, so the character is made an int like the key
  // constants.
  for (int next : {key::kDown, key::kUp, int{';'}}) {
    open(kQuotedFile);
    runDry(refused + std::vector<int>{next});
    EXPECT_EQ(status(), "") << "after key " << next;
  }
}

TEST_F(DelimitedFlowTest, EditingKeysOnTheHeaderRecord) {
  struct Case {
    std::vector<int> keys;
    const char* shown;
  };
  // The first digit replaces the guessed "1". Left after "325" puts the cursor on the 5, so
  // Backspace removes the 2 and leaves "35". End goes onto the last character and not past it, so
  // the 9 overwrites the 5 and gives "329". Ctrl+End cuts from the cursor to the end, and
  // Backspace at the start does nothing.
  const Case cases[] = {
      {{'3', '2', '5'}, "325"},
      {{'3', '2', '5', key::kHome, key::kDel}, "25"},
      {{'3', '2', '5', key::kLeft, key::kBackspace}, "35"},
      {{'3', '2', '5', key::kHome, key::kRight, key::kCtrlEnd}, "3"},
      {{'3', '2', '5', key::kHome, key::kEnd, '9'}, "329"},
      {{'3', '2', key::kHome, key::kBackspace}, "32"},
      {{'7', key::kTab, '1'}, "1"},  // TAB only moves to the last character here
  };
  for (const Case& c : cases) {
    open(kQuotedFile);
    runDry(times(3, key::kDown) + c.keys);
    EXPECT_EQ(rowText(con(), 9, 27, 8), c.shown) << "after " << c.keys.size() << " keys";
  }
}

TEST_F(DelimitedFlowTest, F3BeepsOutsideTheHeaderRecord) {
  open(kQuotedFile);
  runDry({key::kF3});
  // The key is answered with the menu tone, not with the tone that a refused character gets.
  EXPECT_EQ(con().tones(), std::vector<VirtualConsole::Tone>{kMenuTone});
  EXPECT_EQ(rowText(con(), 9, 27, 8), "1");  // as guessed
}

TEST_F(DelimitedFlowTest, ScreensOverTheFormLeaveItAsItWas) {
  // On the header record item, so that F3 applies.
  const std::vector<int> toHeader = times(3, key::kDown);
  open(kQuotedFile);
  runDry(toHeader);
  // Text and attributes are both kept for the whole screen, because a window could put the
  // characters back and still leave wrong colours behind.
  auto before = testing::textRows(con(), 0, 0, 25, 80);
  auto beforeAttrs = testing::attrRows(con(), 0, 0, 25, 80);

  struct Case {
    const char* name;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"help", {key::kF1, key::kEsc}},
      {"browse", {key::kF2, key::kEsc}},
      {"header selection cancelled", {key::kF3, key::kEsc}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh file and the same three Downs, so the screen differs from the
    // snapshot only if the window that was opened and left has changed something.
    open(kQuotedFile);
    runDry(toHeader + c.keys);
    EXPECT_EQ(testing::textRows(con(), 0, 0, 25, 80), before) << c.name;
    EXPECT_EQ(testing::attrRows(con(), 0, 0, 25, 80), beforeAttrs) << c.name;
    EXPECT_EQ(con().cursorShape(), st().screen.normalCursor()) << c.name;
    EXPECT_EQ(con().cursorRow(), 9) << c.name;
    EXPECT_EQ(con().cursorCol(), 27) << c.name;
  }
}

TEST_F(DelimitedFlowTest, EscLeavesTheFlowAndTheScreenAsFound) {
  open(kQuotedFile);
  // Taken before the flow has drawn anything, so it is the caller's screen that has to come back,
  // not the form.
  auto before = testing::textRows(con(), 0, 0, 25, 80);
  con().pushKey(key::kEsc);
  EXPECT_EQ(runDelimitedFile(st()), FlowResult::kEscaped);
  // The file kind is set even when the form is left without accepting.
  EXPECT_EQ(st().setup.fileKind, FileKind::kDelimited);
  EXPECT_EQ(testing::textRows(con(), 0, 0, 25, 80), before);

  open(kQuotedFile);
  for (int k : std::vector<int>{key::kCtrlEnter} + kAcceptMatchup) con().pushKey(k);
  EXPECT_EQ(runDelimitedFile(st()), FlowResult::kAccepted);
}

TEST_F(DelimitedFlowTest, TemplateSetupAndWhatCountsAsAChange) {
  // Each run ends on the form with ESC after leaving the matchup screen, so an
  // accepted changed setup is not offered for saving.
  const std::vector<int> edits = {key::kDown, key::kDown, '#', key::kDown, '2'};
  const std::vector<int> acceptAndBack = std::vector<int>{key::kCtrlEnter} + kLeaveMatchup;
  struct Case {
    const char* name;
    uint16_t templateFields;
    std::vector<int> keys;
    int16_t setupChanged;
    int fileFields;  // the list the matchup screen was given: the file's
  };
  // The file has two values on each line. Escaping at once runs no pass, so the field list stays
  // empty. A template that claims 3 fields counts as changed with no key typed, because the scan
  // finds 2.
  const Case cases[] = {
      // ESC puts the entry values back, so nothing differs.
      {"edits undone by ESC", 2, edits, 0, 0},
      {"edits accepted", 2, edits + acceptAndBack, 1, 2},
      {"accepted as loaded", 2, acceptAndBack, 0, 2},
      {"field count differs from the scan", 3, acceptAndBack, 1, 2},
  };
  for (const Case& c : cases) {
    open("a;b\r\nc;d\r\n");
    loadTemplate(';', 0, 0, 0, c.templateFields);
    EXPECT_EQ(run(c.keys + std::vector<int>{key::kEsc}), FlowResult::kEscaped) << c.name;
    EXPECT_EQ(st().templates.setupChanged, c.setupChanged) << c.name;
    EXPECT_EQ(st().setup.inputFieldList.count(), c.fileFields) << c.name;
  }

  open("a;b\r\nc;d\r\n");
  // The template's values are shown as they are: a character of 0 as an empty item, and header
  // record 2 as "2", without the layout guess taking their place.
  loadTemplate(';', 0, 0, 2, 2);
  runDry({});
  EXPECT_EQ(rowText(con(), 5, 27, 1), ";");
  EXPECT_EQ(rowText(con(), 7, 27, 1), "");
  EXPECT_EQ(rowText(con(), 8, 27, 1), "");
  EXPECT_EQ(rowText(con(), 9, 27, 8), "2");
}

TEST_F(DelimitedFlowTest, CommentLinesAreSkippedWithoutALogEntry) {
  open(
      "*comment\r\n"
      "\"*quoted\",x\r\n"
      "   *indented,y\r\n"
      "a,b,c\r\n"
      "\"*open,z\r\n"
      "d,*e\r\n");
  EXPECT_EQ(run(std::vector<int>{key::kCtrlEnter} + kAcceptMatchup), FlowResult::kAccepted);
  EXPECT_EQ(skippedLines(), (std::vector<int32_t>{1, 2, 3, 5}));
  EXPECT_EQ(st().setup.inputFieldCount, 3);
  // Only the comment line that cannot be split is logged, as a bad line.
  EXPECT_EQ(log(),
            "Unmatched delimiters in line: 5 - line follows:\n"
            "  \"*open,z\n"
            "  (Line ignored)\n");
}

TEST_F(DelimitedFlowTest, NoCommentIndicatorKeepsAsteriskLines) {
  open("*a,b\r\nc,d\r\n");
  EXPECT_EQ(run(std::vector<int>{key::kDown, key::kDown, key::kDel, key::kCtrlEnter} + kAcceptMatchup),
            FlowResult::kAccepted);
  // An emptied item is stored as 0, which no longer marks any line as a comment, so "*a,b" is
  // converted like the rest.
  EXPECT_EQ(st().setup.commentChar, 0);
  EXPECT_EQ(skippedLines(), std::vector<int32_t>{});
}

// A header record chosen again runs the pass again: the lines before the
// first one chosen take part again.
TEST_F(DelimitedFlowTest, FirstDataRecordFollowsTheHeaderRecord) {
  // The values carry their line number, so the field names tell which line was used as the header
  // record.
  open(testing::makeLines(8, [](int32_t n) { return "H" + std::to_string(n) + ",V" + std::to_string(n); }));
  const std::vector<int> toHeader = times(3, key::kDown);
  EXPECT_EQ(run(toHeader + std::vector<int>{'5', key::kCtrlEnter} + kLeaveMatchup + toHeader +
                std::vector<int>{'2', key::kCtrlEnter} + kAcceptMatchup),
            FlowResult::kAccepted);
  EXPECT_EQ(st().setup.headerRecord, 2);
  EXPECT_EQ(skippedLines(), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(fieldNames(), (std::vector<std::string>{"H2", "V2"}));
}

// Accepted again with another separator, the pass runs from scratch: its
// skip marks and field count follow, and the log holds only its own lines.
TEST_F(DelimitedFlowTest, ChangedDelimitersRunThePassAgain) {
  const char file[] =
      "1;\"two\r\n"
      "lines\";3\r\n"
      "*;x\r\n"
      "4;5;6\r\n";
  // The form starts from the defaults, not from a guess of the layout.
  auto openUnguessed = [&](const std::string& content) {
    open(content);
    // Set after opening, so that the form takes the guess as already made and shows the comma, the
    // double quote and the asterisk.
    st().layoutGuessed = true;
  };
  openUnguessed(file);
  runDry({key::kCtrlEnter});
  EXPECT_EQ(st().setup.inputFieldCount, 1);
  EXPECT_EQ(skippedLines(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(log(),
            "Unmatched delimiters in line: 1 - line follows:\n  1;\"two\n  (Line ignored)\n"
            "Unmatched delimiters in line: 2 - line follows:\n  lines\";3\n  (Line ignored)\n");

  // With ';' lines 1 and 2 are one record, of three values.
  openUnguessed(file);
  EXPECT_EQ(run(std::vector<int>{key::kCtrlEnter} + kLeaveMatchup + std::vector<int>{';', key::kCtrlEnter} +
                kAcceptMatchup),
            FlowResult::kAccepted);
  EXPECT_EQ(st().setup.separatorChar, ';');
  EXPECT_EQ(st().setup.inputFieldCount, 3);
  EXPECT_EQ(skippedLines(), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(fieldNames(), (std::vector<std::string>{"FIELD_1", "FIELD_2", "FIELD_3"}));
  // The two entries of the comma pass are gone, because the log is cut back before the pass runs
  // again.
  EXPECT_EQ(log(), "");

  // A line refused either way is logged once; unchanged values keep the pass.
  openUnguessed("\"open\r\na,b\r\n");
  EXPECT_EQ(
      run(std::vector<int>{key::kCtrlEnter} + kLeaveMatchup + std::vector<int>{key::kCtrlEnter} +
          kLeaveMatchup + times(2, key::kDown) + std::vector<int>{'#', key::kCtrlEnter} + kAcceptMatchup),
      FlowResult::kAccepted);
  EXPECT_EQ(st().setup.commentChar, '#');
  EXPECT_EQ(log(), "Unmatched delimiters in line: 1 - line follows:\n  \"open\n  (Line ignored)\n");
}

TEST_F(DelimitedFlowTest, HeaderThatCannotBeSplit) {
  // The first value opens at the quote before LAST and closes at the one before FIRST. The F that
  // follows stands where a separator should be, so the line cannot be split.
  const char file[] = "\"LAST,\"FIRST\"x\r\na,b\r\n";
  const std::vector<int> keys = times(3, key::kDown) + std::vector<int>{'1', key::kCtrlEnter};
  open(file);
  runDry(keys);
  // The box begins at column 11. The cells before it are blanks of one byte each, so the byte
  // offset of substr matches the column even though the frame characters take several bytes.
  EXPECT_EQ(rowText(con(), 12, 0, 80).substr(11),
            "\u2502 Header record parse error.  Press any key to continue. \u2502");
  EXPECT_EQ(con().tones(), std::vector<VirtualConsole::Tone>{kRefusedTone});

  open(file);
  EXPECT_EQ(run(keys + std::vector<int>{'x'} + kAcceptMatchup), FlowResult::kAccepted);
  EXPECT_EQ(fieldNames(), (std::vector<std::string>{"FIELD_1", "FIELD_2"}));
  EXPECT_EQ(skippedLines(), (std::vector<int32_t>{1}));
  EXPECT_EQ(log(),
            "Non-blank found where delimiter expected: 1 - line follows:\n"
            "  \"LAST,\"FIRST\"x\n"
            "  (Line ignored)\n");
}

TEST_F(DelimitedFlowTest, NothingToSplitShowsTheFormAgainAndScansOnce) {
  open("\"a\r\n\"b\r\n");
  runDry({key::kCtrlEnter});
  EXPECT_EQ(rowText(con(), 4, 0, 80), "   Delimited File Parameters:");
  EXPECT_EQ(con().cursorRow(), 5);

  // The second acceptance goes on with no fields and no further log entries,
  // to a matchup screen that has nothing to match.
  open("\"a\r\n\"b\r\n");
  // The first two acceptances are on the form, the third on the matchup screen, which refuses it
  // because there is no field to match.
  runDry({key::kCtrlEnter, key::kCtrlEnter, key::kCtrlEnter});
  EXPECT_EQ(status(), "No field is matched");
  EXPECT_EQ(st().setup.inputFieldCount, 0);
  std::string entries = log();
  // Each refused line takes three lines in the log, so two refused lines make 6. A second scan
  // that added its entries would make 12.
  EXPECT_EQ(std::count(entries.begin(), entries.end(), '\n'), 6);
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

using testing::placeRow;

// A notes line, a quoted notice and a blank line before the header.
const char kNetworkExport[] =
    "Notes:\r\n"
    "\"When exporting your connection data, you may notice that some of the email addresses are "
    "missing.\"\r\n"
    "\r\n"
    "First Name,Last Name,URL,Email Address,Company,Position,Connected On\r\n"
    "Ann,Lee,https://example.com/in/ann,,Acme,Chemist,02 Jan 2024\r\n"
    "Bob,Ray,https://example.com/in/bob,bob@example.com,Brill,Buyer,03 Feb 2024\r\n";

// A new setup's form opens with the layout its file's first lines show.
TEST_F(DelimitedFlowTest, NewSetupOpensWithTheGuessedLayout) {
  struct Case {
    const char* what;
    std::string file;
    const char* status;
    const char* separator;  // as the form shows them
    const char* surround;
    const char* header;
  };
  const Case cases[] = {
      {"spreadsheet with semicolons",
       "\"Title\";\"First Name\";\"Zip\"\r\n\"Mr.\";\"Smith, John\";\"89501\"\r\n",
       "Guessed from the file: separator ';', surround '\"', header record 1", ";", "\"", "1"},
      {"tabs", "Name\tPhone\nAnn\t555-0100\n",
       "Guessed from the file: separator TAB, surround none, header record 1", "\u2192", "", "1"},
      {"one column", "Ann\nBob\n", "Guessed from the file: separator ',', surround none, no header record",
       ",", "", ""},
      {"a professional network's export", kNetworkExport,
       "Guessed from the file: separator ',', surround '\"', header record 4", ",", "\"", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.file);
    runDry({});
    // The rows start at screen row 2, where the status is shown. The comment indicator is '*' in
    // each case and is not part of the guess's message.
    const std::vector<std::string> rows = {
        placeRow({{2, c.status}}),
        placeRow({}),
        placeRow({{3, "Delimited File Parameters:"}}),
        placeRow({{6, "Separator character"}, {27, c.separator}}),
        placeRow({{36, "(\u2192 denotes TAB-delimited)"}}),
        placeRow({{6, "Surround character"}, {27, c.surround}}),
        placeRow({{6, "Comment Indicator"}, {27, "*"}}),
        placeRow({{6, "Header Record"}, {27, c.header}, {36, "Record number of header record,"}}),
    };
    EXPECT_GRID(con(), 2, 0, rows);
  }
}

// Through the screens: the header found on line 4 names the fields, F7
// matches them and, pressed again, puts the columns with no home in COMMENT.
TEST_F(DelimitedFlowTest, AnExportsHeaderOnLine4ThroughTheScreens) {
  open(kNetworkExport);
  runDry({key::kCtrlEnter, key::kF7});
  // The export has seven columns: four find a target by their name, and the other three are
  // offered to the COMMENT targets.
  EXPECT_EQ(status(), "4 matched; F7 again: 3 more to COMMENT 1-3");

  open(kNetworkExport);
  // The form as guessed, F7 twice, accept; no template saved.
  EXPECT_EQ(run({key::kCtrlEnter, key::kF7, key::kF7, key::kCtrlEnter, key::kEsc}), FlowResult::kAccepted);
  EXPECT_EQ(st().setup.headerRecord, 4);
  EXPECT_EQ(skippedLines(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(fieldNames(), (std::vector<std::string>{"First Name", "Last Name", "URL", "Email Address",
                                                    "Company", "Position", "Connected On"}));
  std::vector<std::string> matches;
  // A field number of 0 means that the target has no match, so only matched targets are listed, in
  // the order of the targets and not of the columns. URL, Email Address and Connected On, fields
  // 3, 4 and 7, are the ones left for COMMENT 1 to 3.
  for (const FieldMatchup& m : st().setup.matchupList)
    if (m.inputFieldNumber)
      matches.push_back(std::string(m.targetName) + "=" + std::to_string(m.inputFieldNumber));
  EXPECT_EQ(matches, (std::vector<std::string>{"LAST NAME=2", "FIRST NAME=1", "TITLE=6", "COMPANY=5",
                                               "COMMENT 1=3", "COMMENT 2=4", "COMMENT 3=7"}));
  EXPECT_EQ(log(), "") << "the preamble is passed over, not refused";
}

TEST_F(DelimitedFlowTest, GuessedValuesAreTheSetupsWhenAccepted) {
  open("First Name;Last Name;Zip\r\nAnn;Lee;89501\r\nBob;Ray;89801\r\n");
  EXPECT_EQ(run(std::vector<int>{key::kCtrlEnter} + kAcceptMatchup), FlowResult::kAccepted);
  EXPECT_EQ(st().setup.separatorChar, ';');
  // The file has no surround characters, and the guessed "none" is stored as 0 in place of the
  // default double quote.
  EXPECT_EQ(st().setup.surroundChar, 0);
  EXPECT_EQ(st().setup.headerRecord, 1);
  EXPECT_EQ(fieldNames(), (std::vector<std::string>{"First Name", "Last Name", "Zip"}));
  EXPECT_EQ(log(), "");
}

// The guess is made once, for a new setup only; the first key clears its status.
TEST_F(DelimitedFlowTest, GuessedOnceAndNeverOverATemplate) {
  const char kSemicolons[] = "First Name;Zip\r\nAnn;89501\r\n";
  open(kSemicolons);
  // The template names the comma although the file uses semicolons, so a guess made over the
  // template would show in the separator.
  loadTemplate(',', '"', '*', 0, 2);
  runDry({});
  EXPECT_EQ(status(), "");
  EXPECT_EQ(rowText(con(), 5, 27, 1), ",");
  EXPECT_EQ(rowText(con(), 9, 27, 8), "");
  // With a template the guess is not merely hidden: it is not marked as made at all.
  EXPECT_FALSE(st().layoutGuessed);

  open(kSemicolons);
  runDry({key::kDown});
  EXPECT_EQ(status(), "") << "the first key clears it";
  EXPECT_EQ(rowText(con(), 5, 27, 1), ";");
  // Shown again in the same run: the defaults, as before.
  runDry({});
  EXPECT_EQ(status(), "");
  // The file was not opened again, so the guess still counts as made. Its values had not been
  // accepted in the first run and were not kept, so the comma and an empty header record are back.
  EXPECT_EQ(rowText(con(), 5, 27, 1), ",");
  EXPECT_EQ(rowText(con(), 9, 27, 8), "");
}

}  // namespace
}  // namespace ac
