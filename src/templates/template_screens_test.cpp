// Template Selection, the Save Template dialog and the save, on the virtual
// console, with stores built byte by byte.
#include "templates/template_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "screen/screen.h"
#include "templates/test_store.h"
#include "testing/keys.h"

namespace ac {
namespace {

using namespace tmpltest;
using testing::Grid;
using testing::kMenuTone;
using testing::kRefusedTone;
using testing::region;
using testing::repeat;

// Rows of the full-screen selection box: the frame at columns 0 and 79 and
// texts at their columns.
std::string boxRow(std::initializer_list<std::pair<int, std::string>> texts = {}) {
  // The 78 blanks stand for columns 1 to 78, so a text at screen column 31 goes to index 30.
  // Replacing as many characters as the text has keeps the row 80 columns wide as long as the text
  // ends by column 78. Texts are plain ASCII, because positions here count bytes; the frame
  // characters take several bytes and are added afterwards.
  std::string inner(78, ' ');
  for (const auto& [col, t] : texts) inner.replace(static_cast<size_t>(col - 1), t.size(), t);
  return "\u2502" + inner + "\u2502";
}
// Attribute letters of a row: list colour with runs of other letters.
std::string attrRow(std::initializer_list<std::tuple<int, int, char>> runs = {}) {
  // Both ends of a run are inclusive: {31, 48, 't'} colours 48 - 31 + 1 = 18 cells, the length of
  // "Template Selection".
  std::string r(80, 'c');
  for (const auto& [from, to, letter] : runs)
    r.replace(static_cast<size_t>(from), static_cast<size_t>(to - from + 1),
              std::string(static_cast<size_t>(to - from + 1), letter));
  return r;
}

// The list's name columns (rows 4-20, columns 13-50) as they should show the
// templates from..to (fewer rows blank).
std::vector<std::string> listArea(const std::vector<std::string>& names, int from, int to) {
  // The result has 17 rows whatever the list holds, so a comparison also proves that the rows
  // below the last name are blank. With from 1 and to 3, three names are followed by 14 blank
  // rows. `from` and `to` count from 1, and `to` must not exceed the number of names.
  std::vector<std::string> rows;
  for (int n = from; n < from + 17; ++n) {
    std::string r(38, ' ');
    if (n <= to) r.replace(0, names[static_cast<size_t>(n - 1)].size(), names[static_cast<size_t>(n - 1)]);
    rows.push_back(r);
  }
  return rows;
}
// Which row of the list area is selected: 1-based, 0 none.
int selectedRow(const std::vector<std::string>& attrs) {
  // Each row must have its 54 bar cells, columns 13 to 66, in a single colour. A second selected
  // row gives -1 and a partly painted row gives -2, so a test that expects row 1 also fails when
  // an old bar was not wiped.
  int found = 0;
  for (int r = 4; r <= 20; ++r) {
    std::string bar = attrs[static_cast<size_t>(r)].substr(13, 54);
    if (bar == std::string(54, 's')) {
      if (found) return -1;
      found = r - 3;
    } else if (bar != std::string(54, 'c')) {
      return -2;
    }
  }
  return found;
}

// The leading zero gives the numbers 1 to 99 the same width and makes their text order equal to
// their numeric order: "Template 02" comes before "Template 10".
std::vector<std::string> numberedNames(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i)
    names.push_back("Template " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  return names;
}

// Neighbouring templates differ in field count (1, 2, 3, 4, 1, ...), separator (';' and '<' in
// turn) and header record (0, 1, 2, ...), so loading or deleting the wrong one shows up in a
// comparison. The values depend on the position in `names`: the same name at another place gives a
// different template.
std::vector<HandTemplate> templatesNamed(const std::vector<std::string>& names) {
  std::vector<HandTemplate> ts;
  for (size_t i = 0; i < names.size(); ++i) {
    ts.push_back(delimited(names[i], 1 + static_cast<int>(i % 4)));
    ts.back().separator = static_cast<uint8_t>(';' + i % 2);
    ts.back().headerRecord = static_cast<int32_t>(i);
  }
  return ts;
}

// The shot the screen showed before the key at `index` (0 = as first drawn).
struct Selection : Bench {
  // The base is built first, with a scratch folder named after the running test, and `names` is
  // filled before the body writes the store from it.
  explicit Selection(int count) : Bench(currentTestName()), names(numberedNames(count)) {
    storeTemplates(templatesNamed(names));
  }
  Selection(const std::vector<std::string>& given) : Bench(currentTestName()), names(given) {
    storeTemplates(templatesNamed(names));
  }
  // The keys are queued before the screen starts, since the call returns only when the screen
  // closes. The sequence therefore has to end with a key that leaves it, such as ESC or an
  // accepted ENTER.
  void run(int mode, std::initializer_list<int> keys) {
    con.pushKeys(keys);
    TemplateSelection(st, mode);
  }
  // Cuts out 17 rows of 38 columns from row 4, column 13, the same shape that listArea() builds.
  std::vector<std::string> list(size_t shot) const { return region(con.shots[shot], 4, 13, 17, 38); }
  int selected(size_t shot) const { return selectedRow(con.attrs[shot]); }
  std::vector<std::string> names;
};

// Three templates fit on one page, so paging can only move the bar. The store order is kept as
// given, with "beta" in lower case between two capitalised names.
TEST(TemplateSelection, ThreeTemplatesAsShownAndPagedDown) {
  Selection s({"Alpha", "beta", "Gamma"});
  // Taken before the screen is drawn, to prove at the end that leaving it restores what was
  // underneath.
  std::vector<std::string> before = testing::textRows(s.con, 0, 0, 25, 80);
  s.run(0, {key::kPgDn, key::kPgDn, key::kEsc});

  // The figures at column 52 come from templatesNamed(): kind D, field counts 1 to 3 and header
  // records 0 to 2.
  std::vector<std::string> screen = {"\u250C" + repeat("\u2500", 78) + "\u2510",
                                     boxRow({{31, "Template Selection"}}),
                                     boxRow(),
                                     boxRow(),
                                     boxRow({{13, "Alpha"}, {52, "D      1      0"}}),
                                     boxRow({{13, "beta"}, {52, "D      2      1"}}),
                                     boxRow({{13, "Gamma"}, {52, "D      3      2"}})};
  // Rows 7 to 20 are the 14 unused list rows and row 21 is the gap above the key help, which
  // brings the grid to 25 rows with the three that follow.
  for (int r = 7; r <= 21; ++r) screen.push_back(boxRow());
  screen.push_back(
      boxRow({{2, "Enter"}, {7, "=Use selected template"}, {46, "ESC"}, {49, "=Return to previous screen"}}));
  screen.push_back(boxRow({{2, "Del"}, {7, "Delete selected template"}}));
  screen.push_back("\u2514" + repeat("\u2500", 78) + "\u2518");
  EXPECT_EQ(s.con.shots[0], screen);

  std::vector<std::string> attrs = {attrRow(), attrRow({{31, 48, 't'}})};
  for (int r = 2; r <= 21; ++r) attrs.push_back(attrRow());
  // Row 4 was pushed in list colour with the others and is replaced by the bar over the first
  // template. The later pushes add rows 22 to 24, where 'y' marks the key names in the help lines.
  attrs[4] = attrRow({{13, 66, 's'}});
  attrs.push_back(attrRow({{2, 6, 'y'}, {46, 48, 'y'}}));
  attrs.push_back(attrRow({{2, 4, 'y'}}));
  attrs.push_back(attrRow());
  EXPECT_EQ(s.con.attrs[0], attrs);

  EXPECT_EQ(s.selected(1), 3);  // lastFirstShown is 1: PgDn goes to the last template
  EXPECT_EQ(s.selected(2), 3);
  // Exactly one tone: the second PgDn finds the last template already selected.
  EXPECT_EQ(s.con.tones(), std::vector<VirtualConsole::Tone>{kMenuTone});
  // ESC: the screen comes back, nothing is loaded, the cursor waits before the first entry.
  EXPECT_EQ(testing::textRows(s.con, 0, 0, 25, 80), before);
  EXPECT_EQ(s.st.templates.templateLoaded, 0);
  EXPECT_EQ(s.st.templates.templateDirectory.cursorIndex(), 0);
}

// A page is 17 rows and the last page starts at 40 - 17 + 1 = 24. PgDn takes the first row shown
// from 1 to 18, then to 24 instead of 35; the third press moves the bar to the last row, and the
// fourth sounds the tone. PgUp goes from 24 to 7, then to 1 instead of -10, and the third press
// sounds the tone.
TEST(TemplateSelection, FortyTemplatesPageDownThroughTheList) {
  Selection s(40);
  s.run(0, {key::kPgDn, key::kPgDn, key::kPgDn, key::kPgDn, key::kPgUp, key::kPgUp, key::kPgUp, key::kEsc});
  // Shot n is drawn before key n is read, counting from 0, so it shows the effect of the first n
  // keys.
  EXPECT_EQ(s.list(0), listArea(s.names, 1, 40));
  EXPECT_EQ(s.list(1), listArea(s.names, 18, 40));
  EXPECT_EQ(s.selected(1), 1);
  EXPECT_EQ(s.list(2), listArea(s.names, 24, 40));
  EXPECT_EQ(s.selected(2), 1);
  EXPECT_EQ(s.list(3), listArea(s.names, 24, 40));
  EXPECT_EQ(s.selected(3), 17);  // template 40
  EXPECT_EQ(s.selected(4), 17);  // already there: tone
  EXPECT_EQ(s.list(5), listArea(s.names, 7, 40));
  EXPECT_EQ(s.selected(5), 1);
  EXPECT_EQ(s.list(6), listArea(s.names, 1, 40));
  EXPECT_EQ(s.selected(7), 1);  // PgUp on the first page selects template 1, then a tone
  EXPECT_EQ(s.con.tones(), (std::vector<VirtualConsole::Tone>{kMenuTone, kMenuTone}));
}

// The bar travels inside the page first and the list moves only when the bar is at its edge.
// Sixteen Downs reach row 17 without scrolling, and the seventeenth shifts the list by one while
// the bar stays on row 17.
TEST(TemplateSelection, DownOnTheSeventeenthRowScrollsAndUpOnTheFirstScrollsBack) {
  Selection s(20);
  std::vector<int> keys(16, key::kDown);
  keys.push_back(key::kDown);             // shot 17: templates 2-18, 18 selected
  keys.insert(keys.end(), 16, key::kUp);  // shot 33: 2 on the first row
  keys.push_back(key::kUp);               // shot 34: templates 1-17, 1 selected
  keys.push_back(key::kUp);               // tone
  keys.push_back(key::kEsc);
  // run() takes an initializer list, which a vector cannot be turned into, so these keys are
  // queued one by one.
  for (int k : keys) s.con.pushKey(k);
  TemplateSelection(s.st, 0);
  EXPECT_EQ(s.list(16), listArea(s.names, 1, 20));
  EXPECT_EQ(s.selected(16), 17);
  EXPECT_EQ(s.list(17), listArea(s.names, 2, 20));
  EXPECT_EQ(s.selected(17), 17);
  EXPECT_EQ(s.list(33), listArea(s.names, 2, 20));
  EXPECT_EQ(s.selected(33), 1);
  EXPECT_EQ(s.list(34), listArea(s.names, 1, 20));
  EXPECT_EQ(s.selected(34), 1);
  EXPECT_EQ(s.con.tones(), std::vector<VirtualConsole::Tone>{kMenuTone});
}

// Down selects template 2, 'x' has no meaning here and sounds the tone without moving the bar, and
// ENTER loads. The expected values are rebuilt from the names rather than read back from the
// store: ts[1] has two fields, separator '<' and header record 1.
TEST(TemplateSelection, EnterLoadsTheTemplateAndTakesItsSetup) {
  Selection s(3);
  s.run(0, {key::kDown, 'x', key::kEnter});
  std::vector<HandTemplate> ts = templatesNamed(s.names);
  EXPECT_EQ(s.st.templates.templateLoaded, 1);
  // selectedTemplate and the directory cursor count from 1, the vector from 0, so 2 here goes with
  // ts[1].
  EXPECT_EQ(s.st.templates.selectedTemplate, 2);
  EXPECT_EQ(s.st.templates.templateDirectory.cursorIndex(), 2);
  EXPECT_EQ(s.st.setup.separatorChar, ts[1].separator);
  EXPECT_EQ(s.st.setup.headerRecord, ts[1].headerRecord);
  EXPECT_EQ(describeLists(s.st), describeTemplate(ts[1]));
  EXPECT_EQ(s.con.tones(), std::vector<VirtualConsole::Tone>{kMenuTone});  // 'x'
}

// No ESC is queued after the confirming ENTER: with an empty list the screen must end by itself.
// The store file is then gone, rather than left with a count of zero.
TEST(TemplateSelection, DeletingTheOnlyTemplateEndsTheScreen) {
  Selection s(1);
  std::vector<std::string> before = testing::textRows(s.con, 0, 0, 25, 80);
  s.run(0, {key::kDel, key::kEnter});
  EXPECT_TRUE(s.shown("ENTER to confirm deletion, ESC to cancel"));
  EXPECT_FALSE(fs::exists(s.storePath()));
  EXPECT_EQ(s.st.templates.templateLoaded, 0);
  EXPECT_TRUE(s.st.templates.templateDirectory.empty());
  EXPECT_EQ(testing::textRows(s.con, 0, 0, 25, 80), before);
  // Both keys were read, so the deletion really passed through its confirmation.
  EXPECT_EQ(s.con.keysLeft(), 0u);
}

// Twenty Downs select template 21 on row 17, so the list starts at 21 - 16 = 5, and sixteen Ups
// bring the bar to template 5 on the first row. That gives a page start other than 1 on which to
// delete the top entry.
TEST(TemplateSelection, DeletingOnTheFirstRowOfAPageFromFiveShowsTheListFromThree) {
  Selection s(30);
  std::vector<int> keys(20, key::kDown);            // template 21 on row 17, firstShown 5
  keys.insert(keys.end(), 16, key::kUp);            // template 5 on the first row
  keys.insert(keys.end(), {key::kDel, key::kEsc});  // cancelled: shot 38 as shot 36
  keys.insert(keys.end(), {key::kDel, key::kEnter, key::kEsc});
  for (int k : keys) s.con.pushKey(k);
  TemplateSelection(s.st, 0);
  // After 36 keys the next one read is Del. Shot 37 is its confirmation, and shot 38 is the list
  // again after ESC.
  EXPECT_EQ(s.list(36), listArea(s.names, 5, 30));
  EXPECT_EQ(s.selected(36), 1);
  EXPECT_EQ(s.list(38), listArea(s.names, 5, 30));

  // Index 4 is template 5, the one deleted.
  std::vector<std::string> left = s.names;
  left.erase(left.begin() + 4);
  EXPECT_EQ(directoryNames(s.st), left);
  size_t last = s.con.shots.size() - 1;
  // 29 templates are left and the list starts at 3, so row 3 is entry 5 of the new list, formerly
  // template 6.
  EXPECT_EQ(s.list(last), listArea(left, 3, 29));
  EXPECT_EQ(s.selected(last), 3);  // the template that followed the deleted one
  // Built from the full list and then shortened, so the templates after the gap keep their field
  // counts and header records. Building from `left` would give the former template 6 header record
  // 4 instead of 5.
  std::vector<HandTemplate> kept = templatesNamed(s.names);
  kept.erase(kept.begin() + 4);
  // store() works out the positions anew, so the records behind the deleted one must have moved up
  // and have their positions corrected, byte for byte.
  EXPECT_EQ(readFile(s.storePath()), store(kept));
  // Reading the directory again checks that the file agrees with the list kept in memory.
  LoadTemplateDirectory(s.st);
  EXPECT_EQ(directoryNames(s.st), left);
}

// Mode 1 picks a template without loading it. Del is passed over without a tone, Down then moves
// from template 1 to 2, and ENTER reports 2 through the cursor and selectedTemplate.
TEST(TemplateSelection, ThePickListIgnoresDelAndLoadsNothing) {
  Selection s(3);
  // Set to 1 beforehand to show that the pick list leaves the flag alone, where mode 0 clears it
  // on ESC or an empty list.
  s.st.templates.templateLoaded = 1;
  s.run(1, {key::kDel, key::kDown, key::kEnter});
  EXPECT_EQ(s.con.shots[0][23], boxRow());
  EXPECT_EQ(s.list(1), listArea(s.names, 1, 3));
  EXPECT_TRUE(s.con.tones().empty());
  EXPECT_EQ(s.st.templates.templateDirectory.count(), 3);
  EXPECT_EQ(s.st.templates.templateDirectory.cursorIndex(), 2);
  EXPECT_EQ(s.st.templates.selectedTemplate, 2);
  EXPECT_EQ(s.st.templates.templateLoaded, 1);
  EXPECT_TRUE(s.st.setup.matchupList.empty());
}

// No key is queued, so the call has to return before it draws or reads anything. The flag starts
// at 1 so that the 0 checked below must come from the call.
TEST(TemplateSelection, NoTemplatesShowsNothing) {
  Bench b(currentTestName());
  LoadTemplateDirectory(b.st);
  b.st.templates.templateLoaded = 1;
  TemplateSelection(b.st, 0);
  EXPECT_EQ(b.st.templates.templateLoaded, 0);
  EXPECT_TRUE(b.con.shots.empty());
}

// ---- the Save Template dialog and the save ----

std::vector<std::string> dialogRows(const std::vector<std::string>& shot) {
  // The dialog covers rows 7 to 16 and columns 7 to 71, frame included.
  return region(shot, 7, 7, 10, 65);
}

std::string dialogRow(std::initializer_list<std::pair<int, std::string>> texts = {}) {
  // The 63 blanks stand for columns 8 to 70, so a text at column 34 goes to index 26.
  std::string inner(63, ' ');
  for (const auto& [col, t] : texts) inner.replace(static_cast<size_t>(col - 8), t.size(), t);
  return "\u2502" + inner + "\u2502";
}

// "Mail" matches no stored name, so a single ENTER accepts it without a confirmation.
TEST(SaveTemplateDialog, AsShownAndANewName) {
  Bench b(currentTestName());
  b.storeTemplates({delimited("Alpha", 1)});
  TemplateEntry e;
  b.con.pushText("Mail");
  b.con.pushKey(key::kEnter);
  EXPECT_EQ(SaveTemplateDialog(b.st, e), FlowResult::kAccepted);
  EXPECT_STREQ(e.name, "Mail");
  EXPECT_EQ(b.st.templates.templateDirectory.cursorIndex(), -1);  // past the last entry: a new name

  std::vector<std::string> box = {"\u250C" + repeat("\u2500", 63) + "\u2510",
                                  dialogRow({{34, "Save Template"}}),
                                  dialogRow(),
                                  dialogRow({{9, "Enter Template Name:"}}),
                                  dialogRow(),
                                  dialogRow({{13, "Press F2 for a selection list of existing templates."}}),
                                  dialogRow({{13, "Press Enter to save the template."}}),
                                  dialogRow({{13, "Press ESC to exit without saving."}}),
                                  dialogRow(),
                                  "\u2514" + repeat("\u2500", 63) + "\u2518"};
  EXPECT_EQ(dialogRows(b.con.shots[0]), box);
  box[3] = dialogRow({{9, "Enter Template Name:"}, {30, "Mail"}});
  // Shot 4 is the screen after the four letters, before ENTER is read.
  EXPECT_EQ(dialogRows(b.con.shots[4]), box);

  // The runs add up to the 65 columns of the box. The title starts at 7 + 27 = 34 and the field at
  // 7 + 23 = 30; the field is 40 cells wide and ends at column 69.
  const auto& attrs = b.con.attrs[0];
  EXPECT_EQ(attrs[8].substr(7, 65), std::string(27, 'g') + std::string(13, 't') + std::string(25, 'g'));
  EXPECT_EQ(attrs[10].substr(7, 65), std::string(23, 'g') + std::string(40, 'f') + std::string(2, 'g'));
  EXPECT_EQ(b.con.cursors[0], (std::pair<int, int>{10, 30}));
  EXPECT_EQ(b.con.cursors[4], (std::pair<int, int>{10, 34}));
  EXPECT_EQ(b.con.shapes[0], b.st.screen.normalCursor());
}

// The field starts in overwrite mode at column 30, so after "abcd" the cursor is at 34. End goes
// to the last character, not behind it, which is why Del then removes the "d". Behind the text,
// Del and Backspace bring the cursor back to 34 and remove nothing.
TEST(SaveTemplateDialog, EditingKeys) {
  struct Case {
    const char* what;
    std::vector<int> keys;  // after typing "abcd"
    const char* name;
    int cursorColumn;
  } cases[] = {
      {"typed", {}, "abcd", 34},
      {"Left, Backspace", {key::kLeft, key::kBackspace}, "abd", 32},
      {"Home, Del", {key::kHome, key::kDel}, "bcd", 30},
      {"End, Del", {key::kEnd, key::kDel}, "abc", 33},
      {"Del past the end", {key::kRight, key::kRight, key::kDel}, "abcd", 34},
      {"Backspace past the end", {key::kRight, key::kRight, key::kBackspace}, "abcd", 34},
      {"Home, overwrite", {key::kCtrlHome, 'X', 'Y'}, "XYcd", 32},
      {"Home, Ins, insert", {key::kHome, key::kIns, 'X', 'Y'}, "XYabcd", 32},
      {"Left at 0 stays", {key::kHome, key::kLeft, key::kCtrlLeft}, "abcd", 30},
      {"a key without meaning", {key::kF3}, "abcd", 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b(currentTestName());
    // The folder holds no store, so no name can clash and ENTER closes the dialog at once.
    LoadTemplateDirectory(b.st);
    TemplateEntry e;
    b.con.pushText("abcd");
    for (int k : c.keys) b.con.pushKey(k);
    b.con.pushKey(key::kEnter);
    ASSERT_EQ(SaveTemplateDialog(b.st, e), FlowResult::kAccepted);
    EXPECT_STREQ(e.name, c.name);
    // ENTER is the last key read, so the last cursor and the last shot show the field after the
    // editing keys.
    EXPECT_EQ(b.con.cursors.back(), (std::pair<int, int>{10, c.cursorColumn}));
    // The name is padded with blanks to eight cells, so a letter left on the screen after a
    // deletion is caught: "abc" must be followed by five blanks.
    EXPECT_EQ(region(b.con.shots.back(), 10, 30, 1, 40)[0].substr(0, 8),
              (c.name + std::string(8, ' ')).substr(0, 8));
  }
}

// The cursor stops on the 40th place, column 30 + 39 = 69. In insert mode a full field refuses the
// 'x' with a tone instead of pushing the last character out.
TEST(SaveTemplateDialog, TheFieldHoldsFortyCharacters) {
  Bench b(currentTestName());
  LoadTemplateDirectory(b.st);
  TemplateEntry e;
  b.con.pushText(std::string(45, 'n'));  // overwrite: the last five land on the 40th place
  b.con.pushKeys({key::kHome, key::kIns, 'x', key::kEnter});  // insert into a full field: tone
  ASSERT_EQ(SaveTemplateDialog(b.st, e), FlowResult::kAccepted);
  EXPECT_STREQ(e.name, std::string(40, 'n').c_str());
  EXPECT_EQ(b.con.cursors[45], (std::pair<int, int>{10, 69}));
  EXPECT_EQ(b.con.tones(), std::vector<VirtualConsole::Tone>{kRefusedTone});
}

// Two refusals in a row: ENTER on an empty name, then F2 without a template to list. The dialog
// stays open after both and still accepts a name.
TEST(SaveTemplateDialog, EmptyNameAndNoTemplatesToPick) {
  Bench b(currentTestName());
  LoadTemplateDirectory(b.st);
  TemplateEntry e;
  b.con.pushKeys({key::kEnter, key::kF2, 'a', key::kEnter});
  ASSERT_EQ(SaveTemplateDialog(b.st, e), FlowResult::kAccepted);
  EXPECT_EQ(b.con.tones(), (std::vector<VirtualConsole::Tone>{kRefusedTone, kRefusedTone}));
  // Shot 2 follows F2 and shows the message in row 9; shot 3 follows the 'a' and must have the row
  // blank again, in the dialog's own colour.
  EXPECT_EQ(region(b.con.shots[2], 9, 19, 1, 33)[0], "There are no templates to display");
  EXPECT_EQ(b.con.attrs[2][9].substr(19, 33), std::string(33, 'r'));
  EXPECT_EQ(region(b.con.shots[3], 9, 19, 1, 33)[0], std::string(33, ' '));
  EXPECT_EQ(b.con.attrs[3][9].substr(19, 33), std::string(33, 'g'));
}

// ENTER finds Beta and asks, ESC returns to the field with the text kept, the next ENTER asks
// again and the last one confirms. With the four letters that makes eight keys, hence eight shots.
TEST(SaveTemplateDialog, ANameEqualButForCaseAsksBeforeReplacing) {
  Bench b(currentTestName());
  b.storeTemplates({delimited("Alpha", 1), delimited("Beta", 2)});
  TemplateEntry e;
  b.con.pushText("bETA");
  b.con.pushKeys({key::kEnter, key::kEsc, key::kEnter, key::kEnter});
  ASSERT_EQ(SaveTemplateDialog(b.st, e), FlowResult::kAccepted);
  EXPECT_TRUE(b.shown("Press ENTER to replace, ESC to enter new name"));
  EXPECT_EQ(b.con.shots.size(), 8u);  // ESC went back to editing, the second ENTER asked again
  // The cursor rests on Beta, the entry to be replaced, while the name keeps the case it was typed
  // in.
  EXPECT_EQ(b.st.templates.templateDirectory.cursorIndex(), 2);
  EXPECT_STREQ(e.name, "bETA");
}

// The box of a confirmation (two lines, centred on rows 9-14), as shown.
Grid confirmationBox(const std::string& first, const std::string& second) {
  // The inner width is the longer line plus a blank on both sides. Lengths are taken from the
  // ASCII texts alone, because the frame characters are longer in bytes than on the screen. Two
  // lines of 40 characters give 42 inside and 44 with the frame.
  const size_t inner = std::max(first.size(), second.size()) + 2;
  auto line = [&](const std::string& t) {
    return "\u2502 " + t + std::string(inner - 1 - t.size(), ' ') + "\u2502";
  };
  return {"\u250c" + repeat("\u2500", static_cast<int>(inner)) + "\u2510",
          line(""),
          line(first),
          line(second),
          line(""),
          "\u2514" + repeat("\u2500", static_cast<int>(inner)) + "\u2518"};
}
// The first shot whose row 11 holds `text`, or -1.
int shotShowing(const std::vector<Grid>& shots, const std::string& text) {
  // Row 11 is the first text line of the box: row 9 is the frame and row 10 is blank.
  for (size_t i = 0; i < shots.size(); ++i)
    if (shots[i][11].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// The second case uses a name that fills the 40-character field, the widest box a name can cause:
// its first line has 64 characters, so the box is 68 columns wide from column 6 and still fits the
// screen.
TEST(TemplateConfirmations, NameTheTemplateInTheBox) {
  const std::string longest = "Quarterly customer export, all regions 4";  // 40 characters
  ASSERT_EQ(longest.size(), 40u);
  struct Case {
    const char* what;
    std::string first, second;
  };
  const Case cases[] = {
      {"delete", "Delete the template \"Customers of 1998\"?", "ENTER to confirm deletion, ESC to cancel"},
      {"replace", "Replace the template \"" + longest + "\"?",
       "Press ENTER to replace, ESC to enter new name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copied out of the branch, because the bench that owns the shots is destroyed at the end of
    // it.
    std::vector<Grid> shots;
    if (std::string(c.what) == "delete") {
      Selection s(std::vector<std::string>{"Alpha", "Customers of 1998"});
      // The first ESC cancels the deletion and the second leaves the list.
      s.run(0, {key::kDown, key::kDel, key::kEsc, key::kEsc});
      EXPECT_EQ(s.st.templates.templateDirectory.count(), 2);  // ESC kept it
      shots = s.con.shots;
    } else {
      Bench b(currentTestName());
      b.storeTemplates({delimited("Alpha", 1), delimited(longest, 2)});
      TemplateEntry e;
      b.con.pushText(longest);
      // ENTER asks about replacing, the first ESC goes back to the name and the second gives up
      // the dialog, which then reports kEscaped.
      b.con.pushKeys({key::kEnter, key::kEsc, key::kEsc});
      EXPECT_EQ(SaveTemplateDialog(b.st, e), FlowResult::kEscaped);
      shots = b.con.shots;
    }
    const int shot = shotShowing(shots, c.first);
    // Stops here when no shot matched, since -1 must not be used as an index below.
    ASSERT_GE(shot, 0);
    const int width = static_cast<int>(std::max(c.first.size(), c.second.size())) + 4;
    EXPECT_EQ(region(shots[static_cast<size_t>(shot)], 9, (80 - width) / 2, 6, width),
              confirmationBox(c.first, c.second));
  }
}

// The name is passed in and out through the same entry, so what was typed must not remain in it
// after ESC.
TEST(SaveTemplateDialog, EscapeGivesBackTheNameItOpenedWith) {
  Bench b(currentTestName());
  b.storeTemplates({delimited("Alpha", 1)});
  TemplateEntry e;
  std::strcpy(e.name, "Start");
  b.con.pushText("XY");
  b.con.pushKey(key::kEsc);
  EXPECT_EQ(SaveTemplateDialog(b.st, e), FlowResult::kEscaped);
  EXPECT_STREQ(e.name, "Start");
  EXPECT_EQ(b.st.templates.templateDirectory.cursorIndex(), 0);
}

// The whole file is compared, so the header, entry, matchups, fields and column pairs are covered
// together. The count of 99 would show up in the entry if it were used; the six columns must be
// stored instead.
TEST(SaveTemplate, StoresTheSetupInUseUnderTheNameGiven) {
  HandTemplate cols = columnar("Columns", 6);
  cols.fieldCount = 6;
  Bench b(currentTestName());
  LoadTemplateDirectory(b.st);
  useSetup(b.st, cols);
  b.st.setup.inputFieldCount = 99;  // a columnar entry counts the columns instead
  b.st.templates.setupChanged = 1;
  b.con.pushText("Columns");
  b.con.pushKey(key::kEnter);
  SaveTemplate(b.st);
  EXPECT_EQ(readFile(b.storePath()), store({cols}));
  EXPECT_EQ(b.st.templates.setupChanged, 0);
  EXPECT_EQ(b.st.templates.templateLoaded, 0);
}

// ESC leaves the store untouched byte for byte, yet setupChanged is cleared just as after a save.
TEST(SaveTemplate, EscapeStoresNothing) {
  Bench b(currentTestName());
  b.storeTemplates({delimited("Alpha", 1)});
  std::string old = readFile(b.storePath());
  useSetup(b.st, delimited("New", 2));
  b.st.templates.setupChanged = 1;
  b.con.pushText("New");
  b.con.pushKey(key::kEsc);
  SaveTemplate(b.st);
  EXPECT_EQ(readFile(b.storePath()), old);
  EXPECT_EQ(b.st.templates.setupChanged, 0);
}

// Having Alpha loaded is what makes the dialog open with that name. The first ENTER accepts it and
// the second confirms the replacement.
TEST(SaveTemplate, ALoadedTemplateIsOfferedUnderItsNameAndReplaced) {
  Bench b(currentTestName());
  HandTemplate alpha = delimited("Alpha", 2), gamma = delimited("Gamma", 3);
  b.storeTemplates({alpha, gamma});
  LoadTemplate(b.st.templates, b.st.setup, b.st.files.programPath, 1, TemplatePart::kAll);
  HandTemplate changed = alpha;
  // Changes one matchup, target 41, which was unmatched in Alpha. The stored file must differ in
  // that record while Gamma stays as it was.
  changed.matches[40] = 2;
  useSetup(b.st, changed);
  b.st.setup.fileKind = FileKind::kDelimited;
  b.st.templates.setupChanged = 1;
  b.con.pushKeys({key::kEnter, key::kEnter});
  SaveTemplate(b.st);
  EXPECT_EQ(region(b.con.shots[0], 10, 30, 1, 5)[0], "Alpha");
  EXPECT_EQ(readFile(b.storePath()), store({changed, gamma}));
  EXPECT_EQ(b.st.templates.templateLoaded, 0);
}

// Picking Gamma leaves the directory cursor on it, but the typed name decides: "Delta" is stored
// as a new entry between Alpha and Gamma, and Gamma is not replaced.
TEST(SaveTemplate, ANamePickedWithF2AndTypedOverIsANewTemplate) {
  Bench b(currentTestName());
  HandTemplate alpha = delimited("Alpha", 2), gamma = delimited("Gamma", 3);
  b.storeTemplates({alpha, gamma});
  HandTemplate setup = delimited("Delta", 4);
  useSetup(b.st, setup);
  b.st.templates.setupChanged = 1;
  // F2, in the pick list Del (ignored) Down ENTER; then "Delta" over "Gamma".
  b.con.pushKeys({key::kF2, key::kDel, key::kDown, key::kEnter});
  b.con.pushText("Delta");
  b.con.pushKey(key::kEnter);
  SaveTemplate(b.st);
  // Keys 0 to 3 open the pick list, try Del, move down and choose, so shot 4 is the dialog again,
  // with the cursor at the start of the field. The five letters of "Delta" then cover "Gamma"
  // exactly.
  EXPECT_EQ(region(b.con.shots[4], 10, 30, 1, 5)[0], "Gamma");
  EXPECT_EQ(b.con.cursors[4], (std::pair<int, int>{10, 30}));
  EXPECT_EQ(b.con.shapes[4], b.st.screen.normalCursor());
  EXPECT_EQ(b.con.shots[1][23], boxRow());  // no deletion line in the pick list
  EXPECT_TRUE(b.con.tones().empty());
  EXPECT_EQ(readFile(b.storePath()), store({alpha, setup, gamma}));
}

// Another instance saved Beta after this one read the store: the list and the
// name check go by the store as it is now.
TEST(SaveTemplate, NamesSavedByAnotherInstanceCountToo) {
  // Both states use the same program folder. This one has read a directory with Alpha alone and is
  // not told of the change.
  Bench b(currentTestName());
  HandTemplate alpha = delimited("Alpha", 2), beta = delimited("Beta", 3);
  b.storeTemplates({alpha});
  {
    ShotConsole otherCon;
    ProgramState other(otherCon);
    other.screen.setup();
    other.files.programPath = b.st.files.programPath;
    LoadTemplateDirectory(other);
    useSetup(other, beta);
    ASSERT_TRUE(AddTemplate(other, entryFor(beta), 0));
  }
  b.con.pushKey(key::kEsc);
  TemplateSelection(b.st, 0);
  // The region is five columns wide, which gives "Beta" a trailing blank.
  EXPECT_EQ(region(b.con.shots[0], 4, 13, 2, 5), (std::vector<std::string>{"Alpha", "Beta "}));

  // Same name but for case, and columnar instead of delimited, so the replacement cannot be
  // mistaken for the Beta stored before.
  HandTemplate mine = columnar("beta", 2);
  useSetup(b.st, mine);
  b.st.setup.fileKind = FileKind::kColumnar;
  b.st.templates.setupChanged = 1;
  b.con.pushText("beta");
  b.con.pushKeys({key::kEnter, key::kEnter});
  SaveTemplate(b.st);
  EXPECT_TRUE(b.shown("Press ENTER to replace, ESC to enter new name"));
  // Had the name check used the old list, "beta" would have been new and the second ENTER would be
  // left over.
  EXPECT_EQ(b.con.keysLeft(), 0);
  EXPECT_EQ(readFile(b.storePath()), store({alpha, mine}));
}

// A workbook is read as a delimited file: a columnar template is refused
// where it is chosen, and the list stays for another choice.
TEST(TemplateSelection, ColumnarTemplateOnAWorkbookIsRefusedOnTheList) {
  // The notice has 64 characters and starts at column 8, which centres it on the 80 columns. The
  // same keys run with and without a workbook, to show that the refusal depends on the workbook
  // and not on the template alone.
  const std::string notice = "the template is columnar; a workbook is read as a delimited file";
  for (bool workbook : {true, false}) {
    SCOPED_TRACE(workbook ? "workbook" : "text file");
    Bench b(currentTestName() + (workbook ? "-wb" : "-text"));
    b.storeTemplates({columnar("Cols", 2), delimited("Delim", 2)});
    // An empty WorkbookInput is enough: its presence marks the input as a workbook.
    if (workbook) b.st.files.workbook = std::make_unique<WorkbookInput>();
    b.con.pushKeys({key::kEnter, key::kDown, key::kEnter});
    TemplateSelection(b.st, 0);
    if (!workbook) {
      EXPECT_EQ(b.con.shots.size(), 1u) << "the first ENTER uses the template";
      EXPECT_EQ(b.st.templates.selectedTemplate, 1);
      continue;
    }
    // Three keys are read: the refused ENTER, Down, which also wipes the notice, and the ENTER
    // that takes the delimited template.
    ASSERT_EQ(b.con.shots.size(), 3u);
    EXPECT_EQ(region(b.con.shots[1], 3, 0, 1, 80)[0], boxRow({{8, notice}}));
    EXPECT_EQ(region(b.con.attrs[1], 3, 8, 1, 64)[0], repeat("r", 64));
    EXPECT_EQ(b.con.tones(), std::vector<VirtualConsole::Tone>{testing::kErrorTone});
    EXPECT_EQ(region(b.con.shots[2], 3, 0, 1, 80)[0], boxRow()) << "the notice goes with the next key";
    EXPECT_EQ(region(b.con.attrs[2], 3, 1, 1, 78)[0], repeat("c", 78));
    EXPECT_EQ(b.st.templates.templateLoaded, 1);
    EXPECT_EQ(b.st.templates.selectedTemplate, 2);
  }
}

}  // namespace
}  // namespace ac
