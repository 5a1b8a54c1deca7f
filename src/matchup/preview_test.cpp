// The preview window (F6) and the suggested matches (F7) of the matchup
// screen, driven by keys on the virtual console.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/fields/columnar_cut.h"
#include "engine/fields/delimited_pass.h"
#include "engine/fields/input_fields.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "engine/run/parameters.h"
#include "matchup/matchup.h"
#include "state/program_state.h"
#include "state/run_stop.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

using testing::Grid;
using testing::InputFixture;
using testing::kMenuTone;
using testing::matchTo;
using testing::region;
using testing::ShotConsole;

// These repeat the window's place and size in preview.cpp, which keeps its own in an unnamed
// namespace. If one side changes, the other must follow, or the tests cut the wrong part of the
// screen.
constexpr int kTop = 3, kLeft = 22, kHeight = 22, kWidth = 58;

// One window row: the name in 19 places, then the value.
std::string row(const std::string& name = "", const std::string& value = "") {
  std::string text = name;
  // The padding counts bytes, which is right because the target names used here are plain ASCII.
  // With no name the row stays blank, and window() uses that as filler.
  if (!name.empty()) text.resize(19, ' ');
  text += value;
  // The inner width is 54: the window's 58 less a border and a blank on each side. Glyphs are
  // counted, not bytes, so that an accented letter takes one place. The text may have at most 54
  // of them, since a negative count would turn into a huge size; a 19-place name leaves 35 for the
  // value.
  text += std::string(static_cast<size_t>(54 - testing::glyphCount(text)), ' ');
  return "│ " + text + " │";
}

// Builds the whole expected window, 22 rows: the top border, the title, the given rows, blank rows
// up to 21, then the bottom border. A value left behind by an earlier line therefore fails the
// comparison too. At most 19 rows fit between title and bottom.
Grid window(const std::string& title, const std::vector<std::string>& rows) {
  std::string rule;
  for (int i = 0; i < kWidth - 2; ++i) rule += "─";
  std::string keys = "Up/Dn line  ^PgUp/^PgDn first/last  ESC close";
  std::string bottom = "└─" + keys;
  // The two corners and the one dash before the keys take 3 places, and the key text takes 45, so
  // 10 dashes fill the border to 58.
  for (int i = 0; i < kWidth - 3 - static_cast<int>(keys.size()); ++i) bottom += "─";
  Grid g{"┌" + rule + "┐", title};
  for (const std::string& r : rows) g.push_back(r);
  while (g.size() < static_cast<size_t>(kHeight - 1)) g.push_back(row());
  g.push_back(bottom + "┘");
  return g;
}

// The right text ends at the window's inner edge: "No record for this line" has 23 characters, so
// the left part is padded to 31. Both sizes are in bytes, so both texts must be ASCII.
std::string titleRow(const std::string& left, const std::string& right = "") {
  std::string text = left;
  text.resize(54 - right.size(), ' ');
  return "│ " + text + right + " │";
}

class PreviewTest : public ::testing::Test {
 protected:
  // Must come first in a test, since st() and con() reach into the fixture made here. A failed
  // ASSERT leaves only this helper, not the test that called it.
  void open(const std::string& content) {
    fx = std::make_unique<InputFixture>(content, InputFixture::kScanned, std::make_unique<ShotConsole>());
    ASSERT_EQ(fx->scanStatus, 0);
    const std::string examples = std::string(ASCIICONV_SOURCE_DIR) + "/examples/";
    RunFiles& f = st().files;
    // The preview hands the run's name tables to the parsers, so the three tables are filled from
    // the examples before a name such as "Mr. John A. Smith Jr." is split.
    ASSERT_EQ(loadNameTable(stderr, "SEPARAT.TBL", examples + "SEPARAT.TBL", f.separators, "x"), 1);
    ASSERT_EQ(loadNameTable(stderr, "SUFFIXES.TBL", examples + "SUFFIXES.TBL", f.suffixes, "x"), 1);
    ASSERT_EQ(loadNameTable(stderr, "SALUTAT.TBL", examples + "SALUTAT.TBL", f.salutations, "x"), 1);
  }
  // The downcast holds because open() gives the fixture a ShotConsole and nothing else.
  ShotConsole& con() { return static_cast<ShotConsole&>(fx->con); }
  ProgramState& st() { return fx->st; }

  // Brings the state to where the matchup screen can start on a delimited file. The order matters:
  // the pass over the lines yields the field count, the input field list is built from that count,
  // and the fresh matchups come last, ready for matchTo().
  void delimited() {
    ConversionSetup& s = st().setup;
    s.fileKind = FileKind::kDelimited;
    s.separatorChar = ',';
    s.surroundChar = '"';
    s.commentChar = '*';
    s.headerRecord = 1;
    FILE* log = std::tmpfile();
    checkHeaderLine(st().files.lineIndex, 1, ',', '"');
    uint16_t count = 0;
    QuietProgress quiet;
    NeverCancelled goOn;
    ASSERT_TRUE(delimitedPass(st().files.lineIndex, log, ',', '"', '*', count, quiet, goOn).ok());
    std::fclose(log);
    buildInputFieldList(st().files.lineIndex, st().files.logStream, s, 1, 1, count);
    buildFreshMatchups(s.matchupList);
    // Kept on entry as a template's lists are.
    st().templates.templateLoaded = 1;
  }

  // Runs the screen over `keys` then ESC twice; shot i is the screen as it
  // waited for key i.
  void run(std::vector<int> keys) {
    // These two are for the matchup screen itself. A test that leaves the preview open must put
    // its own closing key in `keys`, or the first ESC here is spent on the preview.
    keys.push_back(key::kEsc);
    keys.push_back(key::kEsc);
    // All keys are queued beforehand because matchupScreen() returns only when the user leaves it.
    for (int k : keys) con().pushKey(k);
    EXPECT_EQ(matchupScreen(st()), FlowResult::kEscaped);
  }
  // Defaults to the preview's own rectangle. Shot 0 is the screen before any key took effect, so
  // the result of key i is in shot i + 1. A shot that was never taken throws from at().
  Grid text(size_t shot, int top = kTop, int left = kLeft, int height = kHeight, int width = kWidth) {
    return region(con().shots.at(shot), top, left, height, width);
  }
  int menuTones() {
    int n = 0;
    for (const auto& t : con().tones()) n += t == kMenuTone;
    return n;
  }

  std::unique_ptr<InputFixture> fx;
};

// Six lines, one for each case: header, comment, a full record, a quote left open (refused), a
// record with an overlong note, and a record whose fields are all empty. The tests name these line
// numbers, so a line added in between shifts their expected titles.
const char kDelimited[] =
    "NAME,CITY,PHONE,BORN,NOTE\r\n"
    "*a comment line\r\n"
    "\"Mr. John A. Smith Jr.\",\"Springfield, IL 62704\",\"(217) 555-0142\",03/14/1962,short\r\n"
    "\"never closed,x\r\n"
    "Jane Roe,Austin TX 78701,512-555-0100,12/31/1999,a note that runs well past the window's right edge\r\n"
    ",,,,\r\n";

// Each call gives an input field, the target numbers it fills and, where the field is to be
// parsed, a format. Field 2 with {9, 11, 12}, for example, fills CITY, STATE and ZIP.
void matchDelimited(ConversionSetup& s) {
  matchTo(s, 1, {1, 2, 3, 4, 5}, format::kFirstMiddleLast);
  matchTo(s, 2, {9, 11, 12}, format::kCityStZip);
  matchTo(s, 3, {21, 22}, format::kPhoneAny);
  matchTo(s, 4, {27}, format::kDateMDY);
  matchTo(s, 5, {29});
}

TEST_F(PreviewTest, DelimitedLineWithEveryParser) {
  open(kDelimited);
  delimited();
  matchDelimited(st().setup);
  run({key::kF6, key::kDown, key::kDown, key::kEsc});
  // Values appear as the import record holds them, not as typed: "(217) 555-0142" becomes 217 and
  // 5550142, and 03/14/1962 becomes 19620314.
  EXPECT_EQ(text(1), window(titleRow("Line 3 of 6"), {
                                                         row("LAST NAME", "Smith"),
                                                         row("MIDDLE NAME", "A."),
                                                         row("FIRST NAME", "John"),
                                                         row("SALUTATION", "Mr."),
                                                         row("NAME SUFFIX", "Jr."),
                                                         row("CITY", "Springfield"),
                                                         row("STATE", "IL"),
                                                         row("ZIP", "62704"),
                                                         row("AREA CODE", "217"),
                                                         row("PHONE", "5550142"),
                                                         row("DATE OF BIRTH", "19620314"),
                                                         row("COMMENT 1", "short"),
                                                     }));
  // Down past the refused line 4; the long note is cut with ».
  EXPECT_EQ(text(3),
            window(titleRow("Line 5 of 6"), {
                                                row("LAST NAME", "Roe"),
                                                row("MIDDLE NAME"),
                                                row("FIRST NAME", "Jane"),
                                                row("SALUTATION"),
                                                row("NAME SUFFIX"),
                                                row("CITY", "Austin"),
                                                row("STATE", "TX"),
                                                row("ZIP", "78701"),
                                                row("AREA CODE", "512"),
                                                row("PHONE", "5550100"),
                                                row("DATE OF BIRTH", "19991231"),
                                                row("COMMENT 1", "a note that runs well past the win»"),
                                            }));
  // The left column stays in view.
  EXPECT_EQ(text(1, 5, 0, 3, 22),
            (Grid{"√ LAST NAME           ", "√ MIDDLE NAME         ", "√ FIRST NAME          "}));
}

TEST_F(PreviewTest, LineKeysSkipWhatTheConversionSkips) {
  open(kDelimited);
  delimited();
  matchDelimited(st().setup);
  // The last F6 closes the window, as ESC would, and so leaves no shot to check in the title list.
  run({key::kF6, key::kDown, key::kDown, key::kDown, key::kDown, key::kCtrlPgUp, key::kUp, key::kCtrlPgDn,
       key::kF6});
  const std::vector<std::pair<size_t, std::string>> titles = {
      {1, titleRow("Line 3 of 6")},
      {2, titleRow("Line 4 of 6")},  // refused: its reason stands in place of a record
      {3, titleRow("Line 5 of 6")},
      {4, titleRow("Line 6 of 6", "No record for this line")},
      {5, titleRow("Line 6 of 6", "No record for this line")},  // Down on the last line beeps
      {6, titleRow("Line 3 of 6")},                             // Ctrl+PgUp
      {7, titleRow("Line 3 of 6")},                             // Up on the first line beeps
      {8, titleRow("Line 6 of 6", "No record for this line")},  // Ctrl+PgDn
  };
  for (const auto& [shot, title] : titles)
    EXPECT_EQ(text(shot, kTop + 1, kLeft, 1, kWidth), Grid{title}) << shot;
  EXPECT_EQ(menuTones(), 3);  // two line keys without a line, ESC's prompt
}

// A record across lines is shown whole under its first line's number; the
// lines it takes in are passed over.
TEST_F(PreviewTest, ARecordAcrossLinesUnderItsFirstLine) {
  open(
      "NAME,CITY,NOTE\r\n"
      "\"Ann Lee\",\"Reno, NV 89501\",\"call\r\n"
      "after 5\"\r\n"
      "Bob Ray,Elko NV 89801,x\r\n");
  delimited();
  // Only LAST NAME and FIRST NAME are matched, so the window has no rows for the middle name,
  // salutation or suffix; a matched target without a value would still get its row.
  matchTo(st().setup, 1, {1, 3}, format::kFirstMiddleLast);
  matchTo(st().setup, 2, {9, 11, 12}, format::kCityStZip);
  matchTo(st().setup, 3, {29});
  run({key::kF6, key::kDown, key::kUp, key::kEsc});
  // The line break inside the quotes comes out as one blank: "call" and "after 5" give "call after
  // 5".
  EXPECT_EQ(text(1), window(titleRow("Line 2 of 4"), {
                                                         row("LAST NAME", "Lee"),
                                                         row("FIRST NAME", "Ann"),
                                                         row("CITY", "Reno"),
                                                         row("STATE", "NV"),
                                                         row("ZIP", "89501"),
                                                         row("COMMENT 1", "call after 5"),
                                                     }));
  EXPECT_EQ(text(2, kTop + 1, kLeft, 1, kWidth), Grid{titleRow("Line 4 of 4")});
  EXPECT_EQ(text(3, kTop + 1, kLeft, 1, kWidth), Grid{titleRow("Line 2 of 4")});
}

// A UTF-8 file's values are shown as its characters, and a long one is cut
// by characters, not bytes.
TEST_F(PreviewTest, Utf8ValuesShowTheirCharacters) {
  // 40 characters in 80 bytes, over the 35 places of the value by either count; only the place of
  // the cut tells the two counts apart.
  std::string accents;
  for (int i = 0; i < 40; ++i) accents += "\xC3\xA9";  // é
  // A hex escape in a literal takes in every hex digit that follows it, so a letter from a to f
  // straight after one would need the literal split there.
  open("NAME,NOTE\r\n\"Jos\xC3\xA9 M\xC3\xBCller\",Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale\r\nAnn Lee," +
       accents + "\r\n");
  // Checked first because the window counts and draws values by this character set; were it
  // another one, the rows below would fail for a reason that is hard to see.
  ASSERT_EQ(st().files.lineIndex.charset, Charset::kUtf8);
  delimited();
  matchTo(st().setup, 1, {1, 3}, format::kFirstMiddleLast);
  matchTo(st().setup, 2, {29});
  run({key::kF6, key::kDown, key::kEsc});
  EXPECT_EQ(text(1), window(titleRow("Line 2 of 3"),
                            {
                                row("LAST NAME", "M\xC3\xBCller"),
                                row("FIRST NAME", "Jos\xC3\xA9"),
                                row("COMMENT 1", "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale"),
                            }));
  std::string cut;
  // 34 characters, as the last of the 35 places goes to the cut mark.
  for (int i = 0; i < 34; ++i) cut += "\xC3\xA9";
  // COMMENT 1 is the third row of the list, which begins two rows below kTop. The mark is written
  // to the screen as a code page 437 byte but is compared here as UTF-8.
  EXPECT_EQ(text(2, kTop + 4, kLeft, 1, kWidth), Grid{row("COMMENT 1", cut + "\xC2\xBB")});
}

// The preview reads lines as the conversion does: a file changed since the
// scan ends the run with 8, as browse does, rather than showing stale values.
TEST_F(PreviewTest, ChangedFileEndsTheRun) {
  // Past the line index's window, so that lines are read from the file again.
  std::string content = kDelimited;
  // Makes 306 lines in all, so the last one lies far beyond the point where the file is cut.
  for (int n = 0; n < 300; ++n) content += "Ann Lee,\"Reno, NV 89501\",775-555-0100,1/2/1990,more\r\n";
  open(content);
  delimited();
  matchDelimited(st().setup);
  // Cut in the middle; the stream may still hold the first lines in its buffer.
  std::filesystem::resize_file(fx->inputFile, content.size() / 2);
  // The keys are pushed directly, not through run(), which expects the screen to end by ESC; here
  // an exception ends it. Ctrl+PgDn asks for the last line, whose bytes are gone, in case F6 alone
  // was still served from the buffer.
  con().pushKey(key::kF6);
  con().pushKey(key::kCtrlPgDn);
  try {
    matchupScreen(st());
    ADD_FAILURE() << "the run goes on";
  } catch (const RunStopped& stop) {
    EXPECT_EQ(exitCode(stop.outcome), 8);
  }
  EXPECT_EQ(st().exitReason, "Input file has changed");
}

TEST_F(PreviewTest, ClosingRestoresTheScreen) {
  open(kDelimited);
  delimited();
  matchDelimited(st().setup);
  con().setCursorPos(7, 9);
  // Closes the window once by F6 after moving to another line, and once by ESC straight after
  // opening, so both ways out are compared with the same earlier screen.
  run({key::kDown, key::kF6, key::kDown, key::kF6, key::kF6, key::kEsc});
  // Shot 1 before F6; 4 after F6 closed it; 6 after ESC closed it.
  for (size_t after : {size_t{4}, size_t{6}}) {
    EXPECT_EQ(con().shots.at(after), con().shots.at(1)) << after;
    EXPECT_EQ(con().attrs.at(after), con().attrs.at(1)) << after;
    EXPECT_EQ(con().cursors.at(after), con().cursors.at(1)) << after;
    // The preview hides the cursor while it is open, so its shape has to come back as well as its
    // position.
    EXPECT_EQ(con().shapes.at(after).attr, con().shapes.at(1).attr) << after;
  }
}

TEST_F(PreviewTest, ColumnarLinePagesThroughManyTargets) {
  const int widths[] = {22, 20, 14, 14, 14, 10, 12, 4, 14, 2, 8};
  // A columnar line padded into its columns.
  auto line = [&](std::initializer_list<const char*> vs) {
    std::string out;
    size_t i = 0;
    for (const char* v : vs) {
      std::string cell = v;
      // Pads a short cell but would also cut a long one, so each text must fit its width, and a
      // line may have at most the 11 cells that `widths` covers.
      cell.resize(static_cast<size_t>(widths[i++]), ' ');
      out += cell;
    }
    return out + "\r\n";
  };
  open(line({"NAME", "CITY", "PHONE", "WORK", "FAX", "BORN", "CO", "CTRY", "ADDR", "G", "NOTE"}) +
       "* comment, not converted\r\n" +
       line({"Dr. Alan Brooks PhD", "Portland ME 04101", "207.555.0110", "(207)5550111", "2075550112",
             "1971/07/30", "Brooks Inc", "USA", "77 Harbor Road", "M", "none"}));
  ConversionSetup& s = st().setup;
  s.fileKind = FileKind::kColumnar;
  s.commentChar = '*';
  s.headerRecord = 1;
  int first = 1;
  for (int w : widths) {
    ColumnDef c;
    // Columns count from 1 and include both ends: widths 22 and 20 give 1 to 22 and 23 to 42.
    c.first = static_cast<int16_t>(first);
    c.last = static_cast<int16_t>(first + w - 1);
    insertColumn(c, s.columnList);
    first += w;
  }
  // The 11 is the number of columns inserted above and must change along with `widths`.
  buildInputFieldList(st().files.lineIndex, st().files.logStream, s, 1, 1, 11);
  buildFreshMatchups(s.matchupList);
  st().templates.templateLoaded = 1;
  // Together these matches fill 20 targets, one more than the 19 rows of the list, which is what
  // makes paging possible.
  matchTo(s, 1, {1, 2, 3, 4, 5}, format::kFirstMiddleLast);
  matchTo(s, 2, {9, 11, 12}, format::kCityStZip);
  matchTo(s, 3, {21, 22}, format::kPhoneAny);
  matchTo(s, 4, {23, 24}, format::kPhoneAny);
  matchTo(s, 5, {25, 26}, format::kPhoneAny);
  matchTo(s, 6, {27}, format::kDateYMD);
  matchTo(s, 7, {19});
  matchTo(s, 8, {18});
  matchTo(s, 9, {6});
  matchTo(s, 10, {28});
  matchTo(s, 11, {43});
  run({key::kF6, key::kPgDn, key::kPgDn, key::kPgUp, key::kDown, key::kEsc});
  // The rows follow the order of the targets, not of the columns: ADDR is the ninth column, yet
  // ADDRESS 1 is the sixth row.
  const std::vector<std::string> all = {
      row("LAST NAME", "Brooks"),  row("MIDDLE NAME"),           row("FIRST NAME", "Alan"),
      row("SALUTATION", "Dr."),    row("NAME SUFFIX", "PhD"),    row("ADDRESS 1", "77 Harbor Road"),
      row("CITY", "Portland"),     row("STATE", "ME"),           row("ZIP", "04101"),
      row("COUNTRY", "USA"),       row("COMPANY", "Brooks Inc"), row("AREA CODE", "207"),
      row("PHONE", "5550110"),     row("WORK AREA CODE", "207"), row("WORK PHONE", "5550111"),
      row("FAX AREA CODE", "207"), row("FAX PHONE", "5550112"),  row("DATE OF BIRTH", "19710730"),
      row("GENDER", "M"),          row("COMMENT 15", "none"),
  };
  // Shows the first 19 of the 20 rows; COMMENT 15 is left for the next page.
  EXPECT_EQ(text(1), window(titleRow("Line 3 of 3"), {all.begin(), all.end() - 1}));
  // PgDn shows the rest, the window kept full; a second PgDn has nothing more and beeps.
  EXPECT_EQ(text(2), window(titleRow("Line 3 of 3"), {all.begin() + 1, all.end()}));
  // A page that cannot move leaves the list where it was, and PgUp then brings back the first
  // view.
  EXPECT_EQ(text(3), text(2));
  EXPECT_EQ(text(4), text(1));
  EXPECT_EQ(menuTones(), 3);  // the second PgDn, Down on the only data line, ESC's prompt
}

TEST_F(PreviewTest, FileWithoutDataLinesSaysSo) {
  // A columnar file whose only line after the header is a comment.
  open("NAME      CITY\r\n*only a comment\r\n");
  ConversionSetup& s = st().setup;
  s.fileKind = FileKind::kColumnar;
  s.commentChar = '*';
  s.headerRecord = 1;
  ColumnDef c;
  c.first = 1;
  c.last = 10;
  insertColumn(c, s.columnList);
  buildInputFieldList(st().files.lineIndex, st().files.logStream, s, 1, 1, 1);
  buildFreshMatchups(s.matchupList);
  st().templates.templateLoaded = 1;
  matchTo(s, 1, {6});
  // With no line to show, the preview beeps and returns before it opens its box.
  run({key::kF6});
  // Reads the console as it stands after the run, while the next check reads the shot taken right
  // after F6.
  EXPECT_EQ(testing::rowText(con(), 2, 19), "");  // cleared again after the next key
  EXPECT_EQ(testing::region(con().shots.at(1), 2, 19, 1, 23), (Grid{"No data line to preview"}));
  // The message stands on row 2, above this rectangle, so the area of the window must be exactly
  // as it was before F6.
  EXPECT_EQ(text(1), text(0));
}

}  // namespace
}  // namespace ac
