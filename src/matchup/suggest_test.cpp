// Suggested matches (F7 on the matchup screen) from the header's field names.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/progress.h"
#include "engine/fields/delimited_pass.h"
#include "engine/fields/header_match.h"
#include "engine/fields/input_fields.h"
#include "engine/fields/match_rules.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "engine/run/parameters.h"
#include "matchup/matchup.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

using testing::Grid;
using testing::kMenuTone;
using testing::region;
using testing::ShotConsole;

class SuggestTest : public ::testing::Test {
 protected:
  SuggestTest() : st(con) {
    st.screen.setup();
    st.setup.headerRecord = 1;
    // Lists kept on entry, as a template's are, so a test can match beforehand.
    st.templates.templateLoaded = 1;
    buildMatchupList(st);
  }

  void header(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      InputField f;
      std::strncpy(f.name, name, kFieldNameMax);
      f.number = static_cast<int16_t>(st.setup.inputFieldList.count() + 1);
      st.setup.inputFieldList.append(f);
    }
  }
  // The user's own match of field `f` to target `t`, made before F7.
  void userMatch(int f, int t) {
    st.setup.matchupList.itemAt(t)->inputFieldNumber = static_cast<int16_t>(f);
    InputField* field = st.setup.inputFieldList.itemAt(f);
    field->matchCount = 1;
    field->kind = st.setup.matchupList.itemAt(t)->kind;
  }

  // F7, then `keys` (popup answers), then the screen is left with ESC twice.
  void run(std::vector<int> keys) {
    con.pushKey(key::kF7);
    for (int k : keys) con.pushKey(k);
    afterF7 = keys.size() + 1;
    con.pushKeys({key::kEsc, key::kEsc});
    EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  }

  std::string status(size_t shot) { return region(con.shots.at(shot), 2, 19, 1, 40).front(); }
  std::string statusAfter() { return status(afterF7); }
  // The field feeding each target, by target number.
  int fieldOf(int t) { return st.setup.matchupList.itemAt(t)->inputFieldNumber; }
  const InputField& field(int n) { return *st.setup.inputFieldList.itemAt(n); }
  int menuTones() {
    int n = 0;
    for (const auto& t : con.tones()) n += t == kMenuTone;
    return n;
  }
  std::vector<int> matchedTargets() {
    std::vector<int> out;
    for (const FieldMatchup& m : st.setup.matchupList)
      if (m.inputFieldNumber) out.push_back(m.targetNumber);
    return out;
  }

  ShotConsole con;
  ProgramState st;
  size_t afterF7 = 1;
};

std::string padded(const std::string& s) { return s + std::string(40 - s.size(), ' '); }

TEST_F(SuggestTest, ExactNamesWithCaseAndPunctuationIgnored) {
  header({"First_Name", "last-name", "CITY", "Zip", "Phone", "WORK  PHONE", "Date.of.Birth", "Shoe size"});
  run({key::kDown, key::kEnter});  // the date popup: YYyy/MM/DD
  EXPECT_EQ(statusAfter(), padded("7 fields matched from the header"));
  EXPECT_EQ(matchedTargets(), (std::vector<int>{1, 3, 9, 12, 21, 22, 23, 24, 27}));
  EXPECT_EQ(fieldOf(3), 1);
  EXPECT_EQ(fieldOf(1), 2);
  EXPECT_EQ(fieldOf(21), 5);  // PHONE pulls AREA CODE along
  EXPECT_EQ(fieldOf(23), 6);
  EXPECT_EQ(field(5).matchCount, 2);
  EXPECT_EQ(field(5).formatChosen, 1);
  EXPECT_EQ(field(5).formatCode, format::kPhoneAny);
  EXPECT_EQ(field(3).formatChosen, 0);  // CITY alone is copied
  EXPECT_EQ(field(7).formatCode, format::kDateYMD);
  EXPECT_EQ(field(7).kind, FieldKind::kDate);
  EXPECT_EQ(field(8).matchCount, 0);
  EXPECT_EQ(st.templates.setupChanged, 1);
  // The marks are drawn at once.
  EXPECT_EQ(region(con.shots.at(afterF7), 5, 0, 3, 2), (Grid{"√ ", "  ", "√ "}));
  // The date popup says whose format it asks.
  EXPECT_EQ(status(1), padded("The format of Date.of.Birth"));
}

TEST_F(SuggestTest, Synonyms) {
  header({"FNAME", "Surname", "Postal Code", "TEL", "Notes", "Remarks", "SEX", "Employer", "Street"});
  run({});
  EXPECT_EQ(statusAfter(), padded("9 fields matched from the header"));
  EXPECT_EQ(fieldOf(3), 1);
  EXPECT_EQ(fieldOf(1), 2);
  EXPECT_EQ(fieldOf(12), 3);
  EXPECT_EQ(fieldOf(21), 4);
  EXPECT_EQ(fieldOf(22), 4);
  EXPECT_EQ(fieldOf(29), 5);  // the first free COMMENT, then the next
  EXPECT_EQ(fieldOf(30), 6);
  EXPECT_EQ(fieldOf(28), 7);
  EXPECT_EQ(fieldOf(19), 8);
  EXPECT_EQ(fieldOf(6), 9);
}

TEST_F(SuggestTest, CompoundFieldsAskTheirFormatAndEscDropsOnlyThatField) {
  header({"Full Name", "CITY STATE ZIP", "Company"});
  // Name popup: Last First Middle; city/state popup: ESC.
  run({key::kDown, key::kDown, key::kDown, key::kEnter, key::kEsc});
  EXPECT_EQ(status(1), padded("The format of Full Name"));
  EXPECT_EQ(status(5), padded("The format of CITY STATE ZIP"));
  EXPECT_EQ(statusAfter(), padded("2 fields matched from the header"));
  EXPECT_EQ(matchedTargets(), (std::vector<int>{1, 2, 3, 4, 5, 19}));
  EXPECT_EQ(field(1).matchCount, 5);
  EXPECT_EQ(field(1).formatChosen, 1);
  EXPECT_EQ(field(1).formatCode, format::kLastFirstMiddle);
  EXPECT_EQ(field(1).kind, FieldKind::kName);
  EXPECT_EQ(field(2).matchCount, 0);
  EXPECT_EQ(field(2).formatChosen, 0);
  EXPECT_EQ(field(2).kind, FieldKind::kNonParsed);
}

TEST_F(SuggestTest, EarlierMatchesAndRulesComeFirst) {
  header({"PHONE", "TELEPHONE", "AREA CODE", "First Name", "Name"});
  userMatch(4, 29);    // the user put First Name into COMMENT 1
  run({key::kEnter});  // the name popup for Name
  // AREA CODE keeps its own field; TELEPHONE finds both phone targets taken;
  // Name takes the name targets that are left.
  EXPECT_EQ(statusAfter(), padded("3 fields matched from the header"));
  EXPECT_EQ(fieldOf(22), 1);
  EXPECT_EQ(fieldOf(21), 3);
  EXPECT_EQ(field(1).matchCount, 1);
  EXPECT_EQ(field(2).matchCount, 0);
  EXPECT_EQ(fieldOf(29), 4);
  EXPECT_EQ(field(4).matchCount, 1);
  for (int t : {1, 2, 3, 4, 5}) EXPECT_EQ(fieldOf(t), 5) << t;
}

TEST_F(SuggestTest, OneField) {
  header({"Sex", "Shoe size"});
  run({});
  EXPECT_EQ(statusAfter(), padded("1 field matched from the header"));
  EXPECT_EQ(fieldOf(28), 1);
}

TEST_F(SuggestTest, NothingToMatchBeeps) {
  header({"Shoe size", "Colour"});
  userMatch(2, 6);
  con.pushKey(key::kF7);
  con.pushKeys({key::kEsc, key::kEsc});
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  EXPECT_EQ(status(1), padded("No header name matches a field"));
  EXPECT_EQ(menuTones(), 2);  // F7 and ESC's prompt
  EXPECT_EQ(st.templates.setupChanged, 0);
  EXPECT_EQ(matchedTargets(), (std::vector<int>{6}));
}

TEST_F(SuggestTest, NeedsAHeaderRecord) {
  header({"FIRST NAME"});
  st.setup.headerRecord = 0;
  con.pushKey(key::kF7);
  con.pushKey('x');
  con.pushKeys({key::kEsc, key::kEsc});
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  EXPECT_EQ(status(1), padded("F7 needs a header record"));
  // Gone again after the next key.
  EXPECT_EQ(status(2), padded(""));
  EXPECT_EQ(menuTones(), 3);  // F7, x, ESC's prompt
  EXPECT_TRUE(matchedTargets().empty());
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

// The README's table of header names is the one F7 uses.
TEST(SuggestDocs, ReadmeListsTheHeaderNames) {
  std::ifstream in(std::string(ASCIICONV_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  for (const HeaderSynonyms& row : headerSynonymTable()) {
    std::string names;
    for (const char* n : row.names) {
      if (!n) break;
      names += names.empty() ? n : std::string(", ") + n;
    }
    size_t count = 0;
    while (count < row.targets.size() && row.targets[count] != 0) ++count;
    const std::string line =
        "| " + names + " | " + describeTargets(std::span(row.targets.data(), count)) + " |";
    EXPECT_NE(readme.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

using testing::InputFixture;
using testing::region;
using testing::ShotConsole;

// F7 over a scanned file, its header record 1 split by `separator`.
class SuggestFileTest : public ::testing::Test {
 protected:
  void open(const std::string& content, uint8_t separator) {
    fx = std::make_unique<InputFixture>(content, InputFixture::kScanned, std::make_unique<ShotConsole>());
    ASSERT_EQ(fx->scanStatus, 0);
    RunFiles& f = st().files;
    ASSERT_EQ(loadNameTable(stderr, "SALUTAT.TBL",
                            std::string(ASCIICONV_SOURCE_DIR) + "/examples/SALUTAT.TBL", f.salutations, "x"),
              1);
    ConversionSetup& s = st().setup;
    s.fileKind = FileKind::kDelimited;
    s.separatorChar = separator;
    s.surroundChar = '"';
    s.headerRecord = 1;
    FILE* log = std::tmpfile();
    checkHeaderLine(f.lineIndex, 1, separator, '"');
    uint16_t count = 0;
    QuietProgress quiet;
    NeverCancelled goOn;
    ASSERT_TRUE(delimitedPass(f.lineIndex, log, separator, '"', 0, count, quiet, goOn).ok());
    buildInputFieldList(f.lineIndex, log, s, 2, 1, count);
    std::fclose(log);
    st().templates.templateLoaded = 1;  // the lists as built here
    buildFreshMatchups(s.matchupList);
  }
  // F7, `keys` for its popups, then ESC twice; the status row after F7.
  std::string f7(std::vector<int> keys) {
    con().pushKey(key::kF7);
    for (int k : keys) con().pushKey(k);
    con().pushKeys({key::kEsc, key::kEsc});
    EXPECT_EQ(matchupScreen(st()), FlowResult::kEscaped);
    return region(con().shots.at(keys.size() + 1), 2, 0, 1, 80).front();
  }
  ShotConsole& con() { return static_cast<ShotConsole&>(fx->con); }
  ProgramState& st() { return fx->st; }
  static std::string row(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
  std::string fieldOf(int t) {
    const int n = st().setup.matchupList.itemAt(t)->inputFieldNumber;
    return n ? st().setup.inputFieldList.itemAt(n)->name : "";
  }

  std::unique_ptr<InputFixture> fx;
};

TEST_F(SuggestFileTest, NoMatchNamesTheSeparatorTheHeaderLooksSplitBy) {
  struct Case {
    const char* file;
    uint8_t chosen;
    std::string status;
  };
  const Case cases[] = {
      {"First Name;Last Name;Zip\r\nAnn;Lee;89501\r\n", ',',
       row("  No header name matches a field; the header looks separated by ';'")},
      {"First Name\tLast Name\r\nAnn\tLee\r\n", '|',
       row("  No header name matches a field; the header looks separated by TAB")},
      {"Shoe size,Colour\r\n9,red\r\n", ',', row("  Function Status: No header name matches a field")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    open(c.file, c.chosen);
    EXPECT_EQ(f7({}), c.status);
  }
}

// A spreadsheet's Title of salutations, and names cut to 20 characters
// compared in full.
TEST_F(SuggestFileTest, ExportsThroughTheScreen) {
  open(
      "Title,Job Title,First Name,Address 1 - Extended Address,Address 1 - Street,Address 1 - Postal "
      "Code\r\n"
      "Mr.,Chemist,John,Apt 2,1 Main St,89501\r\n"
      "Ms,Buyer,Ann,,7 Oak Ave,89801\r\n"
      "Dr,,Bob,,9 Elm St,\r\n",
      ',');
  EXPECT_EQ(f7({}), row("  Function Status: 6 fields matched from the header"));
  EXPECT_EQ(fieldOf(4), "Title");
  EXPECT_EQ(fieldOf(16), "Job Title");
  EXPECT_EQ(fieldOf(3), "First Name");
  EXPECT_EQ(fieldOf(6), "Address 1 - Street");
  EXPECT_EQ(fieldOf(7), "Address 1 - Extended");
  EXPECT_EQ(fieldOf(12), "Address 1 - Postal C");
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

// The columns F7 finds no home for go to the free COMMENT fields on F7
// again, only while the matches stay as the first press left them.
TEST_F(SuggestFileTest, F7AgainPutsTheColumnsWithNoHomeInTheFreeComments) {
  const std::string file =
      "First Name,Last Name,E-mail Address,Web Page,Home Phone,Mobile Phone,Notes,Fax 2\r\n"
      "Ann,Lee,ann@example.com,example.com,775 555 0100,775 555 0101,tea,\r\n"
      "Bob,Ray,,,775 555 0200,,,\r\n";
  const std::string offered = row("  Function Status: 4 matched; F7 again: 3 more to COMMENT 2-4");
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::string status;  // after the last key
    std::vector<std::string> comments;
  };
  const Case cases[] = {
      {"F7 once", {key::kF7}, offered, {"Notes", "", "", ""}},
      {"F7 again",
       {key::kF7, key::kF7},
       row("  Function Status: 3 more matched to COMMENT 2-4"),
       {"Notes", "E-mail Address", "Web Page", "Mobile Phone"}},
      {"a match removed in between: F7 suggests afresh",
       {key::kF7, key::kF3, key::kEnter, key::kF7},
       offered,
       {"Notes", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(file, ',');
    for (int k : c.keys) con().pushKey(k);
    con().pushKeys({key::kEsc, key::kEsc});
    EXPECT_EQ(matchupScreen(st()), FlowResult::kEscaped);
    EXPECT_EQ(region(con().shots.at(c.keys.size()), 2, 0, 1, 80).front(), c.status);
    std::vector<std::string> comments;
    for (int t = target::kComment1; t <= target::kComment4; ++t) comments.push_back(fieldOf(t));
    EXPECT_EQ(comments, c.comments);
    EXPECT_EQ(fieldOf(target::kComment5), "") << "Fax 2 holds no value";
  }

  // The free COMMENT fields named as they run, around one the user took.
  open(file, ',');
  matchField(st().setup.inputFieldList, *st().setup.matchupList.itemAt(target::kComment3),
             *st().setup.inputFieldList.itemAt(8));
  con().pushKeys({key::kF7, key::kF7, key::kEsc, key::kEsc});
  EXPECT_EQ(matchupScreen(st()), FlowResult::kEscaped);
  EXPECT_EQ(region(con().shots.at(1), 2, 0, 1, 80).front(),
            row("  Function Status: 4 matched; F7 again: 3 more to COMMENT 2, 4-5"));
  EXPECT_EQ(fieldOf(target::kComment4), "Web Page");
  EXPECT_EQ(fieldOf(target::kComment5), "Mobile Phone");
}

}  // namespace
}  // namespace ac
