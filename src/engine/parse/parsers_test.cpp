/*
 * Runs the parsers of names, places, phones and dates, and the name-table helpers, over tables of
 * values with their expected elements. A loop takes a row, calls the parser for a part and
 * compares one string, in which "" stands for no element; small adapters (nameOr, placeOr, dateOr)
 * make that string from the parser's bool and its result argument. The name tests share a fixture
 * of three tables that NameTables only refers to, and a test swaps one by building another
 * NameTables. The date tests pass a fixed run date, so two-digit years don't depend on the clock.
 */
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/digits.h"
#include "engine/parse/phone_parser.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/parse/name_parser.h"

namespace ac {
namespace {

// Constexpr so that the static_assert below can call it while compiling; it takes whatever can be
// iterated and whose rows have a `code`.
template <class Table>
constexpr bool hasCode(const Table& table, int code) {
  for (const auto& row : table)
    if (row.code == code) return true;
  return false;
}
// One more than the largest code, whatever the order of the rows: codes 1, 5, 2 give 6. A gap
// between codes is not looked for, and a table without rows gives 1, as the search starts from 0.
template <class Table>
constexpr int pastLastCode(const Table& table) {
  int last = 0;
  for (const auto& row : table) last = row.code > last ? row.code : last;
  return last + 1;
}

// Codes that no row of their kind's table has: a gap among the name codes,
// and the codes just past the last place and date codes, so that a new row
// moves them on.
constexpr int kNoSuchNameFormat = 3;
constexpr int kNoSuchPlaceFormat = pastLastCode(kCityStateZipFormats);
constexpr int kNoSuchDateFormat = pastLastCode(kDateFormats);
// The name code is written by hand, not derived like the other two. If a row with code 3 joins
// kNameFormats, the build stops here; otherwise the case for an unknown name format would silently
// test a real one.
static_assert(!hasCode(kNameFormats, kNoSuchNameFormat));

// Entries go in as given and in order, with blank and duplicate ones kept. The tests rely on both:
// the earlier entry of a table wins a search, and entry numbers count blank records too.
NameTable tableOf(std::initializer_list<const char*> entries) {
  NameTable t;
  for (const char* e : entries) t.append(e);
  return t;
}

// A plain vector copy, so that a whole table can be compared with one EXPECT_EQ, order and
// spelling included.
std::vector<std::string> entriesOf(const NameTable& t) {
  std::vector<std::string> v;
  for (const auto& e : t) v.push_back(e);
  return v;
}

// "" stands for no element (the parser returns false).
std::string nameOr(const NameTables& tables, const std::string& value, int part, int format) {
  // The parser must overwrite or clear this seed. If it returned false and left the string alone,
  // "junk" would come back in the text below and fail the comparison.
  std::string result = "junk";
  bool found = parseName(tables, value, part, format, result);
  // A false return has to come with an empty result. Anything left over is returned behind a "!",
  // which no expected value starts with, so the failure message shows what was left.
  if (!found) return result.empty() ? "" : "!result left: " + result;
  // True with an empty string breaks the parser's contract, so it must not look like the "" of no
  // element.
  return result.empty() ? "!found but empty" : result;
}

// googletest builds a new fixture object for each TEST_F, so the tables start the same every time.
// `tables` holds references to the three members, not copies; a test that needs another suffix or
// salutation table puts it in a NameTables of its own beside the members it keeps.
class NameParserTest : public ::testing::Test {
 protected:
  // Longer entries before the shorter ones they start with, as real tables keep them.
  NameTable separators = tableOf({"VAN DER", "VAN", "DE LA", "ST."});
  // II can stand before III although III starts with its letters: entries are compared by whole
  // words, so II never matches the word III.
  NameTable suffixes = tableOf({"JR", "SR", "II", "III", "PHD", "MD"});
  // THE REV has to come before REV. In THE REV JOHN SMITH the earlier entry wins, here THE REV at
  // word 1; with REV first the match would be word 2 alone and THE would stay outside it.
  NameTable salutations = tableOf({"MR", "MRS", "MS", "DR", "THE REV", "REV"});
  NameTables tables{separators, suffixes, salutations};
};

// A row gives all five elements of a value, since they depend on each other: a salutation or
// suffix that is found is no longer part of the first, middle or last name.
TEST_F(NameParserTest, EveryPartByFormat) {
  struct Case {
    std::string value;
    int format;
    std::string last, middle, first, suffix, salutation;
  };
  // A separator pulls the next word into the last name, so JOHN VAN DER BERG has no middle name.
  // Periods of the last name become blanks without doubling one (St. Clair gives St Clair), while
  // suffixes and salutations keep theirs. With kLast the whole rest of the value is the last name,
  // its double blanks included. The row with the unknown format still gives Mr., because the
  // salutation is found without the format; only the three name parts need it.
  const std::vector<Case> cases = {
      {"MR JOHN SMITH", format::kFirstMiddleLast, "SMITH", "", "JOHN", "", "MR"},
      {"Dr. John Paul Smith Jr.", format::kFirstMiddleLast, "Smith", "Paul", "John", "Jr.", "Dr."},
      {"JOHN VAN DER BERG", format::kFirstMiddleLast, "VAN DER BERG", "", "JOHN", "", ""},
      {"JOHN PAUL VAN BERG", format::kFirstMiddleLast, "VAN BERG", "PAUL", "JOHN", "", ""},
      {"John St. Clair", format::kFirstMiddleLast, "St Clair", "", "John", "", ""},
      {"THE REV JOHN SMITH", format::kFirstMiddleLast, "SMITH", "", "JOHN", "", "THE REV"},
      {"VAN BUREN MARTIN", format::kLastFirstMiddle, "VAN BUREN", "", "MARTIN", "", ""},
      {"Van Buren Martin Luther", format::kLastFirstMiddle, "Van Buren", "Luther", "Martin", "", ""},
      {"De La Cruz Maria", format::kLastFirstMiddle, "De La Cruz", "", "Maria", "", ""},
      {"DOE,JOHN", format::kLastFirstMiddle, "DOE", "", "JOHN", "", ""},
      {"Smith, John Paul, Jr.", format::kLastFirstMiddle, "Smith", "Paul", "John", "Jr.", ""},
      {"Smith Paul John", format::kLastMiddleFirst, "Smith", "Paul", "John", "", ""},
      {"Van Der Berg Paul John", format::kLastMiddleFirst, "Van Der Berg", "Paul", "John", "", ""},
      {"Mr. John P", format::kFirstMiddle, "", "P", "John", "", "Mr."},
      {"John", format::kFirst, "", "", "John", "", ""},
      {"Mr.", format::kFirst, "", "", "", "", "Mr."},
      {"Doe, Jr.", format::kLast, "Doe", "", "", "Jr.", ""},
      {"ST. JOHN", format::kLast, "ST JOHN", "", "", "", ""},
      {"John  Smith", format::kLast, "John  Smith", "", "", "", ""},
      // A comma between blanks leaves one of them.
      {"Julia Le , CPA", format::kLast, "Julia Le CPA", "", "", "", ""},
      {"Julia Le , CPA", format::kFirstMiddle, "", "Le CPA", "Julia", "", ""},
      {"Julia Le ,  CPA", format::kLast, "Julia Le  CPA", "", "", "", ""},
      {"Paul Quincy", format::kMiddle, "", "Paul Quincy", "", "", ""},
      {"Paul Smith", format::kMiddleLast, "Smith", "Paul", "", "", ""},
      {"Paul Van Der Berg", format::kMiddleLast, "Van Der Berg", "Paul", "", "", ""},
      {"Paul Smith John", format::kMiddleLastFirst, "Smith", "Paul", "John", "", ""},
      {"Paul Van Der Berg John", format::kMiddleLastFirst, "Van Der Berg", "Paul", "John", "", ""},
      {"Paul John", format::kMiddleFirst, "", "Paul", "John", "", ""},
      {"Paul John Smith", format::kMiddleFirstLast, "Smith", "Paul", "John", "", ""},
      {"Paul John Van Der Berg", format::kMiddleFirstLast, "Van Der Berg", "Paul", "John", "", ""},
      {"Mr. John Smith", kNoSuchNameFormat, "", "", "", "", "Mr."},  // no such name format
      {"", format::kFirstMiddleLast, "", "", "", "", ""},
      {" , ", format::kLast, "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    // Adds the value and format to any failure inside the loop; the expectations themselves name
    // only the part.
    SCOPED_TRACE("'" + c.value + "' format " + std::to_string(c.format));
    EXPECT_EQ(nameOr(tables, c.value, part::kLast, c.format), c.last) << "last";
    EXPECT_EQ(nameOr(tables, c.value, part::kMiddle, c.format), c.middle) << "middle";
    EXPECT_EQ(nameOr(tables, c.value, part::kFirst, c.format), c.first) << "first";
    EXPECT_EQ(nameOr(tables, c.value, part::kSuffix, c.format), c.suffix) << "suffix";
    EXPECT_EQ(nameOr(tables, c.value, part::kSalutation, c.format), c.salutation) << "salutation";
  }
  EXPECT_EQ(nameOr(tables, "MR JOHN SMITH", part::kNone, format::kFirstMiddleLast), "");
  // kNone and the code after kSalutation are no parts of a name, so both must give false and a
  // cleared result. A new name part that took the code after kSalutation would make this line test
  // a real part.
  EXPECT_EQ(nameOr(tables, "MR JOHN SMITH", part::kSalutation + 1, format::kFirstMiddleLast), "");
}

// The order of the result is that of the table, not of the value: with PHD before JR, "Jr. PhD"
// comes out as "PhD Jr.". Entries with the same words count once, so JR and Jr. give a single
// "Jr.", and J R, being two words, does not match the one word JR.
TEST_F(NameParserTest, SuffixesComeInTableOrderOncePerForm) {
  struct Case {
    NameTable suffixTable;
    std::string value;
    std::string suffix;
  };
  Case cases[] = {
      {tableOf({"JR", "PHD"}), "John Smith Jr. PhD", "Jr. PhD"},
      {tableOf({"PHD", "JR"}), "John Smith Jr. PhD", "PhD Jr."},
      {tableOf({"JR", "Jr.", "J R"}), "John Smith Jr.", "Jr."},
      {tableOf({"III", "II"}), "John Smith II", "II"},
      {tableOf({}), "John Smith Jr.", ""},
  };
  for (const auto& c : cases) {
    NameTables t{separators, c.suffixTable, salutations};
    EXPECT_EQ(nameOr(t, c.value, part::kSuffix, format::kFirstMiddleLast), c.suffix) << c.value;
  }
  // Looking up suffixes leaves the loaded table as it was.
  NameTables t{separators, cases[2].suffixTable, salutations};
  nameOr(t, "John Smith Jr.", part::kSuffix, format::kFirstMiddleLast);
  // The table holds JR and Jr., which are the same words. Had duplicates been dropped in the
  // caller's table and not in a copy, only JR and J R would be left here.
  EXPECT_EQ(entriesOf(cases[2].suffixTable), (std::vector<std::string>{"JR", "Jr.", "J R"}));
}

// M.D. is the two words M and D, which must stand side by side. "John M. Smith, M.D." reads as
// JOHN M SMITH M D: at word 2 the M is followed by SMITH and fails, at word 4 it is followed by D
// and matches, so the initial stays the middle name.
TEST_F(NameParserTest, DottedAndSeveralWordEntriesMatchWhereTheirWordsStand) {
  struct Case {
    std::string value;
    std::string last, middle, first, suffix, salutation;
  };
  // In the last row VAN alone would match at word 2, but VAN DER comes earlier in the separators
  // and matches at word 4. The earlier entry wins, so Van Smith is left as the middle name.
  const std::vector<Case> cases = {
      {"Mary Smith, M.D.", "Smith", "", "Mary", "M.D.", ""},
      // An initial M before the suffix, and a D before its M.
      {"John M. Smith, M.D.", "Smith", "M.", "John", "M.D.", ""},
      {"Dr. Jane Roe, Ph.D., M.D.", "Roe", "", "Jane", "Ph.D. M.D.", "Dr."},
      {"John Doe Ph.D.", "Doe", "", "John", "Ph.D.", ""},
      {"Ann Lee B.Sc.", "Lee", "", "Ann", "B.Sc.", ""},
      {"John Smith MD", "Smith", "", "John", "MD", ""},
      {"John Smith Jr. PhD", "Smith", "", "John", "Jr. PhD", ""},
      {"The Rev. Jordan Shields", "Shields", "", "Jordan", "", "The Rev."},
      {"Rev. Jordan Shields", "Shields", "", "Jordan", "", "Rev."},
      // Periods in the last name: one blank, never two.
      {"Mr. Peter St. John", "St John", "", "Peter", "", "Mr."},
      {"Mr. Peter St.John", "St John", "", "Peter", "", "Mr."},
      // A separator of two words found after a first word of its own.
      {"John Van Smith Van Der Berg", "Van Der Berg", "Van Smith", "John", "", ""},
  };
  // The dotted forms beside the plain ones, in either order.
  NameTable plainFirst = tableOf({"JR", "PHD", "PH.D.", "MD", "M.D.", "B.SC."});
  // Only the plain and dotted forms change places. PH.D. stays ahead of M.D. in both tables, so
  // "Ph.D. M.D." is expected from either and one list of cases serves both.
  NameTable dottedFirst = tableOf({"JR", "PH.D.", "PHD", "M.D.", "MD", "B.SC."});
  for (const NameTable* suffixTable : {&plainFirst, &dottedFirst}) {
    NameTables t{separators, *suffixTable, salutations};
    for (const auto& c : cases) {
      SCOPED_TRACE("'" + c.value + "' dotted " + (suffixTable == &dottedFirst ? "first" : "second"));
      EXPECT_EQ(nameOr(t, c.value, part::kLast, format::kFirstMiddleLast), c.last) << "last";
      EXPECT_EQ(nameOr(t, c.value, part::kMiddle, format::kFirstMiddleLast), c.middle) << "middle";
      EXPECT_EQ(nameOr(t, c.value, part::kFirst, format::kFirstMiddleLast), c.first) << "first";
      EXPECT_EQ(nameOr(t, c.value, part::kSuffix, format::kFirstMiddleLast), c.suffix) << "suffix";
      EXPECT_EQ(nameOr(t, c.value, part::kSalutation, format::kFirstMiddleLast), c.salutation)
          << "salutation";
    }
  }
  // Words the entry kept apart are joined by one blank.
  NameTable spaced = tableOf({"PH. D."});
  // The blanks between the words of a suffix follow the table entry, not the value: with PH.D. in
  // the table this same value gives "Ph.D." in the cases above.
  EXPECT_EQ(nameOr(NameTables{separators, spaced, salutations}, "John Doe Ph.D.", part::kSuffix,
                   format::kFirstMiddleLast),
            "Ph. D.");
  // Last name first: the separator and its word are taken, however many words it has.
  EXPECT_EQ(nameOr(tables, "St.John, Peter", part::kLast, format::kLastFirstMiddle), "St John");
  // St.John is one run of letters to the eye but two words to the search. If only one of them were
  // taken out with the last name, John would be left to be read as the first name.
  EXPECT_EQ(nameOr(tables, "St.John, Peter", part::kFirst, format::kLastFirstMiddle), "Peter");
}

// An entry's length as loaded is compared with that of the whole value, not of one word. DR. has
// three characters and the value DR two, so it is passed over, while ST. does match the ST of JOHN
// ST CLAIR.
TEST_F(NameParserTest, TableEntriesThatCannotMatch) {
  // An entry longer than the whole value is passed over.
  NameTable longer = tableOf({"DR."});
  EXPECT_EQ(
      nameOr(NameTables{separators, suffixes, longer}, "DR", part::kSalutation, format::kFirstMiddleLast),
      "");
  NameTable longerThenShort = tableOf({"DR.", "DR"});
  // Passing over the entry that is too long must not end the search: DR has the same first word
  // and is still tried after DR.
  EXPECT_EQ(nameOr(NameTables{separators, suffixes, longerThenShort}, "DR", part::kSalutation,
                   format::kFirstMiddleLast),
            "DR");

  // A blank record does not end the search.
  NameTable withBlank = tableOf({"MR", "", "DR"});
  EXPECT_EQ(nameOr(NameTables{separators, suffixes, withBlank}, "DR JOHN SMITH", part::kSalutation,
                   format::kFirstMiddleLast),
            "DR");
  // The salutation found behind the blank record must also be taken out of the name, or DR would
  // be the first name.
  EXPECT_EQ(nameOr(NameTables{separators, suffixes, withBlank}, "DR JOHN SMITH", part::kFirst,
                   format::kFirstMiddleLast),
            "JOHN");

  // Empty tables match nothing.
  NameTable none;
  // One empty table serves as all three, which is fine as NameTables only refers to it.
  NameTables empty{none, none, none};
  // Without salutations MR is an ordinary word and becomes the first name; without separators VAN
  // is not tied to BERG, so the last name is BERG alone.
  EXPECT_EQ(nameOr(empty, "MR JOHN VAN BERG", part::kFirst, format::kFirstMiddleLast), "MR");
  EXPECT_EQ(nameOr(empty, "MR JOHN VAN BERG", part::kLast, format::kFirstMiddleLast), "BERG");
  EXPECT_EQ(nameOr(empty, "MR JOHN VAN BERG", part::kSalutation, format::kFirstMiddleLast), "");
}

// A blank after each of the 24 commas would bring the 99 characters to 123. The words at both ends
// are checked so that a text cut short on the way is noticed.
TEST_F(NameParserTest, ValueLengthenedPastTheLimitIsParsedWhole) {
  // 25 words joined by commas: 99 characters, and each comma is one blank.
  std::string value;
  std::string lastName;
  for (int i = 1; i <= 25; ++i) {
    // The added zero makes all the words three characters long: 25 × 3 plus 24 commas is the 99
    // asserted below.
    std::string word = (i < 10 ? "N0" : "N") + std::to_string(i);
    value += (i > 1 ? "," : "") + word;
    lastName += (i > 1 ? " " : "") + word;
  }
  // ASSERT, not EXPECT: with another length the checks below would no longer test what they are
  // meant to, so the test stops.
  ASSERT_EQ(value.size(), 99u);
  // If the lengthened text were cut at its end, an earlier word than N25 would be the last name.
  EXPECT_EQ(nameOr(tables, value, part::kLast, format::kFirstMiddleLast), "N25");
  EXPECT_EQ(nameOr(tables, value, part::kFirst, format::kFirstMiddleLast), "N01");
  EXPECT_EQ(nameOr(tables, value, part::kLast, format::kLast), lastName);
}

TEST_F(NameParserTest, FindTableEntry) {
  struct Case {
    std::string text;
    NameTable table;
    int word, entry;
  };
  // Table order beats text order. SMITH PH D M D with M.D. before PH.D. first finds PH D at word
  // 2, then M D at word 4, whose entry is earlier and replaces it: word 4, entry 1. With PH.D.
  // first the match at word 2 is already the table's first entry, and nothing can replace it.
  // Words must be equal as a whole, so DE does not match DEAN, nor MD the two words of M.D.
  Case cases[] = {
      {"MARIA  DE   LA CRUZ", tableOf({"DE LA"}), 2, 1},
      {"maria de la cruz", tableOf({"DE LA"}), 2, 1},
      {"DEAN SMITH", tableOf({"DE"}), 0, 0},
      {"JOHN ST CLAIR", tableOf({"ST."}), 2, 1},
      {"SMITH JR.", tableOf({"JR"}), 2, 1},
      {"SMITH, JR", tableOf({"JR."}), 2, 1},
      {"JOHN SMITH", tableOf({"SMITH", "JOHN"}), 2, 1},  // table order wins, not text order
      {"DE MARIA LA", tableOf({"DE LA"}), 0, 0},         // words must stand in a row
      {"DR", tableOf({"DR."}), 0, 0},                    // entry longer than the text
      {"SMITH JR", tableOf({"", "JR"}), 2, 2},           // a blank record is passed over
      {"SMITH JR", tableOf({"SR", "II", "JR"}), 2, 3},
      {"SMITH JR", tableOf({}), 0, 0},
      {"JOHN M SMITH M D", tableOf({"M.D."}), 4, 1},  // the first place where all its words stand
      {"SMITH PH D M D", tableOf({"M.D.", "PH.D."}), 4, 1},
      {"SMITH PH D M D", tableOf({"PH.D.", "M.D."}), 2, 1},
      {"SMITH M.D.", tableOf({"MD"}), 0, 0},
      {"SMITH MD", tableOf({"M.D."}), 0, 0},
      {"VAN SMITH VAN DER BERG", tableOf({"VAN DER"}), 3, 1},
      {"", tableOf({"JR"}), 0, 0},
  };
  for (const auto& c : cases) {
    // Set to 0 anew for each row, so no number is carried over from the row before; rows without a
    // match expect 0.
    int entry = 0;
    EXPECT_EQ(findTableEntry(c.text, c.table, &entry), c.word) << c.text;
    EXPECT_EQ(entry, c.entry) << c.text;
  }
}

TEST_F(NameParserTest, RemovingEntriesAndTheLastNameGroup) {
  struct Case {
    std::string text;
    std::string out;
  };
  // Every occurrence goes, not only the first (MR twice in the first row), together with the blank
  // that would be left over. A text that is nothing but an entry ends up empty.
  const std::vector<Case> removals = {
      {"MR JOHN MR SMITH", "JOHN SMITH"},
      {"THE REV JOHN SMITH", "JOHN SMITH"},
      {"JOHN SMITH", "JOHN SMITH"},
      {"MRS", ""},
      {"THE REV. JOHN SMITH", "JOHN SMITH"},
      // Matched only through the comma inside the word: nothing to remove, and
      // the removal must end.
      {"X,MR", "X,MR"},
  };
  for (const auto& c : removals) {
    // The function edits its argument, and the cases are const, so it works on a copy.
    std::string text = c.text;
    removeTableEntries(text, salutations);
    EXPECT_EQ(text, c.out) << c.text;
  }

  struct GroupCase {
    std::string text;
    int position;
    std::string out;
  };
  // The position counts only when no separator is found. In JOHN DE LA CRUZ PAUL it points to
  // PAUL, word 5, yet DE LA and the word after it are deleted and PAUL stays; in JOHN SMITH there
  // is no separator, so word 2 goes. The blank before a group at the end of the text is kept, as
  // in "JOHN ", and is for the caller to strip.
  const std::vector<GroupCase> groups = {
      {"JOHN VAN DER BERG", 4, "JOHN "}, {"VAN DER BERG JOHN", 1, "JOHN"},         {"SMITH JOHN", 1, "JOHN"},
      {"JOHN SMITH", 2, "JOHN "},        {"JOHN DE LA CRUZ PAUL", 5, "JOHN PAUL"},
  };
  for (const auto& c : groups) {
    std::string text = c.text;
    removeLastNameGroup(text, c.position, separators);
    EXPECT_EQ(text, c.out) << c.text;
  }
}

// Entries are the same when their words are: M.D., M D and m.d are all M and D, so the first
// stays, in its own spelling, while MD is one word and stays too. Order is kept.
TEST(NameHelpersTest, DropDuplicateEntriesKeepsTheFirstOfEachForm) {
  struct Case {
    NameTable list;
    std::vector<std::string> kept;
  };
  Case cases[] = {
      {tableOf({"JR", "Jr.", "J R", "SR", "jr"}), {"JR", "J R", "SR"}},
      {tableOf({"PH.D.", "MD", "PhD", "M.D."}), {"PH.D.", "MD", "PhD", "M.D."}},
      {tableOf({"M.D.", "M D", "m.d", "MD"}), {"M.D.", "MD"}},
      {tableOf({"II", "III"}), {"II", "III"}},
      {tableOf({"JR"}), {"JR"}},
      {tableOf({}), {}},
  };
  // Not const, since the list is shortened in place.
  for (auto& c : cases) {
    dropDuplicateEntries(c.list);
    EXPECT_EQ(entriesOf(c.list), c.kept);
  }
}

TEST(NameHelpersTest, PunctuationHelpers) {
  struct Case {
    std::string in, spaced;
  };
  // A blank goes after a comma or period only where another character follows that is not a blank
  // already: J.R. gets one in the middle but none at its end, and ST. JOHN stays as it is.
  const std::vector<Case> cases = {
      {"DOE,JOHN", "DOE, JOHN"}, {"J.R.", "J. R."}, {"ST. JOHN", "ST. JOHN"}, {"A,,B", "A, , B"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(spaceAfterPunctuation(c.in), c.spaced) << c.in;

  std::string s = "A,B.C";
  // The flag says whether periods become blanks too. The second call goes on from the first one's
  // result, so only the period is left for it to change.
  commasToBlanks(s, false);
  EXPECT_EQ(s, "A B.C");
  commasToBlanks(s, true);
  EXPECT_EQ(s, "A B C");
  // Each character that is no digit becomes one blank, so the length stays 16 and the digit groups
  // stay apart; the blank and the x before the 9 give two blanks.
  EXPECT_EQ(digitsOnly("(800)123-4567 x9"), " 800 123 4567  9");
}

// `result` has to stay a reference. The calls below pass the parser's return value and the string
// it fills in the same argument list, whose order of evaluation is not fixed; a copy could be
// taken before the parser ran.
std::string placeOr(bool found, const std::string& result) { return found ? result : ""; }

// The format decides what the words before the ZIP are. With a city, the last word or words that
// name a state are split off (Carolina from Albany New); in kStateZip they are all the state, so
// New York NY stays whole. kCitySt still recognises a ZIP in the value, so that it gets into
// neither city nor state, but gives none.
TEST(PlaceParserTest, CityStateZipByFormat) {
  struct Case {
    std::string value;
    int format;
    std::string city, state, zip;
  };
  // Two literals need their odd form. The é of Québec is cut off from "bec" because a \x escape
  // takes as many hex digits as follow, and b, e and c are such digits. The value with a leading
  // NUL is built with its length, 10, since a string made from the bare literal would end at the
  // NUL and be empty.
  const std::vector<Case> cases = {
      {"Los Angeles, CA 99141", format::kCityStZip, "Los Angeles", "CA", "99141"},
      {"LOS ANGELES CA", format::kCityStZip, "LOS ANGELES", "CA", ""},
      {"90001", format::kCityStZip, "", "", "90001"},
      {"PARIS", format::kCityStZip, "PARIS", "", ""},
      {"ST. LOUIS MO 63101", format::kCityStZip, "ST LOUIS", "MO", "63101"},
      {"St. Louis, MO 63101", format::kCityStZip, "St Louis", "MO", "63101"},
      {"St.Louis,MO 63101", format::kCityStZip, "St Louis", "MO", "63101"},
      {"Winston-Salem, NC. 27101", format::kCityStZip, "Winston-Salem", "NC", "27101"},
      {"Mt. Vernon  NY", format::kCitySt, "Mt Vernon", "NY", ""},
      {"Boston,MA 02101-1234", format::kCityStZip, "Boston", "MA", "02101-1234"},
      {"Reno NV\t89501", format::kCityStZip, "Reno", "", "NV\t89501"},  // a tab is no blank
      {"Los Angeles,CA 99141", format::kCitySt, "Los Angeles", "CA", ""},
      {"CA 99141-1234", format::kStateZip, "", "CA", "99141-1234"},
      {"New York NY", format::kStateZip, "", "New York NY", ""},
      {"Boston MA 02101", kNoSuchPlaceFormat, "", "", ""},
      {"", format::kCityStZip, "", "", ""},
      // A state name matches in any case, its Latin letters in UTF-8 too, and on all its words.
      {"qu\xC3\xA9"
       "bec G1R 4P5",
       format::kCityStZip, "",
       "qu\xC3\xA9"
       "bec",
       "G1R 4P5"},
      {"Albany, New Carolina 12207", format::kCityStZip, "Albany New", "Carolina", "12207"},
      // Without a city the words before a state name are part of the state.
      {"Raleigh, North Carolina 27601", format::kStateZip, "", "Raleigh North Carolina", "27601"},
      {"  St.Paul,  MN 55101", format::kStateZip, "", "St Paul  MN", "55101"},
      // Two letters with nothing of a city before them are the city.
      {"  NV 89501", format::kCityStZip, "NV", "", "89501"},
      {std::string("\0 NV 89501", 10), format::kCityStZip, std::string("\0 NV", 4), "", "89501"},
      // A period or comma alone is no word of a state, dotted or not.
      {", A. B , NY 12345", format::kCityStZip, "A B", "NY", "12345"},
      {"X.,A. B NY 12345", format::kCityStZip, "X  A B", "NY", "12345"},
      {"Washington , D.C. 20001", format::kCityStZip, "Washington", "D.C.", "20001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.value + "' format " + std::to_string(c.format));
    std::string r;
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, part::kCity, c.format, r), r), c.city) << "city";
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, part::kState, c.format, r), r), c.state) << "state";
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, part::kZip, c.format, r), r), c.zip) << "zip";
    // Without `splitZip4` there is never a ZIP4EXT, not even for 02101-1234, which stays whole in
    // the ZIP.
    EXPECT_FALSE(parseCityStateZip(c.value, part::kZip4Ext, c.format, r)) << "ZIP4EXT";
  }
}

TEST(PlaceParserTest, ZipPlus4SplitsOnlyForAMatchedZip4Ext) {
  struct Case {
    std::string value;
    int format;
    bool splitZip4;
    std::string zip, zip4;
  };
  // Only five digits, a hyphen and four digits, or nine digits in a row, are split. One character
  // more or less, a letter or a final period leaves the ZIP as written. Nine digits get their
  // hyphen when they are not split, so 627041234 becomes 62704-1234.
  const std::vector<Case> cases = {
      {"Springfield, IL 62704-1234", format::kCityStZip, true, "62704", "1234"},
      {"Springfield, IL 62704-1234", format::kCityStZip, false, "62704-1234", ""},
      {"IL 62704-1234", format::kStateZip, true, "62704", "1234"},
      {"Springfield, IL 62704-1234", format::kCitySt, true, "", ""},  // City ST gives no ZIP
      {"Springfield, IL 62704-1234", format::kStateZip, true, "62704", "1234"},
      {"Springfield, IL 62704", format::kCityStZip, true, "62704", ""},
      // Nine digits are a ZIP+4 code written without its hyphen.
      {"Springfield, IL 627041234", format::kCityStZip, true, "62704", "1234"},
      {"Springfield, IL 627041234", format::kCityStZip, false, "62704-1234", ""},
      {"Springfield, IL 6270412345", format::kCityStZip, true, "6270412345", ""},
      {"Springfield, IL 62704-123", format::kCityStZip, true, "62704-123", ""},
      {"Springfield, IL 6270A-1234", format::kCityStZip, true, "6270A-1234", ""},
      {"Springfield, IL 62704-1234.", format::kCityStZip, true, "62704-1234.", ""},
      {"Toronto, ON M5V-3L9", format::kCityStZip, true, "M5V-3L9", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.value + "' format " + std::to_string(c.format) + (c.splitZip4 ? " split" : ""));
    std::string r;
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, part::kZip, c.format, r, c.splitZip4), r), c.zip) << "zip";
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, part::kZip4Ext, c.format, r, c.splitZip4), r), c.zip4)
        << "ZIP4EXT";
    // City and state are the same either way.
    std::string plain;
    // The right side leaves out the last argument and so runs with `splitZip4` false; the
    // comparison means something for the rows that pass true.
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, part::kCity, c.format, r, c.splitZip4), r),
              placeOr(parseCityStateZip(c.value, part::kCity, c.format, plain), plain));
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, part::kState, c.format, r, c.splitZip4), r),
              placeOr(parseCityStateZip(c.value, part::kState, c.format, plain), plain));
  }
}

// The conversion keeps its elements and scratch space from value to value:
// nothing of one value may show in the next.
TEST(PlaceParserTest, KeptElementsGiveWhatAFreshSplitGives) {
  // The order matters: a value with fewer elements follows one with more. Reno has no ZIP+4 digits
  // after Springfield, and PARIS neither state nor ZIP after Washington, so a field that was not
  // cleared would show.
  const std::vector<std::pair<std::string, int>> values = {
      {"Springfield, IL 62704-1234", format::kCityStZip},
      {"Reno, NV 89501", format::kCityStZip},
      {"Reno NV 89501", format::kStateZip},
      {"Norfolk, Virginia", format::kCitySt},
      {"North Carolina 27601", format::kStateZip},
      {"Washington, D.C. 20001", format::kCityStZip},
      {"PARIS", format::kCityStZip},
      {"Toronto, Ontario M5V 2T6 Canada", format::kCityStZip},
      {"", format::kCityStZip},
      {"Boston MA 02101", kNoSuchPlaceFormat},
      {"CA 99141-1234", format::kStateZip},
      {"Springfield, IL 62704-1234", format::kCitySt},
      {"D-40212 Ort, Deutschland", format::kZipCity},
      {"Charlotte Amalie, U.S. Virgin Islands 00802", format::kCityStZip},
      {"London sw1a2aa", format::kCityStZip},
      {"1012 AB Amsterdam", format::kZipCity},
      {"Boston, MA 2108", format::kCityStZip},
      {"Raleigh, N. C. 27601", format::kStateZip},
  };
  // Both objects must live outside the loop. Declared inside it they would be new for each value,
  // and the test could not fail for what it looks for.
  CityStateZipScratch scratch;
  CityStateZip kept;
  for (const auto& [value, format] : values) {
    SCOPED_TRACE("'" + value + "' format " + std::to_string(format));
    const CityStateZip fresh = cityStateZipElements(value, format, true);
    cityStateZipElements(value, format, true, scratch, kept);
    // Kept and fresh are compared only with each other; whether the elements are right is for the
    // tables of the tests above.
    EXPECT_EQ(kept.city, fresh.city);
    EXPECT_EQ(kept.state, fresh.state);
    EXPECT_EQ(kept.zip, fresh.zip);
    EXPECT_EQ(kept.zip4, fresh.zip4);
  }
}

// Twenty words of three characters with their commas are 80, and "MO 63101" makes 88; a blank
// after each comma would make it 108. The ZIP stands last, so it would be the first to be lost if
// the text were cut.
TEST(PlaceParserTest, CityValueLengthenedPastTheLimitKeepsItsZip) {
  std::string value;
  std::string city;
  for (int i = 1; i <= 20; ++i) {
    std::string word = (i < 10 ? "C0" : "C") + std::to_string(i);
    value += word + ",";
    city += (i > 1 ? " " : "") + word;
  }
  value += "MO 63101";
  ASSERT_LE(value.size(), 100u);
  std::string r;
  ASSERT_TRUE(parseCityStateZip(value, part::kZip, format::kCityStZip, r));
  EXPECT_EQ(r, "63101");
  ASSERT_TRUE(parseCityStateZip(value, part::kState, format::kCityStZip, r));
  EXPECT_EQ(r, "MO");
  ASSERT_TRUE(parseCityStateZip(value, part::kCity, format::kCityStZip, r));
  EXPECT_EQ(r, city);
}

TEST(PlaceParserTest, PhoneByDigitGroups) {
  struct Case {
    std::string value;
    std::string area, number;
  };
  // The grouping counts, not only the number of digits: 555 12 12 has seven digits and gives no
  // number. A leading 1 is not part of the area code, and of a longer group before the number its
  // last three digits are taken, so 12345 555-1212 gives 345. An area code can stand without a
  // number, and a number without an area code.
  const std::vector<Case> cases = {
      {"800-123-4567", "800", "1234567"},
      {"(800) 123-4567", "800", "1234567"},
      {"1-800-123-4567", "800", "1234567"},
      {"800.123.4567", "800", "1234567"},
      {"(800)1234567", "800", "1234567"},
      {"18001234567", "800", "1234567"},
      {"8001234567", "800", "1234567"},
      {"123-4567", "", "1234567"},
      {"1234567", "", "1234567"},
      {"(800)", "800", ""},
      // The extension goes after the number, as written.
      {"800-123-4567 x 55", "800", "1234567 x 55"},
      {"12345 555-1212", "345", "5551212"},
      {"555 12 12", "", ""},
      {"12 3456", "", ""},
      {"ext", "", ""},
  };
  for (const auto& c : cases) {
    std::string r;
    EXPECT_EQ(placeOr(parsePhone(c.value, part::kAreaCode, format::kPhoneAny, r), r), c.area)
        << c.value << " area";
    EXPECT_EQ(placeOr(parsePhone(c.value, part::kNumber, format::kPhoneAny, r), r), c.number)
        << c.value << " number";
    // The code after kNumber is no phone part, so the parser must refuse it whatever the value
    // holds.
    EXPECT_FALSE(parsePhone(c.value, part::kNumber + 1, format::kPhoneAny, r)) << c.value;
  }
}

// The run year of the date tests.
constexpr int kRunDate = 20261231;

// The run date goes in as one number, YYYYMMDD. The default is the last day of 2026, so every date
// of the year 26 counts as not later than the run.
std::string dateOr(const std::string& value, int format, int runDate = kRunDate) {
  // As in nameOr, a seed that must be gone after a false return.
  std::string r = "junk";
  bool found = parseDate(value, format, runDate, r);
  if (!found) return r.empty() ? "" : "!result left: " + r;
  return r;
}

struct DateCase {
  std::string value;
  int format;
  std::string date;  // "" when there is none
};

// Uses the default run date; rows that need another one call dateOr themselves.
void expectDates(const std::vector<DateCase>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(dateOr(c.value, c.format), c.date) << c.value << " format " << c.format;
}

TEST(PlaceParserTest, DateByLayout) {
  // Written as one word, a date has six digits with a two-digit year or eight with a four-digit
  // one, so the five digits of 01265 give none. With separators the month and day may have one
  // digit. Month names may be shortened, as in Sept, but Ja is too short. The year 65 is 1965
  // here, since 2065 would be later than the run.
  expectDates({
      {"010265", format::kDateMDY, "19650102"},
      {"1/2/65", format::kDateMDY, "19650102"},
      {"01-02-1965", format::kDateMDY, "19650102"},
      {"01021965", format::kDateMDY, "19650102"},
      {"1/2", format::kDateMDY, ""},
      {"01265", format::kDateMDY, ""},
      {"650102", format::kDateYMD, "19650102"},
      {"19650102", format::kDateYMD, "19650102"},
      {"65/01/02", format::kDateYMD, "19650102"},
      {"1965-1-2", format::kDateYMD, "19650102"},
      {"65010", format::kDateYMD, ""},
      {"1965/02/01", format::kDateYDM, "19650102"},
      {"650201", format::kDateYDM, "19650102"},
      {"January 2, 1965", format::kDateMonthNameDY, "19650102"},
      {"JAN. 2 1965", format::kDateMonthNameDY, "19650102"},
      {"December 25, 1960", format::kDateMonthNameDY, "19601225"},
      {"Smarch 3, 1965", format::kDateMonthNameDY, ""},
      {"Ja 2 1965", format::kDateMonthNameDY, ""},
      {"2 Jan 1965", format::kDateDMonthNameY, "19650102"},
      {"2 Sept 1965", format::kDateDMonthNameY, "19650902"},
      // Day first: as month first, with the two swapped; ISO stays ISO.
      {"14.03.1962", format::kDateDMY, "19620314"},
      {"02.11.1958", format::kDateDMY, "19581102"},
      {"14031962", format::kDateDMY, "19620314"},
      {"140362", format::kDateDMY, "19620314"},
      {"2/1/65", format::kDateDMY, "19650102"},
      {"1962-03-14", format::kDateDMY, "19620314"},
      {"03/14/1962", format::kDateDMY, ""},
      {"1/2/65", kNoSuchDateFormat, ""},
      {"", format::kDateMDY, ""},
  });
}

TEST(PlaceParserTest, ImpossibleDatesGiveNoDate) {
  // The day is checked against its month and year, not just against 31: 4/31 fails, and 2/29
  // passes in 1984 and 2000 but fails in 1985 and 1900, as a year that ends a century is a leap
  // year only when 400 divides it.
  expectDates({
      {"16.09.2006", format::kDateMDY, ""},  // month 16: a day-first date read month first
      {"2/30/1985", format::kDateMDY, ""},
      {"4/31/1985", format::kDateMDY, ""},
      {"13/45/65", format::kDateMDY, ""},
      {"0/12/1985", format::kDateMDY, ""},
      {"12/0/1985", format::kDateMDY, ""},
      {"12/31/1985", format::kDateMDY, "19851231"},
      {"2/29/1984", format::kDateMDY, "19840229"},
      {"2/29/1985", format::kDateMDY, ""},
      {"2/29/1900", format::kDateMDY, ""},
      {"2/29/2000", format::kDateMDY, "20000229"},
      // The leap year is that of the century chosen: 00 is 2000 and 1900 is no leap year.
      {"2/29/00", format::kDateMDY, "20000229"},
      {"1900-2-29", format::kDateYMD, ""},
      {"001/2/1985", format::kDateMDY, ""},  // a month of three digits
      {"1/002/1985", format::kDateMDY, ""},  // a day of three digits
      {"1/2/985", format::kDateMDY, ""},     // a year of three digits
      {"1/2/5", format::kDateMDY, ""},
      {"0102198", format::kDateMDY, ""},  // one word: a year of three digits
      {"6501021", format::kDateYMD, ""},  // one word: a day of three digits
      {"January 2x, 1965", format::kDateMonthNameDY, ""},
      {"January 2, 19x5", format::kDateMonthNameDY, ""},
      {"January 2", format::kDateMonthNameDY, ""},
      {"2 Jan", format::kDateDMonthNameY, ""},
      {"Jan 1965", format::kDateMonthNameDY, ""},
      {"February 30, 1965", format::kDateMonthNameDY, ""},
      {"31 Apr 1965", format::kDateDMonthNameY, ""},
  });
}

TEST(PlaceParserTest, TwoDigitYearsByTheRunYear) {
  // The date is first taken as 20yy and put back a century if that is after the run. With the run
  // at 20261231, 1/2/26 is 20260102 and stays, while 1/2/27 would be 20270102 and becomes
  // 19270102.
  expectDates({
      {"1/18/08", format::kDateMDY, "20080118"},
      {"1/2/85", format::kDateMDY, "19850102"},
      {"011808", format::kDateMDY, "20080118"},
      {"650102", format::kDateYMD, "19650102"},
      {"080118", format::kDateYMD, "20080118"},
      {"08/01/18", format::kDateYMD, "20080118"},
      {"081801", format::kDateYDM, "20080118"},
      {"18 Jan 08", format::kDateDMonthNameY, "20080118"},
      {"Jan 18 08", format::kDateMonthNameDY, "20080118"},
      {"1/2/26", format::kDateMDY, "20260102"},  // the run year itself
      {"1/2/27", format::kDateMDY, "19270102"},
      {"1/2/00", format::kDateMDY, "20000102"},
      {"1/2/05", format::kDateMDY, "20050102"},
      {"2 Jan 05", format::kDateDMonthNameY, "20050102"},
      {"1/2/99", format::kDateMDY, "19990102"},
  });
  // The same value in another run year.
  EXPECT_EQ(dateOr("1/18/08", format::kDateMDY, 20051231), "19080118");
  EXPECT_EQ(dateOr("1/2/27", format::kDateMDY, 20271231), "20270102");
  EXPECT_EQ(dateOr("1/2/1927", format::kDateMDY, 20001231), "19270102");  // four digits stay as written
  // The run's date, not only its year: a date after it is a century back.
  EXPECT_EQ(dateOr("12/30/26", format::kDateMDY, 20261225), "19261230");
  // The run date itself is not after the run, so it stays in this century; five days later, in the
  // line above, it goes back to 1926.
  EXPECT_EQ(dateOr("12/25/26", format::kDateMDY, 20261225), "20261225");
  EXPECT_EQ(dateOr("25.12.26", format::kDateDMY, 20261225), "20261225");
  // Day first makes no difference: what is compared is the finished date, 20261226 against
  // 20261225, not the digits as written.
  EXPECT_EQ(dateOr("26.12.26", format::kDateDMY, 20261225), "19261226");
}

TEST(PlaceParserTest, IsoDatesInTheFormatsThatCannotReadThem) {
  // The ISO reading steps in only when the whole value, apart from blanks at its ends, is a
  // four-digit year, a month and a day of one or two digits, joined by hyphens. It is still
  // checked as a date, so 1985-02-30 gives none.
  expectDates({
      {"1985-03-07", format::kDateMDY, "19850307"},
      {"1985-3-7", format::kDateMDY, "19850307"},
      {" 1985-03-07 ", format::kDateMDY, "19850307"},
      {"1985-03-07", format::kDateMonthNameDY, "19850307"},
      {"1985-03-07", format::kDateDMonthNameY, "19850307"},
      {"1985-02-30", format::kDateMDY, ""},
      {"1985-13-01", format::kDateDMonthNameY, ""},
      // Year first keeps its own reading: year-day-month in YYyy/DD/MM.
      {"1985-03-07", format::kDateYMD, "19850307"},
      {"1985-03-07", format::kDateYDM, "19850703"},
      // Not the whole value, or not its shape: MM/DD/YY's own reading.
      {"1985-03-07 x", format::kDateMDY, ""},
      {"85-03-07", format::kDateMDY, ""},
      {"1985-003-07", format::kDateMDY, ""},
      {"1985/03/07", format::kDateMDY, ""},
      {"03-07-1985", format::kDateMDY, "19850307"},
  });
}

TEST(PlaceParserTest, MonthNamesWithOrdinalsAndSpreadsheetSeparators) {
  // An ordinal ending is accepted in either case, but only after the digits of a day: "th" alone,
  // "7xx" and a year with "th" give no date. Hyphens and slashes part the words as blanks do.
  expectDates({
      {"March 7th, 1985", format::kDateMonthNameDY, "19850307"},
      {"March 1st 1985", format::kDateMonthNameDY, "19850301"},
      {"March 22ND, 1985", format::kDateMonthNameDY, "19850322"},
      {"March 3rd, 1985", format::kDateMonthNameDY, "19850303"},
      {"Mar-07-1985", format::kDateMonthNameDY, "19850307"},
      {"7th March 1985", format::kDateDMonthNameY, "19850307"},
      {"2nd Jan 1965", format::kDateDMonthNameY, "19650102"},
      {"7-Mar-85", format::kDateDMonthNameY, "19850307"},
      {"07-MAR-1985", format::kDateDMonthNameY, "19850307"},
      {"07/Mar/1985", format::kDateDMonthNameY, "19850307"},
      {"7-Mar-08", format::kDateDMonthNameY, "20080307"},
      {"7xx March 1985", format::kDateDMonthNameY, ""},
      {"th March 1985", format::kDateDMonthNameY, ""},
      {"7 March 1985th", format::kDateDMonthNameY, ""},  // no ordinal on a year
  });
}

// The help shows these examples under the popup's formats and says each is
// 2 January 1965: every one must read so by its own format.
TEST(PlaceParserTest, EveryHelpExampleReadsByItsFormat) {
  // By reference, because the check of findDateFormat below compares addresses; a copy of the row
  // would never be equal.
  for (const DateFormat& f : kDateFormats) {
    SCOPED_TRACE(f.label);
    // The lookup must return this very row. If two rows shared a code, it could return only one of
    // them, and the other would fail here.
    EXPECT_EQ(findDateFormat(f.code), &f);
    for (const auto& examples :
         {std::span<const char* const>(f.examples), std::span<const char* const>(f.moreExamples)})
      for (const char* e : examples) {
        // Unused places in the example arrays are null, and a std::string must not be built from a
        // null pointer.
        if (!e) continue;
        EXPECT_EQ(dateOr(e, f.code), "19650102") << e;
      }
  }
}

}  // namespace
}  // namespace ac
