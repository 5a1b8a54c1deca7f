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

NameTable tableOf(std::initializer_list<const char*> entries) {
  NameTable t;
  for (const char* e : entries) t.append(e);
  return t;
}

std::vector<std::string> entriesOf(const NameTable& t) {
  std::vector<std::string> v;
  for (const auto& e : t) v.push_back(e);
  return v;
}

// "" stands for no element (the parser returns false).
std::string nameOr(const NameTables& tables, const std::string& value, int part, int format) {
  std::string result = "junk";
  bool found = parseName(tables, value, part, format, result);
  if (!found) return result.empty() ? "" : "!result left: " + result;
  return result.empty() ? "!found but empty" : result;
}

class NameParserTest : public ::testing::Test {
 protected:
  // Longer entries before the shorter ones they start with, as real tables keep them.
  NameTable separators = tableOf({"VAN DER", "VAN", "DE LA", "ST."});
  NameTable suffixes = tableOf({"JR", "SR", "II", "III", "PHD", "MD"});
  NameTable salutations = tableOf({"MR", "MRS", "MS", "DR", "THE REV", "REV"});
  NameTables tables{separators, suffixes, salutations};
};

TEST_F(NameParserTest, EveryPartByFormat) {
  struct Case {
    std::string value;
    int format;
    std::string last, middle, first, suffix, salutation;
  };
  const std::vector<Case> cases = {
      {"MR JOHN SMITH", 1, "SMITH", "", "JOHN", "", "MR"},
      {"Dr. John Paul Smith Jr.", 1, "Smith", "Paul", "John", "Jr.", "Dr."},
      {"JOHN VAN DER BERG", 1, "VAN DER BERG", "", "JOHN", "", ""},
      {"JOHN PAUL VAN BERG", 1, "VAN BERG", "PAUL", "JOHN", "", ""},
      {"John St. Clair", 1, "St Clair", "", "John", "", ""},
      {"THE REV JOHN SMITH", 1, "SMITH", "", "JOHN", "", "THE REV"},
      {"VAN BUREN MARTIN", 2, "VAN BUREN", "", "MARTIN", "", ""},
      {"Van Buren Martin Luther", 2, "Van Buren", "Luther", "Martin", "", ""},
      {"De La Cruz Maria", 2, "De La Cruz", "", "Maria", "", ""},
      {"DOE,JOHN", 2, "DOE", "", "JOHN", "", ""},
      {"Smith, John Paul, Jr.", 2, "Smith", "Paul", "John", "Jr.", ""},
      {"Smith Paul John", 5, "Smith", "Paul", "John", "", ""},
      {"Van Der Berg Paul John", 5, "Van Der Berg", "Paul", "John", "", ""},
      {"Mr. John P", 6, "", "P", "John", "", "Mr."},
      {"John", 7, "", "", "John", "", ""},
      {"Mr.", 7, "", "", "", "", "Mr."},
      {"Doe, Jr.", 8, "Doe", "", "", "Jr.", ""},
      {"ST. JOHN", 8, "ST JOHN", "", "", "", ""},
      {"John  Smith", 8, "John  Smith", "", "", "", ""},
      {"Paul Quincy", 10, "", "Paul Quincy", "", "", ""},
      {"Paul Smith", 11, "Smith", "Paul", "", "", ""},
      {"Paul Van Der Berg", 11, "Van Der Berg", "Paul", "", "", ""},
      {"Paul Smith John", 12, "Smith", "Paul", "John", "", ""},
      {"Paul Van Der Berg John", 12, "Van Der Berg", "Paul", "John", "", ""},
      {"Paul John", 13, "", "Paul", "John", "", ""},
      {"Paul John Smith", 14, "Smith", "Paul", "John", "", ""},
      {"Paul John Van Der Berg", 14, "Van Der Berg", "Paul", "John", "", ""},
      {"Mr. John Smith", 3, "", "", "", "", "Mr."},  // no such name format
      {"", 1, "", "", "", "", ""},
      {" , ", 8, "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.value + "' format " + std::to_string(c.format));
    EXPECT_EQ(nameOr(tables, c.value, 1, c.format), c.last) << "last";
    EXPECT_EQ(nameOr(tables, c.value, 2, c.format), c.middle) << "middle";
    EXPECT_EQ(nameOr(tables, c.value, 3, c.format), c.first) << "first";
    EXPECT_EQ(nameOr(tables, c.value, 4, c.format), c.suffix) << "suffix";
    EXPECT_EQ(nameOr(tables, c.value, 5, c.format), c.salutation) << "salutation";
  }
  EXPECT_EQ(nameOr(tables, "MR JOHN SMITH", 0, 1), "");
  EXPECT_EQ(nameOr(tables, "MR JOHN SMITH", 6, 1), "");
}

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
    EXPECT_EQ(nameOr(t, c.value, 4, 1), c.suffix) << c.value;
  }
  // Looking up suffixes leaves the loaded table as it was.
  NameTables t{separators, cases[2].suffixTable, salutations};
  nameOr(t, "John Smith Jr.", 4, 1);
  EXPECT_EQ(entriesOf(cases[2].suffixTable), (std::vector<std::string>{"JR", "Jr.", "J R"}));
}

TEST_F(NameParserTest, DottedAndSeveralWordEntriesMatchWhereTheirWordsStand) {
  struct Case {
    std::string value;
    std::string last, middle, first, suffix, salutation;
  };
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
  NameTable dottedFirst = tableOf({"JR", "PH.D.", "PHD", "M.D.", "MD", "B.SC."});
  for (const NameTable* suffixTable : {&plainFirst, &dottedFirst}) {
    NameTables t{separators, *suffixTable, salutations};
    for (const auto& c : cases) {
      SCOPED_TRACE("'" + c.value + "' dotted " + (suffixTable == &dottedFirst ? "first" : "second"));
      EXPECT_EQ(nameOr(t, c.value, 1, 1), c.last) << "last";
      EXPECT_EQ(nameOr(t, c.value, 2, 1), c.middle) << "middle";
      EXPECT_EQ(nameOr(t, c.value, 3, 1), c.first) << "first";
      EXPECT_EQ(nameOr(t, c.value, 4, 1), c.suffix) << "suffix";
      EXPECT_EQ(nameOr(t, c.value, 5, 1), c.salutation) << "salutation";
    }
  }
  // Words the entry kept apart are joined by one blank.
  NameTable spaced = tableOf({"PH. D."});
  EXPECT_EQ(nameOr(NameTables{separators, spaced, salutations}, "John Doe Ph.D.", 4, 1), "Ph. D.");
  // Last name first: the separator and its word are taken, however many words it has.
  EXPECT_EQ(nameOr(tables, "St.John, Peter", 1, 2), "St John");
  EXPECT_EQ(nameOr(tables, "St.John, Peter", 3, 2), "Peter");
}

TEST_F(NameParserTest, TableEntriesThatCannotMatch) {
  // An entry longer than the whole value is passed over.
  NameTable longer = tableOf({"DR."});
  EXPECT_EQ(nameOr(NameTables{separators, suffixes, longer}, "DR", 5, 1), "");
  NameTable longerThenShort = tableOf({"DR.", "DR"});
  EXPECT_EQ(nameOr(NameTables{separators, suffixes, longerThenShort}, "DR", 5, 1), "DR");

  // A blank record does not end the search.
  NameTable withBlank = tableOf({"MR", "", "DR"});
  EXPECT_EQ(nameOr(NameTables{separators, suffixes, withBlank}, "DR JOHN SMITH", 5, 1), "DR");
  EXPECT_EQ(nameOr(NameTables{separators, suffixes, withBlank}, "DR JOHN SMITH", 3, 1), "JOHN");

  // Empty tables match nothing.
  NameTable none;
  NameTables empty{none, none, none};
  EXPECT_EQ(nameOr(empty, "MR JOHN VAN BERG", 3, 1), "MR");
  EXPECT_EQ(nameOr(empty, "MR JOHN VAN BERG", 1, 1), "BERG");
  EXPECT_EQ(nameOr(empty, "MR JOHN VAN BERG", 5, 1), "");
}

TEST_F(NameParserTest, ValueLengthenedPastTheLimitIsParsedWhole) {
  // 25 words joined by commas: 99 characters, and each comma is one blank.
  std::string value;
  std::string lastName;
  for (int i = 1; i <= 25; ++i) {
    std::string word = (i < 10 ? "N0" : "N") + std::to_string(i);
    value += (i > 1 ? "," : "") + word;
    lastName += (i > 1 ? " " : "") + word;
  }
  ASSERT_EQ(value.size(), 99u);
  EXPECT_EQ(nameOr(tables, value, 1, 1), "N25");
  EXPECT_EQ(nameOr(tables, value, 3, 1), "N01");
  EXPECT_EQ(nameOr(tables, value, 1, 8), lastName);
}

TEST_F(NameParserTest, FindTableEntry) {
  struct Case {
    std::string text;
    NameTable table;
    int word, entry;
  };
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
    std::string text = c.text;
    removeTableEntries(text, salutations);
    EXPECT_EQ(text, c.out) << c.text;
  }

  struct GroupCase {
    std::string text;
    int position;
    std::string out;
  };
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
  for (auto& c : cases) {
    dropDuplicateEntries(c.list);
    EXPECT_EQ(entriesOf(c.list), c.kept);
  }
}

TEST(NameHelpersTest, PunctuationHelpers) {
  struct Case {
    std::string in, spaced;
  };
  const std::vector<Case> cases = {
      {"DOE,JOHN", "DOE, JOHN"}, {"J.R.", "J. R."}, {"ST. JOHN", "ST. JOHN"}, {"A,,B", "A, , B"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(spaceAfterPunctuation(c.in), c.spaced) << c.in;

  std::string s = "A,B.C";
  commasToBlanks(s, false);
  EXPECT_EQ(s, "A B.C");
  commasToBlanks(s, true);
  EXPECT_EQ(s, "A B C");
  EXPECT_EQ(digitsOnly("(800)123-4567 x9"), " 800 123 4567  9");
}

std::string placeOr(bool found, const std::string& result) { return found ? result : ""; }

TEST(PlaceParserTest, CityStateZipByFormat) {
  struct Case {
    std::string value;
    int format;
    std::string city, state, zip;
  };
  const std::vector<Case> cases = {
      {"Los Angeles, CA 99141", 1, "Los Angeles", "CA", "99141"},
      {"LOS ANGELES CA", 1, "LOS ANGELES", "CA", ""},
      {"90001", 1, "", "", "90001"},
      {"PARIS", 1, "PARIS", "", ""},
      {"ST. LOUIS MO 63101", 1, "ST LOUIS", "MO", "63101"},
      {"St. Louis, MO 63101", 1, "St Louis", "MO", "63101"},
      {"St.Louis,MO 63101", 1, "St Louis", "MO", "63101"},
      {"Winston-Salem, NC. 27101", 1, "Winston-Salem", "NC", "27101"},
      {"Mt. Vernon  NY", 2, "Mt Vernon", "NY", ""},
      {"Boston,MA 02101-1234", 1, "Boston", "MA", "02101-1234"},
      {"Reno NV\t89501", 1, "Reno", "", "NV\t89501"},  // a tab is no blank
      {"Los Angeles,CA 99141", 2, "Los Angeles", "CA", ""},
      {"CA 99141-1234", 3, "", "CA", "99141-1234"},
      {"New York NY", 3, "", "New York NY", ""},
      {"Boston MA 02101", 4, "", "", ""},
      {"", 1, "", "", ""},
      // A state name matches in any case, its Latin letters in UTF-8 too, and on all its words.
      {"qu\xC3\xA9"
       "bec G1R 4P5",
       1, "",
       "qu\xC3\xA9"
       "bec",
       "G1R 4P5"},
      {"Albany, New Carolina 12207", 1, "Albany New", "Carolina", "12207"},
      // Without a city the words before a state name are part of the state.
      {"Raleigh, North Carolina 27601", 3, "", "Raleigh North Carolina", "27601"},
      {"  St.Paul,  MN 55101", 3, "", "St Paul  MN", "55101"},
      // Two letters with nothing of a city before them are the city.
      {"  NV 89501", 1, "NV", "", "89501"},
      {std::string("\0 NV 89501", 10), 1, std::string("\0 NV", 4), "", "89501"},
      // A period or comma alone is a word, which the dotted reading counts apart.
      {", A. B , NY 12345", 1, "A B", ", NY", "12345"},
      {"X.,A. B NY 12345", 1, "X  A", "B NY", "12345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.value + "' format " + std::to_string(c.format));
    std::string r;
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, 1, c.format, r), r), c.city) << "city";
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, 2, c.format, r), r), c.state) << "state";
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, 3, c.format, r), r), c.zip) << "zip";
    EXPECT_FALSE(parseCityStateZip(c.value, 0, c.format, r)) << "ZIP4EXT";
  }
}

TEST(PlaceParserTest, ZipPlus4SplitsOnlyForAMatchedZip4Ext) {
  struct Case {
    std::string value;
    int format;
    bool splitZip4;
    std::string zip, zip4;
  };
  const std::vector<Case> cases = {
      {"Springfield, IL 62704-1234", 1, true, "62704", "1234"},
      {"Springfield, IL 62704-1234", 1, false, "62704-1234", ""},
      {"IL 62704-1234", 3, true, "62704", "1234"},
      {"Springfield, IL 62704-1234", 2, true, "", ""},  // format 2 gives no ZIP
      {"Springfield, IL 62704-1234", 3, true, "62704", "1234"},
      {"Springfield, IL 62704", 1, true, "62704", ""},
      // Nine digits are a ZIP+4 code written without its hyphen.
      {"Springfield, IL 627041234", 1, true, "62704", "1234"},
      {"Springfield, IL 627041234", 1, false, "62704-1234", ""},
      {"Springfield, IL 6270412345", 1, true, "6270412345", ""},
      {"Springfield, IL 62704-123", 1, true, "62704-123", ""},
      {"Springfield, IL 6270A-1234", 1, true, "6270A-1234", ""},
      {"Springfield, IL 62704-1234.", 1, true, "62704-1234.", ""},
      {"Toronto, ON M5V-3L9", 1, true, "M5V-3L9", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("'" + c.value + "' format " + std::to_string(c.format) + (c.splitZip4 ? " split" : ""));
    std::string r;
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, 3, c.format, r, c.splitZip4), r), c.zip) << "zip";
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, 0, c.format, r, c.splitZip4), r), c.zip4) << "ZIP4EXT";
    // City and state are the same either way.
    std::string plain;
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, 1, c.format, r, c.splitZip4), r),
              placeOr(parseCityStateZip(c.value, 1, c.format, plain), plain));
    EXPECT_EQ(placeOr(parseCityStateZip(c.value, 2, c.format, r, c.splitZip4), r),
              placeOr(parseCityStateZip(c.value, 2, c.format, plain), plain));
  }
}

// The conversion keeps its elements and scratch space from value to value:
// nothing of one value may show in the next.
TEST(PlaceParserTest, KeptElementsGiveWhatAFreshSplitGives) {
  const std::vector<std::pair<std::string, int>> values = {
      {"Springfield, IL 62704-1234", 1},
      {"Reno, NV 89501", 1},
      {"Reno NV 89501", 3},
      {"Norfolk, Virginia", 2},
      {"North Carolina 27601", 3},
      {"Washington, D.C. 20001", 1},
      {"PARIS", 1},
      {"Toronto, Ontario M5V 2T6 Canada", 1},
      {"", 1},
      {"Boston MA 02101", 4},
      {"CA 99141-1234", 3},
      {"Springfield, IL 62704-1234", 2},
  };
  CityStateZipScratch scratch;
  CityStateZip kept;
  for (const auto& [value, format] : values) {
    SCOPED_TRACE("'" + value + "' format " + std::to_string(format));
    const CityStateZip fresh = cityStateZipElements(value, format, true);
    cityStateZipElements(value, format, true, scratch, kept);
    EXPECT_EQ(kept.city, fresh.city);
    EXPECT_EQ(kept.state, fresh.state);
    EXPECT_EQ(kept.zip, fresh.zip);
    EXPECT_EQ(kept.zip4, fresh.zip4);
  }
}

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
  ASSERT_TRUE(parseCityStateZip(value, 3, 1, r));
  EXPECT_EQ(r, "63101");
  ASSERT_TRUE(parseCityStateZip(value, 2, 1, r));
  EXPECT_EQ(r, "MO");
  ASSERT_TRUE(parseCityStateZip(value, 1, 1, r));
  EXPECT_EQ(r, city);
}

TEST(PlaceParserTest, PhoneByDigitGroups) {
  struct Case {
    std::string value;
    std::string area, number;
  };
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
    EXPECT_EQ(placeOr(parsePhone(c.value, 1, 1, r), r), c.area) << c.value << " area";
    EXPECT_EQ(placeOr(parsePhone(c.value, 2, 1, r), r), c.number) << c.value << " number";
    EXPECT_FALSE(parsePhone(c.value, 3, 1, r)) << c.value;
  }
}

// The run year of the date tests.
constexpr int kRunDate = 20261231;

std::string dateOr(const std::string& value, int format, int runDate = kRunDate) {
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

void expectDates(const std::vector<DateCase>& cases) {
  for (const auto& c : cases)
    EXPECT_EQ(dateOr(c.value, c.format), c.date) << c.value << " format " << c.format;
}

TEST(PlaceParserTest, DateByLayout) {
  expectDates({
      {"010265", 1, "19650102"},
      {"1/2/65", 1, "19650102"},
      {"01-02-1965", 1, "19650102"},
      {"01021965", 1, "19650102"},
      {"1/2", 1, ""},
      {"01265", 1, ""},
      {"650102", 2, "19650102"},
      {"19650102", 2, "19650102"},
      {"65/01/02", 2, "19650102"},
      {"1965-1-2", 2, "19650102"},
      {"65010", 2, ""},
      {"1965/02/01", 3, "19650102"},
      {"650201", 3, "19650102"},
      {"January 2, 1965", 4, "19650102"},
      {"JAN. 2 1965", 4, "19650102"},
      {"December 25, 1960", 4, "19601225"},
      {"Smarch 3, 1965", 4, ""},
      {"Ja 2 1965", 4, ""},
      {"2 Jan 1965", 5, "19650102"},
      {"2 Sept 1965", 5, "19650902"},
      // Day first: as month first, with the two swapped; ISO stays ISO.
      {"14.03.1962", 6, "19620314"},
      {"02.11.1958", 6, "19581102"},
      {"14031962", 6, "19620314"},
      {"140362", 6, "19620314"},
      {"2/1/65", 6, "19650102"},
      {"1962-03-14", 6, "19620314"},
      {"03/14/1962", 6, ""},
      {"1/2/65", 7, ""},
      {"", 1, ""},
  });
}

TEST(PlaceParserTest, ImpossibleDatesGiveNoDate) {
  expectDates({
      {"16.09.2006", 1, ""},  // month 16: a day-first date in format 1
      {"2/30/1985", 1, ""},
      {"4/31/1985", 1, ""},
      {"13/45/65", 1, ""},
      {"0/12/1985", 1, ""},
      {"12/0/1985", 1, ""},
      {"12/31/1985", 1, "19851231"},
      {"2/29/1984", 1, "19840229"},
      {"2/29/1985", 1, ""},
      {"2/29/1900", 1, ""},
      {"2/29/2000", 1, "20000229"},
      // The leap year is that of the century chosen: 00 is 2000 and 1900 is no leap year.
      {"2/29/00", 1, "20000229"},
      {"1900-2-29", 2, ""},
      {"001/2/1985", 1, ""},  // a month of three digits
      {"1/002/1985", 1, ""},  // a day of three digits
      {"1/2/985", 1, ""},     // a year of three digits
      {"1/2/5", 1, ""},
      {"0102198", 1, ""},  // one word: a year of three digits
      {"6501021", 2, ""},  // one word: a day of three digits
      {"January 2x, 1965", 4, ""},
      {"January 2, 19x5", 4, ""},
      {"January 2", 4, ""},
      {"2 Jan", 5, ""},
      {"Jan 1965", 4, ""},
      {"February 30, 1965", 4, ""},
      {"31 Apr 1965", 5, ""},
  });
}

TEST(PlaceParserTest, TwoDigitYearsByTheRunYear) {
  expectDates({
      {"1/18/08", 1, "20080118"},
      {"1/2/85", 1, "19850102"},
      {"011808", 1, "20080118"},
      {"650102", 2, "19650102"},
      {"080118", 2, "20080118"},
      {"08/01/18", 2, "20080118"},
      {"081801", 3, "20080118"},
      {"18 Jan 08", 5, "20080118"},
      {"Jan 18 08", 4, "20080118"},
      {"1/2/26", 1, "20260102"},  // the run year itself
      {"1/2/27", 1, "19270102"},
      {"1/2/00", 1, "20000102"},
      {"1/2/05", 1, "20050102"},
      {"2 Jan 05", 5, "20050102"},
      {"1/2/99", 1, "19990102"},
  });
  // The same value in another run year.
  EXPECT_EQ(dateOr("1/18/08", 1, 20051231), "19080118");
  EXPECT_EQ(dateOr("1/2/27", 1, 20271231), "20270102");
  EXPECT_EQ(dateOr("1/2/1927", 1, 20001231), "19270102");  // four digits stay as written
  // The run's date, not only its year: a date after it is a century back.
  EXPECT_EQ(dateOr("12/30/26", 1, 20261225), "19261230");
  EXPECT_EQ(dateOr("12/25/26", 1, 20261225), "20261225");
  EXPECT_EQ(dateOr("25.12.26", 6, 20261225), "20261225");
  EXPECT_EQ(dateOr("26.12.26", 6, 20261225), "19261226");
}

TEST(PlaceParserTest, IsoDatesInTheFormatsThatCannotReadThem) {
  expectDates({
      {"1985-03-07", 1, "19850307"},
      {"1985-3-7", 1, "19850307"},
      {" 1985-03-07 ", 1, "19850307"},
      {"1985-03-07", 4, "19850307"},
      {"1985-03-07", 5, "19850307"},
      {"1985-02-30", 1, ""},
      {"1985-13-01", 5, ""},
      // Formats 2 and 3 keep their own reading: year-day-month in format 3.
      {"1985-03-07", 2, "19850307"},
      {"1985-03-07", 3, "19850703"},
      // Not the whole value, or not its shape: format 1's own reading.
      {"1985-03-07 x", 1, ""},
      {"85-03-07", 1, ""},
      {"1985-003-07", 1, ""},
      {"1985/03/07", 1, ""},
      {"03-07-1985", 1, "19850307"},
  });
}

TEST(PlaceParserTest, MonthNamesWithOrdinalsAndSpreadsheetSeparators) {
  expectDates({
      {"March 7th, 1985", 4, "19850307"},
      {"March 1st 1985", 4, "19850301"},
      {"March 22ND, 1985", 4, "19850322"},
      {"March 3rd, 1985", 4, "19850303"},
      {"Mar-07-1985", 4, "19850307"},
      {"7th March 1985", 5, "19850307"},
      {"2nd Jan 1965", 5, "19650102"},
      {"7-Mar-85", 5, "19850307"},
      {"07-MAR-1985", 5, "19850307"},
      {"07/Mar/1985", 5, "19850307"},
      {"7-Mar-08", 5, "20080307"},
      {"7xx March 1985", 5, ""},
      {"th March 1985", 5, ""},
      {"7 March 1985th", 5, ""},  // no ordinal on a year
  });
}

// The help shows these examples under the popup's formats and says each is
// 2 January 1965: every one must read so by its own format.
TEST(PlaceParserTest, EveryHelpExampleReadsByItsFormat) {
  for (const DateFormat& f : kDateFormats) {
    SCOPED_TRACE(f.label);
    EXPECT_EQ(findDateFormat(f.code), &f);
    for (const auto& examples :
         {std::span<const char* const>(f.examples), std::span<const char* const>(f.moreExamples)})
      for (const char* e : examples) {
        if (!e) continue;
        EXPECT_EQ(dateOr(e, f.code), "19650102") << e;
      }
  }
}

}  // namespace
}  // namespace ac
