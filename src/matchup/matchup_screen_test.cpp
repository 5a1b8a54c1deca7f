// The matchup screen, driven by keys on the virtual console.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "help/help_text.h"
#include "matchup/matchup.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

using Tone = VirtualConsole::Tone;
using testing::Grid;
using testing::kMenuTone;
using testing::kRefusedTone;
using testing::region;
using testing::ShotConsole;

// The screen as it waited for a key. Its colours: the focused column grey
// (S) with its current row white on black (H), the other column cyan on blue
// (s), the red box (R).
struct Shot {
  // Both members are references into the console's own grids, so a Shot copies nothing and must
  // not outlive the console. The tests take their shots after matchupScreen has returned, when no
  // more are being recorded.
  const Grid& text;
  const Grid& attrs;
};
// Shot i is the screen that waited for key i, counting from 0. at() throws for an index past the
// last wait, so a run that ended early fails instead of reading stray memory.
Shot shotOf(const ShotConsole& con, size_t i) { return {con.shots.at(i), con.attrs.at(i)}; }
// Joins the rows so that one find() can look for a phrase without knowing its row. The newline
// after each row stops a phrase from matching across two rows.
std::string joinedText(const Shot& s) {
  std::string all;
  for (const std::string& row : s.text) all += row + "\n";
  return all;
}

// Each test works in the same order: add the input fields, queue the whole key script, call
// matchupScreen, then look at the recorded shots and the final state. The script has to end with
// keys that leave the screen, because nothing can be typed while matchupScreen runs.
class MatchupScreenTest : public ::testing::Test {
 protected:
  MatchupScreenTest() : st(con) { st.screen.setup(); }

  void addFields(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      InputField f;
      std::strncpy(f.name, name, kFieldNameMax);
      // Field numbers start at 1 and follow the list's length, so a second call carries on where
      // the first stopped.
      f.number = static_cast<int16_t>(st.setup.inputFieldList.count() + 1);
      st.setup.inputFieldList.append(f);
    }
  }
  // Each name goes through the list overload on its own, which gives it the next number. The names
  // start at FIELD_1 on each call, so name and number agree only if the list was empty before.
  void addFields(int n) {
    for (int i = 1; i <= n; ++i) {
      std::string name = "FIELD_" + std::to_string(i);
      addFields({name.c_str()});
    }
  }

  // Keys, remembering how many came before, so a test can find the screen
  // shown at a given point.
  void keys(std::initializer_list<int> codes) {
    for (int k : codes) press(k);
  }
  // With times at 0 nothing is pushed. match() relies on this: target 1 and field 1 need no Down
  // key.
  void press(int k, int times = 1) {
    for (int i = 0; i < times; ++i) {
      con.pushKey(k);
      // Counts in step with the shots. Shot 0 is taken before the first key, so after n keys the
      // screen showing their effect is shot n. Pushing to con directly would leave here() behind.
      ++pushed;
    }
  }
  // The screen as it waited for the next key to be pushed.
  size_t here() const { return pushed; }
  // Leaves the screen with ESC, confirmed.
  void leave() { keys({key::kEsc, key::kEsc}); }
  // From the target column on target 1 (and field 1): target `t`, then field
  // `f`, then the answer to a format popup if one opens; back to target 1.
  void match(int t, int f, std::initializer_list<int> popup = {}) {
    // Target 1 is current on entry, so target t is t - 1 steps down; CITY, target 9, takes eight.
    press(key::kDown, t - 1);
    press(key::kEnter);
    // Counts from field 1, where the field column opens for an unmatched target. A target that
    // already has a match opens on its matched field, so this count would be off if that were not
    // field 1.
    press(key::kDown, f - 1);
    press(key::kEnter);
    keys(popup);
    // A completed match puts the focus back on the targets. Pages are 20 rows and there are 43
    // targets, so three PgUp reach target 1 from anywhere. PgUp beeps once it is at the top, so a
    // test that uses match() cannot expect a small exact count of menu tones.
    press(key::kPgUp, 3);
  }

  Shot shot(size_t i) const { return shotOf(con, i); }
  // n counts from 1, like the number that addFields gives.
  const InputField& field(int n) { return *st.setup.inputFieldList.itemAt(n); }
  // n is the target's place in the list, from 1: 1 is LAST NAME, 9 CITY, 27 DATE OF BIRTH. The
  // list is filled by buildMatchupList or by the screen itself, so read it only after one of them
  // has run.
  const FieldMatchup& target(int n) { return *st.setup.matchupList.itemAt(n); }
  // Counts over the whole run, so the expected number must include tones from each key in the
  // script, the ESC prompt's beep among them.
  int countTone(Tone t) const {
    int n = 0;
    for (const Tone& x : con.tones()) n += x == t;
    return n;
  }

  // Must stay above st: members are built in declaration order, and the constructor hands con to
  // st. It also means con is destroyed after st.
  ShotConsole con;
  ProgramState st;
  size_t pushed = 0;
};

// Target column, mark columns included (columns 0 to 21), rows 5 to 24, for
// the first window of targets.
const Grid kFirstTargets = {
    "  LAST NAME           ", "  MIDDLE NAME         ", "  FIRST NAME          ", "  SALUTATION          ",
    "  NAME SUFFIX         ", "  ADDRESS 1           ", "  ADDRESS 2           ", "  ADDRESS 3           ",
    "  CITY                ", "  COUNTY              ", "  STATE               ", "  ZIP                 ",
    "  ZIP4EXT             ", "  ZIP DELIVERY POINT  ", "  ZIP CHECK SUM       ", "  TITLE               ",
    "  ZIP CODE VALIDATED  ", "  COUNTRY             ", "  COMPANY             ", "  CARRIER ROUTE       ",
};

// Shot 0 is taken before the first ESC, so the keys from leave() only end the run and have no part
// in what is checked.
TEST_F(MatchupScreenTest, FirstScreenWithFiveFields) {
  addFields(5);
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  const auto& s = shot(0);
  // The row adds up to 80 columns: 2 blanks, 21 for the left heading, 36 blanks, then 21 from
  // column 59, where the field column starts.
  EXPECT_EQ(region(s.text, 4, 0, 1, 80),
            (Grid{"  Kelvanmoore Data Base" + std::string(36, ' ') + "Your File Fields     "}));
  EXPECT_EQ(region(s.attrs, 4, 0, 1, 80), (Grid{"BB" + std::string(21, 'Y') + std::string(36, 'B') +
                                                std::string(16, 'Y') + std::string(5, 'B')}));
  EXPECT_EQ(region(s.text, 5, 0, 20, 22), kFirstTargets);
  // The instructions fill columns 23 to 58, between the two lists. The last row is blank here
  // because no template is in use; with one it tells about F5.
  EXPECT_EQ(region(s.text, 5, 23, 20, 36),
            (Grid{
                "Select a Kelvanmoore field (left),  ",   " and press ENTER                    ",
                "Select your matching data field     ",   " (right), and press ENTER           ",
                "For files with multiple data fields ",   " combined (all names in one field), ",
                " see \"PARSED FIELDS\" under HELP     ", "To return to Kelvanmoore data base  ",
                " without selecting a match from     ",   " your file, press TAB key           ",
                "When you have finished matching     ",   " corresponding data fields, press   ",
                " CTRL+ENTER to begin conversion     ",   "   of the file, ESC to exit.        ",
                " F6 to Preview, F7 to Suggest       ",   " F1 for HELP                        ",
                " F2 to View your data file          ",   " F3 to Remove ALL matches           ",
                " F4 to Remove only SELECTED match   ",   "                                    ",
            }));
  Grid fieldsShown = {"FIELD_1             ", "FIELD_2             ", "FIELD_3             ",
                      "FIELD_4             ", "FIELD_5             "};
  // Five fields leave 15 rows of the window unused; padding to 20 checks that those are blank too.
  fieldsShown.resize(20, std::string(20, ' '));
  EXPECT_EQ(region(s.text, 5, 59, 20, 20), fieldsShown);

  // Focus on the target column: grey with its current row white on black;
  // the field column cyan on blue.
  Grid attrs(20, "WW" + std::string(20, 'S') + "B" + std::string(36, 'B') + std::string(20, 's') + "B");
  // Only the left column has a highlighted row. The field column shows no current row until it
  // gets the focus.
  attrs[0] = "WW" + std::string(20, 'H') + "B" + std::string(36, 'B') + std::string(20, 's') + "B";
  EXPECT_EQ(region(s.attrs, 5, 0, 20, 80), attrs);
}

// All five fields fit in the 20-row window, so the page keys cannot scroll here and only move the
// current row to the first or last field.
TEST_F(MatchupScreenTest, FiveFieldColumnKeys) {
  addFields(5);
  keys({key::kEnter});
  size_t onField1 = here();
  press(key::kDown, 4);
  size_t onField5 = here();
  keys({key::kDown});
  size_t afterBeep = here();
  keys({key::kPgUp});
  size_t afterPgUp = here();
  keys({key::kPgDn});
  size_t afterPgDn = here();
  // The current row is already field 5, so this key has nowhere to go. It supplies the second of
  // the three beeps counted below.
  keys({key::kPgDn});
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);

  // Field column focused; the target being matched stays white on blue.
  Grid attrs(20, "WW" + std::string(20, 's') + "B" + std::string(36, 'B') + std::string(20, 'S') + "B");
  Grid want = attrs;
  want[0] = "WW" + std::string(20, 'W') + "B" + std::string(36, 'B') + std::string(20, 'H') + "B";
  EXPECT_EQ(region(shot(onField1).attrs, 5, 0, 20, 80), want);

  // Takes a field number from 1 and highlights grid row current - 1. That holds only while the
  // window starts at field 1, as it must with five fields.
  auto fieldRowAttrs = [](int current) {
    Grid g(20, std::string(20, 'S'));
    g[static_cast<size_t>(current - 1)] = std::string(20, 'H');
    return g;
  };
  EXPECT_EQ(region(shot(onField5).attrs, 5, 59, 20, 20), fieldRowAttrs(5));
  EXPECT_EQ(region(shot(afterBeep).attrs, 5, 59, 20, 20), fieldRowAttrs(5));
  EXPECT_EQ(region(shot(afterPgUp).attrs, 5, 59, 20, 20), fieldRowAttrs(1));
  EXPECT_EQ(region(shot(afterPgDn).attrs, 5, 59, 20, 20), fieldRowAttrs(5));
  // Down on field 5 and PgDn on field 5 beep; ESC's prompt beeps once.
  EXPECT_EQ(countTone(kMenuTone), 3);
  // The flag is expected to be set although no match was made and the screen was left with ESC.
  EXPECT_EQ(st.templates.setupChanged, 1);  // ENTER in the target column
}

// CITY on its own is matched without a question. Offering STATE to the same field opens the format
// popup, and ESC there must drop the new match while keeping the CITY one.
TEST_F(MatchupScreenTest, CityThenStateWithEscInThePopup) {
  addFields({"TOWN LINE", "OTHER"});
  match(9, 1);            // CITY
  press(key::kDown, 10);  // STATE
  // The first ENTER moves to the field column, the second offers field 1 to STATE and opens the
  // popup.
  keys({key::kEnter, key::kEnter});
  // Shot popup - 1 is the field column just before the popup opened, used below as the picture
  // that ESC has to bring back.
  size_t popup = here();
  keys({key::kEsc});
  size_t afterEsc = here();
  keys({key::kTab});
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);

  EXPECT_EQ(region(shot(popup).text, 7, 25, 10, 30), (Grid{
                                                        "┌────────────────────────────┐",
                                                        "│SELECT A CITY/STATE FORMAT  │",
                                                        "│  with or without commas    │",
                                                        "│                            │",
                                                        "│ City ST ZIPCODE            │",
                                                        "│ City ST                    │",
                                                        "│ State ZIPCODE              │",
                                                        "│ ZIPCODE City               │",
                                                        "│                            │",
                                                        "└─F1 = HELP──────────────────┘",
                                                    }));
  // ESC in the popup: back on the field column, STATE still unmatched.
  EXPECT_EQ(region(shot(afterEsc).text, 7, 25, 10, 30), region(shot(popup - 1).text, 7, 25, 10, 30));
  EXPECT_EQ(region(shot(afterEsc).attrs, 5, 59, 1, 20), (Grid{std::string(20, 'H')}));
  // Target n stands on row n + 4 while the list is unscrolled, so rows 13 to 15 are targets 9 to
  // 11.
  EXPECT_EQ(region(shot(afterEsc).text, 13, 0, 3, 22), (Grid{
                                                           "√ CITY                ",
                                                           "  COUNTY              ",
                                                           "  STATE               ",
                                                       }));
  EXPECT_EQ(target(9).inputFieldNumber, 1);
  EXPECT_EQ(target(11).inputFieldNumber, 0);
  EXPECT_EQ(field(1).matchCount, 1);
  // The kind comes from the CITY match alone, and the format stays unset until one is picked in
  // the popup.
  EXPECT_EQ(field(1).kind, FieldKind::kCityStateZip);
  EXPECT_EQ(field(1).formatChosen, 0);
  EXPECT_EQ(field(1).formatCode, 0);
}

// Same start as the test above, but a format is picked. One field then feeds two targets, and its
// matchCount counts both.
TEST_F(MatchupScreenTest, CityAndStateShareAFieldAfterTheirFormat) {
  addFields({"CSZ"});
  match(9, 1);
  press(key::kDown, 10);
  // The popup opens on its first row, "City ST ZIPCODE", so one Down selects the second.
  keys({key::kEnter, key::kEnter, key::kDown, key::kEnter});  // "City ST"
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  EXPECT_EQ(target(9).inputFieldNumber, 1);
  EXPECT_EQ(target(11).inputFieldNumber, 1);
  EXPECT_EQ(field(1).matchCount, 2);
  EXPECT_EQ(field(1).formatChosen, 1);
  EXPECT_EQ(field(1).formatCode, format::kCitySt);
}

// The two kinds differ on their first match: a telephone field gets its format without a popup,
// while a date field opens one although nothing else is matched to it.
TEST_F(MatchupScreenTest, TelephoneAsksNothingAndDateAsksAtOnce) {
  addFields({"PHONE NO", "BORN"});
  match(21, 1);  // AREA CODE
  size_t afterArea = here();
  // match() ended on target 1, so 26 steps reach target 27. The Down after the next ENTER then
  // picks field 2, BORN.
  press(key::kDown, 26);  // DATE OF BIRTH
  keys({key::kEnter, key::kDown, key::kEnter});
  size_t datePopup = here();
  keys({key::kDown, key::kEnter});  // "YYyy/MM/DD"
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);

  EXPECT_EQ(field(1).formatChosen, 1);
  EXPECT_EQ(field(1).formatCode, format::kPhoneAny);
  EXPECT_EQ(field(1).kind, FieldKind::kTelephone);
  EXPECT_EQ(target(21).inputFieldNumber, 1);
  // No popup at AREA CODE: the keys after it reached the matchup screen.
  EXPECT_EQ(region(shot(afterArea).text, 6, 23, 12, 34), region(shot(0).text, 6, 23, 12, 34));

  // The popup covers columns 23 to 56 of the instructions. The region therefore compares cleanly
  // with shot 0 in the check above, whatever the two lists show.
  EXPECT_EQ(region(shot(datePopup).text, 6, 23, 12, 34), (Grid{
                                                             "┌────────────────────────────────┐",
                                                             "│   SELECT A DATE FORMAT:        │",
                                                             "│ with or without delimiters     │",
                                                             "│                                │",
                                                             "│ MM/DD/YYnn   w/or/wo delimiter │",
                                                             "│ YYyy/MM/DD   w/or/wo delimiter │",
                                                             "│ YYyy/DD/MM   w/or/wo delimiter │",
                                                             "│ MMMmmmmm DD, YYYY              │",
                                                             "│ DD MMMmmmm YYYY                │",
                                                             "│ DD/MM/YYnn   w/or/wo delimiter │",
                                                             "│                                │",
                                                             "└─F1 = HELP──────────────────────┘",
                                                         }));
  EXPECT_EQ(field(2).formatChosen, 1);
  EXPECT_EQ(field(2).formatCode, format::kDateYMD);
  EXPECT_EQ(field(2).kind, FieldKind::kDate);
  EXPECT_EQ(field(2).matchCount, 1);
}

// One refused pairing. Field 1 is named ONE in the test, which is why the expected messages begin
// with that word.
struct InvalidCase {
  const char* what;
  int first;   // target matched first to field 1
  int second;  // target then offered to field 1
  std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in InvalidCase's
// namespace. Without it a failing case would be printed as raw bytes.
void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one MatchupScreenTest already has.
class InvalidMatchTest : public MatchupScreenTest, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidMatchTest, ShowsTheBoxAndChangesNothing) {
  const InvalidCase& c = GetParam();
  addFields({"ONE", "TWO"});
  // A date target asks for its format at once; take the first.
  if (c.first == 27) match(c.first, 1, {key::kEnter});
  else match(c.first, 1);
  press(key::kDown, c.second - 1);
  // The first ENTER opens the field column on field 1, the second offers that field to the target
  // and is refused.
  keys({key::kEnter, key::kEnter});
  size_t box = here();
  keys({'x'});
  size_t afterBox = here();
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);

  const std::string way = "F4 removes a match (in the right column: all of the field's). F1 help";
  // The box is as wide as its longest line plus a border and a blank on each side, centred on 80
  // columns. The key hint has 69 characters, giving width 73 and left 3; the city/state/ZIP
  // message has 74, giving width 78 and left 1.
  int width = static_cast<int>(std::max(c.message.size(), way.size())) + 4;
  int left = (80 - width) / 2;
  // Fills the text out to width - 4. size() counts bytes, which equals columns here because the
  // messages are plain ASCII.
  auto padded = [&](const std::string& t) {
    return "│ " + t + std::string(static_cast<size_t>(width - 4) - t.size(), ' ') + " │";
  };
  std::string line(static_cast<size_t>(width - 2), ' ');
  std::string rule;
  // The line character takes several bytes in UTF-8, so the rule is built by repeating a string;
  // the fill constructor of std::string takes a single char.
  for (int i = 0; i < width - 2; ++i) rule += "─";
  // The inner string is width - 5 long and the edges add 5, two on the left and three on the
  // right. At width 73 the 15 letters of "INVALID MATCHUP" start at (68 - 15) / 2 + 1 = 27 inside
  // it. The replaced part has the same length as the text, so the row keeps its width.
  auto centred = [&](const std::string& t) {
    std::string f(static_cast<size_t>(width - 5), ' ');
    f.replace(static_cast<size_t>((width - 5 - static_cast<int>(t.size())) / 2 + 1), t.size(), t);
    return "│ " + f + "  │";
  };
  EXPECT_EQ(region(shot(box).text, 9, left, 6, width), (Grid{
                                                           "┌" + rule + "┐",
                                                           centred("INVALID MATCHUP"),
                                                           padded(c.message),
                                                           padded(way),
                                                           centred("PRESS ANY KEY TO CONTINUE"),
                                                           "└" + rule + "┘",
                                                       }));
  EXPECT_EQ(region(shot(box).attrs, 9, left, 6, width),
            Grid(6, std::string(static_cast<size_t>(width), 'R')));
  // Both tones belong to the one box; no other step in the script is refused.
  EXPECT_EQ(countTone(kRefusedTone), 2);
  // Closed by any key; nothing matched, focus still on the fields.
  EXPECT_EQ(region(shot(afterBox).text, 9, 0, 6, 80), region(shot(box - 1).text, 9, 0, 6, 80));
  EXPECT_EQ(region(shot(afterBox).attrs, 5, 59, 1, 20), (Grid{std::string(20, 'H')}));
  EXPECT_EQ(target(c.second).inputFieldNumber, 0);
  EXPECT_EQ(target(c.first).inputFieldNumber, 1);
  EXPECT_EQ(field(1).matchCount, 1);
}

// The wording follows what the field already feeds. An address field is held to a single target,
// even against a name target as in the last case; date and city fields are held to their group.
INSTANTIATE_TEST_SUITE_P(
    Matchup, InvalidMatchTest,
    ::testing::Values(
        InvalidCase{"address 1 and 2 on one field", 6, 7,
                    "ONE is matched to ADDRESS 1: a field feeds one target only."},
        InvalidCase{"phone on a date field", 27, 22,
                    "ONE is matched to DATE OF BIRTH: a field feeds one group only."},
        InvalidCase{"name on a city field", 9, 1,
                    "ONE is matched to the city/state/ZIP fields: a field feeds one group only."},
        InvalidCase{"name on an address field", 6, 3,
                    "ONE is matched to ADDRESS 1: a field feeds one target only."}),
    [](const ::testing::TestParamInfo<InvalidCase>& param) {
      std::string n;
      // GoogleTest allows only letters, digits and underscores in a parameter name, and names must
      // be unique. "phone on a date field" becomes "phone_on_a_date_field". The cast is needed
      // because isalnum is undefined for negative char values.
      for (const char* p = param.param.what; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

// Moves both names of a field to another field one at a time, to check that the old field loses
// its format and kind along with its last match, and that the new one asks for its own.
TEST_F(MatchupScreenTest, RematchingLastNameForgetsTheOldFormat) {
  addFields({"A", "B"});
  match(1, 1);  // LAST NAME -> A
  // FIRST NAME -> A: the name popup, "Last First Middle".
  match(3, 1, {key::kDown, key::kDown, key::kDown, key::kEnter});
  // LAST NAME is still matched to A, so the field column opens on field 1 and one Down reaches B.
  // B has no match yet, so no popup opens.
  match(1, 2);  // LAST NAME -> B
  size_t moved = here();
  // B now holds LAST NAME, so a second name part makes it ask for a format. A's earlier choice is
  // not carried over.
  match(3, 2, {key::kEnter});  // FIRST NAME -> B: B asks, "First Middle Last"
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);

  EXPECT_EQ(target(1).inputFieldNumber, 2);
  EXPECT_EQ(target(3).inputFieldNumber, 2);
  // A had two matches and lost both by being rematched, not by F4. Its count and all that was
  // derived from the matches must be back at the start values.
  const InputField& a = field(1);
  EXPECT_EQ(a.matchCount, 0);
  EXPECT_EQ(a.formatChosen, 0);
  EXPECT_EQ(a.formatCode, 0);
  EXPECT_EQ(a.kind, FieldKind::kNonParsed);
  const InputField& b = field(2);
  EXPECT_EQ(b.matchCount, 2);
  EXPECT_EQ(b.formatChosen, 1);
  EXPECT_EQ(b.formatCode, format::kFirstMiddleLast);
  EXPECT_EQ(b.kind, FieldKind::kName);
  // Moving LAST NAME to B leaves both marks in place.
  EXPECT_EQ(region(shot(moved).text, 5, 0, 3, 22), (Grid{
                                                       "√ LAST NAME           ",
                                                       "  MIDDLE NAME         ",
                                                       "√ FIRST NAME          ",
                                                   }));
}

// F4 acts on the current field here and clears every target matched to it, leaving matches to
// other fields alone.
TEST_F(MatchupScreenTest, F4InTheFieldColumnRemovesEveryMatch) {
  addFields({"WHOLE NAME", "OTHER"});
  match(1, 1);
  match(3, 1, {key::kEnter});  // name format
  match(4, 1);                 // SALUTATION: the format is already chosen
  match(6, 2);                 // ADDRESS 1 -> OTHER stays
  size_t matched = here();
  // Target 1 is matched to field 1, so ENTER opens the field column on WHOLE NAME, and F4 applies
  // to that field.
  keys({key::kEnter, key::kF4});
  size_t removed = here();
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);

  EXPECT_EQ(region(shot(matched).text, 5, 0, 6, 2), (Grid{"√ ", "  ", "√ ", "√ ", "  ", "√ "}));
  EXPECT_EQ(region(shot(removed).text, 5, 0, 6, 2), (Grid{"  ", "  ", "  ", "  ", "  ", "√ "}));
  EXPECT_EQ(region(shot(removed).attrs, 5, 59, 1, 20), (Grid{std::string(20, 'H')}));
  EXPECT_EQ(field(1).matchCount, 0);
  EXPECT_EQ(field(1).formatChosen, 0);
  EXPECT_EQ(field(1).formatCode, 0);
  EXPECT_EQ(field(1).kind, FieldKind::kNonParsed);
  EXPECT_EQ(field(2).matchCount, 1);
  for (int t : {1, 3, 4}) EXPECT_EQ(target(t).inputFieldNumber, 0) << t;
  EXPECT_EQ(target(6).inputFieldNumber, 2);
}

// F4 on a target removes that match only. The field's format is dropped once its last match goes.
TEST_F(MatchupScreenTest, F4InTheTargetColumnRemovesOneMatch) {
  addFields({"NAME"});
  match(1, 1);
  match(3, 1, {key::kEnter});
  press(key::kDown, 2);
  keys({key::kF4});
  size_t one = here();
  // PgUp returns from target 3 to target 1, the remaining match, before the second F4.
  keys({key::kPgUp, key::kF4});
  size_t both = here();
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);

  EXPECT_EQ(region(shot(one).text, 5, 0, 3, 2), (Grid{"√ ", "  ", "  "}));
  EXPECT_EQ(region(shot(both).text, 5, 0, 3, 2), (Grid{"  ", "  ", "  "}));
  // Taking matches away one at a time must end in the same cleared field as removing them all from
  // the field column.
  EXPECT_EQ(field(1).matchCount, 0);
  EXPECT_EQ(field(1).formatCode, 0);
  EXPECT_EQ(field(1).formatChosen, 0);
}

TEST_F(MatchupScreenTest, DownFromTarget20Scrolls) {
  addFields({"ADDR"});
  match(6, 1);  // ADDRESS 1 carries a mark that must scroll with its name
  // Nineteen steps from target 1 land on target 20, the last row of the window, so the list has
  // not scrolled yet.
  press(key::kDown, 19);
  size_t on20 = here();
  keys({key::kDown});
  size_t on21 = here();
  keys({key::kPgDn});
  size_t pg1 = here();
  keys({key::kPgDn});
  size_t pg2 = here();
  keys({key::kPgDn});
  size_t last = here();
  // Down on the last target, 43, has nowhere to go. Up then moves to target 42, on row 23, without
  // scrolling.
  keys({key::kDown, key::kUp});
  size_t up = here();
  leave();
  con.clearTones();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);

  Grid first = kFirstTargets;
  first[5] = "√ ADDRESS 1           ";
  EXPECT_EQ(region(shot(on20).text, 5, 0, 20, 22), first);
  // One step of scrolling drops LAST NAME from the top and brings in target 21 below. The mark on
  // ADDRESS 1 moves up with its row.
  Grid scrolled(first.begin() + 1, first.end());
  scrolled.push_back("  AREA CODE           ");
  EXPECT_EQ(region(shot(on21).text, 5, 0, 20, 22), scrolled);
  Grid attrs(20, "WW" + std::string(20, 'S'));
  attrs[19] = "WW" + std::string(20, 'H');
  EXPECT_EQ(region(shot(on21).attrs, 5, 0, 20, 22), attrs);

  // PgDn: top 22, then the greatest top 24, then the last target.
  EXPECT_EQ(region(shot(pg1).text, 5, 0, 1, 22), (Grid{"  PHONE               "}));
  EXPECT_EQ(region(shot(pg1).attrs, 5, 2, 1, 20), (Grid{std::string(20, 'H')}));
  // The last full window, targets 24 to 43: these five and the 15 comments make up its 20 rows.
  Grid tail = {"  WORK PHONE          ", "  FAX AREA CODE       ", "  FAX PHONE           ",
               "  DATE OF BIRTH       ", "  GENDER              "};
  for (int i = 1; i <= 15; ++i) {
    std::string name = "COMMENT " + std::to_string(i);
    tail.push_back("  " + name + std::string(20 - name.size(), ' '));
  }
  EXPECT_EQ(region(shot(pg2).text, 5, 0, 20, 22), tail);
  EXPECT_EQ(region(shot(pg2).attrs, 5, 2, 1, 20), (Grid{std::string(20, 'H')}));
  EXPECT_EQ(region(shot(last).text, 5, 0, 20, 22), tail);
  EXPECT_EQ(region(shot(last).attrs, 24, 2, 1, 20), (Grid{std::string(20, 'H')}));
  EXPECT_EQ(region(shot(up).text, 5, 0, 20, 22), tail);
  EXPECT_EQ(region(shot(up).attrs, 23, 2, 1, 20), (Grid{std::string(20, 'H')}));
}

TEST_F(MatchupScreenTest, ScrollingUpAndPagingBack) {
  addFields(1);
  // With 43 targets and 20 rows the greatest top is 43 - 20 + 1 = 24. The second PgDn would go
  // from 21 to 41 and is held there. Going back, Up on the top row gives 23, then PgUp 23 - 20 =
  // 3, then 1.
  keys({key::kPgDn, key::kPgDn});  // top 21, then top 24 on target 24
  size_t atTop24 = here();
  keys({key::kUp});  // scrolls down: top 23
  size_t scrolled = here();
  keys({key::kPgUp});  // top 3
  size_t paged = here();
  keys({key::kPgUp});  // top 1
  keys({key::kPgUp});  // already at 1: stays, beeps
  size_t home = here();
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);

  EXPECT_EQ(region(shot(atTop24).text, 5, 2, 1, 10), (Grid{"WORK PHONE"}));
  EXPECT_EQ(region(shot(scrolled).text, 5, 2, 2, 14), (Grid{"WORK AREA CODE", "WORK PHONE    "}));
  EXPECT_EQ(region(shot(scrolled).attrs, 5, 2, 1, 20), (Grid{std::string(20, 'H')}));
  EXPECT_EQ(region(shot(paged).text, 5, 2, 1, 10), (Grid{"FIRST NAME"}));
  EXPECT_EQ(region(shot(home).text, 5, 0, 20, 22), kFirstTargets);
  EXPECT_EQ(region(shot(home).attrs, 5, 2, 1, 20), (Grid{std::string(20, 'H')}));
  EXPECT_EQ(countTone(kMenuTone), 2);  // the last PgUp and ESC's prompt
}

// ENTER on a matched target must bring its field into view and make it current, even after the
// field window was paged elsewhere.
TEST_F(MatchupScreenTest, EnterOnAMatchedTargetShowsItsField) {
  addFields(30);
  // With 30 fields the greatest top is 30 - 20 + 1 = 11, so PgDn stops at field 11, and 16 steps
  // down give field 27.
  keys({key::kEnter, key::kPgDn});  // field 11, the greatest top
  press(key::kDown, 16);            // field 27
  keys({key::kEnter});              // LAST NAME -> FIELD_27
  // Back to the fields (27 is in view), page the window away, and again.
  keys({key::kEnter, key::kPgUp, key::kTab, key::kEnter});
  size_t back = here();
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  EXPECT_EQ(target(1).inputFieldNumber, 27);
  // The window is held at its greatest top (11), so it stays full.
  EXPECT_EQ(region(shot(back).text, 5, 59, 1, 8), (Grid{"FIELD_11"}));
  EXPECT_EQ(region(shot(back).text, 24, 59, 1, 8), (Grid{"FIELD_30"}));
  // Field 27 with field 11 on top stands on row 5 + 27 - 11 = 21.
  EXPECT_EQ(region(shot(back).attrs, 21, 59, 1, 20), (Grid{std::string(20, 'H')}));
}

TEST_F(MatchupScreenTest, EscAsksFirst) {
  addFields(2);
  const Grid before = textRows(con, 0, 0, 25, 80);
  keys({key::kEsc});
  size_t box = here();
  keys({key::kEnter});
  size_t carriedOn = here();
  // The letter must not answer the prompt. If it closed the box, the last ESC would only open it
  // again, and the screen would still be waiting with no key left.
  keys({key::kEsc, 'y', key::kEsc});
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);

  std::string rule;
  for (int i = 0; i < 40; ++i) rule += "─";
  EXPECT_EQ(region(shot(box).text, 10, 19, 5, 42), (Grid{
                                                       "┌" + rule + "┐",
                                                       "│" + std::string(40, ' ') + "│",
                                                       "│ ESC to exit mapping, ENTER to continue │",
                                                       "│" + std::string(40, ' ') + "│",
                                                       "└" + rule + "┘",
                                                   }));
  EXPECT_EQ(region(shot(box).attrs, 10, 19, 5, 42), Grid(5, std::string(42, 'G')));
  // ENTER has to restore text and colours exactly as they were, over the whole screen.
  EXPECT_EQ(shot(carriedOn).text, shot(0).text);
  EXPECT_EQ(shot(carriedOn).attrs, shot(0).attrs);
  // Leaving restores the screen from before and every save is closed.
  EXPECT_EQ(textRows(con, 0, 0, 25, 80), before);
  EXPECT_EQ(st.screen.saveStack().count(), 1);
  // Opening and answering the prompt does not count as a change to the setup.
  EXPECT_EQ(st.templates.setupChanged, 0);
}

// CTRL+ENTER returns at once without a prompt, provided something is matched, and leaves the
// change flag alone if the user changed nothing.
TEST_F(MatchupScreenTest, CtrlEnterAcceptsUnchanged) {
  // A template's match, kept as it is.
  addFields(2);
  buildMatchupList(st);
  // A match is recorded on both sides: the target holds the field's number, the field holds a
  // count and a kind. Setting it by hand means keeping the three in agreement, as the next lines
  // do.
  st.setup.matchupList.itemAt(1)->inputFieldNumber = 1;
  st.setup.inputFieldList.itemAt(1)->matchCount = 1;
  st.setup.inputFieldList.itemAt(1)->kind = FieldKind::kName;
  // Makes matchupScreen keep the list built above. Without it the list would be started afresh and
  // the match lost.
  st.templates.templateLoaded = 1;
  // The letter has no meaning on this screen and accounts for the one beep; CTRL+ENTER adds none.
  keys({'q', key::kCtrlEnter});
  EXPECT_EQ(matchupScreen(st), FlowResult::kAccepted);
  EXPECT_EQ(countTone(kMenuTone), 1);
  EXPECT_EQ(st.templates.setupChanged, 0);
  EXPECT_EQ(st.screen.saveStack().count(), 1);
  EXPECT_EQ(shot(1).text, shot(0).text);
}

// With nothing matched the import file would be empty: CTRL+ENTER says so
// and the screen stays.
TEST_F(MatchupScreenTest, CtrlEnterWithNothingMatchedIsRefused) {
  addFields(2);
  // Shot 1 shows the F5 message, shot 2 the screen after 'q' cleared it, and the third key is
  // refused, which is the shot kept below.
  keys({key::kF5, 'q', key::kCtrlEnter});  // F5 without a template beeps and says why
  const size_t refused = here();
  match(1, 1);
  // Covers the second way to have nothing matched: matches were made and then all removed, so the
  // refusal has to follow the present state.
  keys({key::kF3, key::kEnter, key::kCtrlEnter});  // every match removed again
  const size_t removed = here();
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  EXPECT_NE(shot(1).text[2].find("No template is in use"), std::string::npos);
  EXPECT_EQ(shot(2).text, shot(0).text) << "the message goes with the next key";
  EXPECT_EQ(countTone(testing::kErrorTone), 2);
  for (size_t at : {refused, removed}) {
    EXPECT_EQ(region(shot(at).text, 2, 19, 1, 19), (Grid{"No field is matched"})) << at;
    // The message may change row 2 only. After F3 this also shows that the mark is gone and the
    // focus is back where it began.
    EXPECT_EQ(region(shot(at).text, 5, 0, 20, 80), region(shot(0).text, 5, 0, 20, 80)) << at;
  }
}

TEST_F(MatchupScreenTest, F3RemovesEverythingAndStartsOver) {
  addFields({"NAME", "TOWN"});
  // Three targets on two fields: the count in the F3 question is of matches, not of fields.
  match(1, 1);
  match(3, 1, {key::kEnter});
  match(9, 2);
  press(key::kDown, 5);
  // F3 is pressed from the field column, with target 6 current, so starting over has to move the
  // focus and the current row as well as drop the marks.
  keys({key::kEnter, key::kF3});
  size_t asked = here();
  keys({key::kEsc});  // ESC keeps them
  size_t kept = here();
  keys({key::kF3, key::kEnter});
  size_t cleared = here();
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  EXPECT_NE(joinedText(shot(asked)).find("Remove all 3 matches? ENTER removes, ESC keeps"),
            std::string::npos);
  EXPECT_EQ(joinedText(shot(kept)).find("Remove all"), std::string::npos);
  // Comparing with shot 0 covers marks, focus, current row and window position in one check.
  EXPECT_EQ(shot(cleared).text, shot(0).text);
  EXPECT_EQ(shot(cleared).attrs, shot(0).attrs);
  for (const FieldMatchup& m : st.setup.matchupList) EXPECT_EQ(m.inputFieldNumber, 0) << m.targetName;
  for (const InputField& f : st.setup.inputFieldList) {
    EXPECT_EQ(f.matchCount, 0);
    EXPECT_EQ(f.formatChosen, 0);
    EXPECT_EQ(f.formatCode, 0);
    EXPECT_EQ(f.kind, FieldKind::kNonParsed);
  }
  // Clearing the matches does not bring the flag back to 0: the setup still counts as changed.
  EXPECT_EQ(st.templates.setupChanged, 1);
}

// Without a template, the matches from one visit last until the next one begins, which builds the
// target list again.
TEST_F(MatchupScreenTest, EveryEntryStartsFromFreshMatchups) {
  addFields(1);
  match(1, 1);
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  EXPECT_EQ(target(1).inputFieldNumber, 1);
  // The keys of the first run are used up, so the second call needs its own pair of ESC keys.
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  EXPECT_EQ(st.setup.matchupList.count(), 43);
  EXPECT_EQ(target(1).inputFieldNumber, 0);
}

// The opposite of the test above: with templateLoaded set, the lists prepared here must survive
// the entry and show up as a mark on the first screen.
TEST_F(MatchupScreenTest, TemplateInUseKeepsItsListsAndShowsF5) {
  addFields({"KEPT"});
  buildMatchupList(st);
  st.setup.matchupList.itemAt(2)->inputFieldNumber = 1;
  st.setup.inputFieldList.itemAt(1)->matchCount = 1;
  st.setup.inputFieldList.itemAt(1)->kind = FieldKind::kName;
  st.templates.templateLoaded = 1;
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  // The same row is blank when no template is in use.
  EXPECT_EQ(region(shot(0).text, 24, 23, 1, 36), (Grid{" F5 to reset to template setup.     "}));
  EXPECT_EQ(region(shot(0).text, 5, 0, 3, 22), (Grid{
                                                   "  LAST NAME           ",
                                                   "√ MIDDLE NAME         ",
                                                   "  FIRST NAME          ",
                                               }));
  EXPECT_EQ(target(2).inputFieldNumber, 1);
}

TEST_F(MatchupScreenTest, OtherKeysBeep) {
  addFields(1);
  keys({key::kTab, 'a', key::kF4});  // F4 on an unmatched target has nothing to remove
  // ENTER moves to the fields, where the letter and Left beep. TAB is valid in this column and
  // returns to the targets silently, although it beeped on the targets above.
  keys({key::kEnter, 'a', key::kLeft, key::kTab});
  leave();
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  EXPECT_EQ(countTone(kMenuTone), 6);  // TAB, a, F4, a, Left, and ESC's prompt
  EXPECT_EQ(st.templates.setupChanged, 1);
}

// F2 shows the input file under the headings, F1 the matchup help topic;
// both give the screen back as it was.
TEST(MatchupScreenViews, BrowseAndHelp) {
  testing::InputFixture fx("SMITH,JOHN,BOSTON\r\nDOE,JANE,AUSTIN\r\n", testing::InputFixture::kScanned,
                           std::make_unique<ShotConsole>());
  // The cast is sound because the fixture was given a ShotConsole just above; its con member is
  // declared as a more general type.
  auto& con = static_cast<ShotConsole&>(fx.con);
  ProgramState& st = fx.st;
  for (int i = 1; i <= 3; ++i) {
    InputField f;
    std::snprintf(f.name, sizeof f.name, "FIELD_%d", i);
    f.number = static_cast<int16_t>(i);
    st.setup.inputFieldList.append(f);
  }
  // Shot 1 follows Down, 2 is the data file, 3 the return from it, 4 the help, 5 the return from
  // that, and the last two ESC leave. Down comes first so that a screen redrawn from its starting
  // state would differ from the one expected.
  con.pushKeys({key::kDown, key::kF2, key::kEsc, key::kF1, key::kEsc, key::kEsc, key::kEsc});
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  // An assertion, not an expectation: the checks below read shots up to index 5, and at() would
  // throw if they were missing.
  ASSERT_GE(con.shots.size(), 6u);
  const Shot before = shotOf(con, 1);
  const Shot browsing = shotOf(con, 2);
  EXPECT_EQ(region(browsing.text, 5, 0, 2, 20), (Grid{"SMITH,JOHN,BOSTON   ", "DOE,JANE,AUSTIN     "}));
  // The browse window keeps the frame above it.
  EXPECT_EQ(region(browsing.text, 0, 0, 3, 80), region(before.text, 0, 0, 3, 80));
  EXPECT_EQ(shotOf(con, 3).text, before.text);
  EXPECT_EQ(shotOf(con, 3).attrs, before.attrs);

  // Takes the expected text from the help catalogue, so the test does not depend on its wording.
  // Leading newlines are stripped because no grid row contains one, and the rest must fit whole on
  // one row.
  std::string topicLine = helpCatalogue().firstPage(HelpTopic::kMatchup)->blocks[0];
  while (!topicLine.empty() && topicLine.front() == '\n') topicLine.erase(0, 1);
  // An empty string is found in every row, so the search below would then pass without proving
  // anything.
  ASSERT_FALSE(topicLine.empty());
  bool shown = false;
  for (const std::string& row : shotOf(con, 4).text)
    shown = shown || row.find(topicLine) != std::string::npos;
  EXPECT_TRUE(shown) << topicLine;
  EXPECT_EQ(shotOf(con, 5).text, before.text);
  EXPECT_EQ(shotOf(con, 5).attrs, before.attrs);
}

}  // namespace
}  // namespace ac
