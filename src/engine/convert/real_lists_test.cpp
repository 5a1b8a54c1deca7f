// Compound values as real mailing lists write them, through the values the
// import record takes (the parsers as the conversion dispatches them), with
// the bundled name tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/convert/preview_values.h"
#include "engine/run/parameters.h"
#include "testing/engine_input.h"

namespace ac {
namespace {

namespace fs = std::filesystem;

// Three levels up from src/engine/convert is the directory that holds src, and examples lies
// beside it. __FILE__ is the path as the compiler was given it, so when that path is relative the
// tables are found only from the directory the compiler ran in.
const fs::path kExamples = fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "examples";

using namespace target;

// Each test gets its own fixture, so SetUp reads the three bundled tables afresh and a test may
// replace one without touching the others. The tests are lists of cases that go through convert(),
// which matches one input field to several targets, calls targetValues and picks out the results
// in the order the targets were asked for.
class RealLists : public ::testing::Test {
 protected:
  // A failed ASSERT here leaves SetUp at once and googletest then skips the test body, so no case
  // is compared against a table that did not load.
  void SetUp() override {
    ASSERT_TRUE(loadNameTable(stderr, "SEPARAT.TBL", (kExamples / "SEPARAT.TBL").string(), separators, "x"));
    ASSERT_TRUE(loadNameTable(stderr, "SUFFIXES.TBL", (kExamples / "SUFFIXES.TBL").string(), suffixes, "x"));
    ASSERT_TRUE(loadNameTable(stderr, "SALUTAT.TBL", (kExamples / "SALUTAT.TBL").string(), salutations, "x"));
  }

  // The values of `targets` that one input field holding `value` gives.
  std::vector<std::string> convert(const std::string& value, std::vector<int> targets, int16_t format) {
    // A new setup for each call keeps the matches of one case from leaking into the next.
    ConversionSetup setup;
    testing::matchFields(setup, 1, {});
    // Field 1 is matched to every target with the same format, so the parsers must divide one
    // compound value among them. That is how a case can show that no word lands in two targets or
    // gets lost.
    for (int t : targets) testing::matchTo(setup, 1, {t}, format);
    ValueList values;
    values.append(value);
    // The tables and the run date are read from the fixture at the time of the call, so a test
    // that changes a table has to do so before it calls convert.
    const std::vector<std::string> all =
        targetValues(ParseContext{NameTables{separators, suffixes, salutations}, runDate}, setup, values);
    std::vector<std::string> got;
    // The list starts at target 1, so target t stands at index t - 1. It ends at the last matched
    // target; the size check gives an empty value for a target beyond the end instead of reading
    // past it.
    for (int t : targets) got.push_back(static_cast<size_t>(t) <= all.size() ? all[t - 1] : "");
    return got;
  }

  NameTable separators, suffixes, salutations;
  // The date as yyyymmdd, here 25 December 2026. It is fixed so that the century chosen for a
  // two-digit year does not depend on the day the tests run.
  int runDate = 20261225;
};

using Parts = std::vector<std::string>;

// The format decides which words are the last name, so the same value appears under several
// formats: "Smith" alone is the last name in format 1 but the first name in formats 6 and 7.
TEST_F(RealLists, Names) {
  struct Case {
    std::string value;
    int16_t format;
    // One string for each target in the order of the list given to convert below; an empty string
    // means that the target must stay empty.
    Parts salutationFirstMiddleLastSuffix;
  };
  // Format 2 reads the last name first, so "Martin Van Buren" gives "Buren" as first name and
  // "Martin Van" as last. Format 8 keeps the whole name in one target: the two blanks typed in
  // "John  Smith" stay, while the comma of "Le, Julia" disappears and leaves a single blank.
  const std::vector<Case> cases = {
      // Couples, and salutations in a row.
      {"Mr and Mrs Devon Howard", 1, {"Mr and Mrs", "Devon", "", "Howard", ""}},
      {"Mr & Mrs Jeffrey M. Jones", 1, {"Mr & Mrs", "Jeffrey", "M.", "Jones", ""}},
      {"Dr. and Mrs. Tyler Mitchell", 1, {"Dr. and Mrs.", "Tyler", "", "Mitchell", ""}},
      {"Mrs & Dr Ann Lee", 1, {"Mrs & Dr", "Ann", "", "Lee", ""}},
      {"Prof. Dr. Hans Meier", 1, {"Prof. Dr.", "Hans", "", "Meier", ""}},
      {"The Rev. Dr. Martin Luther King Jr.", 1, {"The Rev. Dr.", "Martin", "Luther", "King", "Jr."}},
      {"Meier, Prof. Dr. Hans", 2, {"Dr.", "Hans", "", "Meier", ""}},
      // AND opening a name is no couple.
      {"Andrew And Smith", 1, {"", "Andrew", "And", "Smith", ""}},
      // Nicknames go nowhere; a suffix in parentheses is the suffix.
      {"James \"Jim\" Brown", 1, {"", "James", "", "Brown", ""}},
      {"James \"Big Jim\" Brown", 1, {"", "James", "", "Brown", ""}},
      {"James (Jim) Brown", 1, {"", "James", "", "Brown", ""}},
      {"John Smith (Ret.)", 1, {"", "John", "", "Smith", "Ret."}},
      {"Brown, James (Jim)", 2, {"", "James", "", "Brown", ""}},
      // One word is the last name; no word in two targets.
      {"Cher", 1, {"", "", "", "Cher", ""}},
      {"Smith", 1, {"", "", "", "Smith", ""}},
      {"Mr. Smith Jr.", 1, {"Mr.", "", "", "Smith", "Jr."}},
      {"Smith", 12, {"", "", "", "Smith", ""}},
      {"Smith", 14, {"", "", "", "Smith", ""}},
      {"Smith", 11, {"", "", "", "Smith", ""}},
      {"Smith", 2, {"", "", "", "Smith", ""}},
      {"Smith", 5, {"", "", "", "Smith", ""}},
      {"Smith", 7, {"", "Smith", "", "", ""}},
      {"Smith", 6, {"", "Smith", "", "", ""}},
      {"Betina von der Roht", 1, {"", "Betina", "", "von der Roht", ""}},
      {"Maria de la Cruz de la Vega", 1, {"", "Maria", "", "de la Cruz de la Vega", ""}},
      {"Ms. De La Hoya", 1, {"Ms.", "", "", "De La Hoya", ""}},
      {"De La Hoya", 11, {"", "", "", "De La Hoya", ""}},
      {"De La Hoya", 14, {"", "", "", "De La Hoya", ""}},
      {"Martin Van Buren", 2, {"", "Buren", "", "Martin Van", ""}},
      // A gap left by a comma is one blank.
      {"Julia Le, CPA", 8, {"", "", "", "Julia Le", "CPA"}},
      {"Le, Julia", 8, {"", "", "", "Le Julia", ""}},
      {"John  Smith", 8, {"", "", "", "John  Smith", ""}},
      // The bundled tables' new entries.
      {"Herr Hans van de Berg, MBA", 1, {"Herr", "Hans", "", "van de Berg", "MBA"}},
      {"Sra. Ana de los Santos", 1, {"Sra.", "Ana", "", "de los Santos", ""}},
      {"The Hon. Jane Doe, Esq.", 1, {"The Hon.", "Jane", "", "Doe", "Esq."}},
      {"Piet ter Horst RN", 1, {"", "Piet", "", "ter Horst", "RN"}},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all cases share one EXPECT line. EXPECT lets the
    // remaining cases run after a mismatch.
    SCOPED_TRACE("'" + c.value + "' format " + std::to_string(c.format));
    EXPECT_EQ(convert(c.value, {kSalutation, kFirstName, kMiddleName, kLastName, kNameSuffix}, c.format),
              c.salutationFirstMiddleLastSuffix);
  }
}

// With a Suffixes table that lacks CPA, the comma between blanks is a gap of one.
TEST_F(RealLists, ACommaBetweenBlanksLeavesOne) {
  // The table is rebuilt without the entry, because the test needs CPA to be an ordinary word.
  // With the bundled table it would go to the suffix, as "Julia Le, CPA" does in the Names cases.
  NameTable withoutCpa;
  for (const std::string& e : suffixes)
    if (e != "CPA") withoutCpa.append(e);
  suffixes = std::move(withoutCpa);
  // Taking out the comma leaves a blank on each side of it; the two must become one, giving "Julia
  // Le CPA" and not "Julia Le  CPA".
  EXPECT_EQ(convert("Julia Le , CPA", {kLastName, kNameSuffix}, 8), (Parts{"Julia Le CPA", ""}));
  // Format 6 puts the first word in the first name and the rest in the middle name, so the same
  // gap is checked inside a value that has been split.
  EXPECT_EQ(convert("Julia Le , CPA", {kFirstName, kMiddleName}, 6), (Parts{"Julia", "Le CPA"}));
}

// Format 1 reads city, state and ZIP code, format 2 stops after the state, format 3 begins with
// the state, and format 4 has the ZIP code first and fills neither the state nor the ZIP+4.
TEST_F(RealLists, Places) {
  struct Case {
    std::string value;
    int16_t format;
    Parts cityStateZipZip4;
  };
  // Accented letters are written as UTF-8 bytes, and the literals are broken after them because a
  // hex escape takes in every hex digit that follows: "\xA9" joined to "al" would swallow the a.
  // Nine digits split five and four, so 413814950 becomes 41381 and 4950. Zeros are restored only
  // where they fit the US state: 2108 after MA becomes 02108, but 8950 after NV leaves the ZIP
  // code empty. Without a US state the digits stay, as in "Springfield 6270". Periods go from a
  // city ("ST LOUIS") but stay in a state ("D.C.").
  const std::vector<Case> cases = {
      {"Dannyfurt, ME 413814950", 1, {"Dannyfurt", "ME", "41381", "4950"}},
      {"Michelleland, North Carolina 77712", 1, {"Michelleland", "North Carolina", "77712", ""}},
      {"Charleston, West Virginia 25301", 1, {"Charleston", "West Virginia", "25301", ""}},
      {"Norfolk, Virginia", 2, {"Norfolk", "Virginia", "", ""}},
      {"Washington, D.C. 20001", 1, {"Washington", "D.C.", "20001", ""}},
      {"Raleigh N.C. 27601", 1, {"Raleigh", "N.C.", "27601", ""}},
      {"Montr\xC3\xA9"
       "al, Qu\xC3\xA9"
       "bec H2X 1Y4",
       1,
       {"Montr\xC3\xA9"
        "al",
        "Qu\xC3\xA9"
        "bec",
        "H2X 1Y4", ""}},
      {"New York New York 10001", 1, {"New York", "New York", "10001", ""}},
      {"Toronto, ON M5V 2T6", 1, {"Toronto", "ON", "M5V 2T6", ""}},
      {"Toronto, ON M5V2T6", 1, {"Toronto", "ON", "M5V 2T6", ""}},
      {"Toronto, Ontario M5V 2T6 Canada", 1, {"Toronto", "Ontario", "M5V 2T6", ""}},
      {"Boston, MA 02101 USA", 1, {"Boston", "MA", "02101", ""}},
      {"Boston, MA 02101-1234, U.S.A.", 1, {"Boston", "MA", "02101", "1234"}},
      {"Boston, MA 02101 United States", 1, {"Boston", "MA", "02101", ""}},
      {"North Carolina 27601", 3, {"", "North Carolina", "27601", ""}},
      // Read as before: no comma and no ZIP code, or a country without a ZIP code.
      {"Washington", 1, {"Washington", "", "", ""}},
      {"Michelleland North Carolina", 1, {"Michelleland North", "Carolina", "", ""}},
      {"Springfield USA", 1, {"Springfield", "USA", "", ""}},
      {"ST. LOUIS MO 63101", 1, {"ST LOUIS", "MO", "63101", ""}},
      // ZIPCODE City: the ZIP code as written, then the city without its country.
      {"40212 D\xC3\xBC"
       "sseldorf",
       4,
       {"D\xC3\xBC"
        "sseldorf",
        "", "40212", ""}},
      {"75008 Paris", 4, {"Paris", "", "75008", ""}},
      {"1010 Wien", 4, {"Wien", "", "1010", ""}},
      {"D-40212 D\xC3\xBC"
       "sseldorf",
       4,
       {"D\xC3\xBC"
        "sseldorf",
        "", "D-40212", ""}},
      {"CH-8001 Z\xC3\xBC"
       "rich, Schweiz",
       4,
       {"Z\xC3\xBC"
        "rich",
        "", "CH-8001", ""}},
      {"NL-1012 AB Amsterdam", 4, {"Amsterdam", "", "NL-1012 AB", ""}},
      {"1012 AB Amsterdam, Nederland", 4, {"Amsterdam", "", "1012 AB", ""}},
      {"75008 Paris, France", 4, {"Paris", "", "75008", ""}},
      {"1010 Wien \xC3\x96"
       "sterreich",
       4,
       {"Wien", "", "1010", ""}},
      {"28001 Madrid, Espa\xC3\xB1"
       "a",
       4,
       {"Madrid", "", "28001", ""}},
      {"10115 Berlin, Germany", 4, {"Berlin", "", "10115", ""}},
      {"00184 Roma Italy", 4, {"Roma", "", "00184", ""}},
      {"1000 Bruxelles, Belgium", 4, {"Bruxelles", "", "1000", ""}},
      {"3011 Bern, Switzerland", 4, {"Bern", "", "3011", ""}},
      {"10115 Berlin Deutschland", 4, {"Berlin", "", "10115", ""}},
      {"1011 Amsterdam, Netherlands", 4, {"Amsterdam", "", "1011", ""}},
      {"28001 Madrid, Spain", 4, {"Madrid", "", "28001", ""}},
      {"12345 St. Gallen, United Kingdom", 4, {"St Gallen", "", "12345", ""}},
      {"12345 Dover UK", 4, {"Dover", "", "12345", ""}},
      {"02108 Boston, U.S.A.", 4, {"Boston", "", "02108", ""}},
      {"75008, Paris", 4, {"Paris", "", "75008", ""}},
      {"40212", 4, {"", "", "40212", ""}},
      // No ZIP code first: the value is the city; a country alone stays.
      {"Paris 75008", 4, {"Paris 75008", "", "", ""}},
      {"123456 Moskva", 4, {"123456 Moskva", "", "", ""}},
      {"40212-1 Ort", 4, {"40212-1 Ort", "", "", ""}},
      {"d-40212 Ort", 4, {"d-40212 Ort", "", "", ""}},
      {"1234 France", 4, {"France", "", "1234", ""}},
      // UK postcodes and Eircodes at the end, upper case with one blank.
      {"London SW1A 2AA", 1, {"London", "", "SW1A 2AA", ""}},
      {"London sw1a2aa", 1, {"London", "", "SW1A 2AA", ""}},
      {"Manchester, M1 1AE", 1, {"Manchester", "", "M1 1AE", ""}},
      {"London W1A 0AX", 1, {"London", "", "W1A 0AX", ""}},
      {"Birmingham B33 8TH", 1, {"Birmingham", "", "B33 8TH", ""}},
      {"Croydon cr26xh", 1, {"Croydon", "", "CR2 6XH", ""}},
      {"London, England EC1A 1BB", 1, {"London", "England", "EC1A 1BB", ""}},
      {"SW1A 2AA", 3, {"", "", "SW1A 2AA", ""}},
      {"Dublin D02 X285", 1, {"Dublin", "", "D02 X285", ""}},
      {"Dublin d6wxy12", 1, {"Dublin", "", "D6W XY12", ""}},
      {"Cork, T12 x70a", 1, {"Cork", "", "T12 X70A", ""}},
      {"London SW1A 2AA", 2, {"London", "", "", ""}},
      // ZIP codes that lost their leading zeros, after a US state.
      {"San Juan, PR 901", 1, {"San Juan", "PR", "00901", ""}},
      {"Charlotte Amalie, VI 802", 1, {"Charlotte Amalie", "VI", "00802", ""}},
      {"San Juan, Puerto Rico 901", 1, {"San Juan", "Puerto Rico", "00901", ""}},
      {"Boston, MA 2108", 1, {"Boston", "MA", "02108", ""}},
      {"Hartford ct 6103", 1, {"Hartford", "ct", "06103", ""}},
      {"Newark, New Jersey 7102", 1, {"Newark", "New Jersey", "07102", ""}},
      {"APO, AE 9012", 1, {"APO", "AE", "09012", ""}},
      {"MA 2108", 3, {"", "MA", "02108", ""}},
      {"Reno, NV 8950", 1, {"Reno", "NV", "", ""}},
      {"Reno, Nevada 8950", 1, {"Reno", "Nevada", "", ""}},
      {"Raleigh, N.C. 2760", 1, {"Raleigh", "N.C.", "", ""}},
      {"San Juan, PR 9010", 1, {"San Juan", "PR", "", ""}},
      {"Boston, MA 210", 1, {"Boston", "MA", "", ""}},
      {"Toronto, ON 123", 1, {"Toronto", "ON", "123", ""}},
      {"Springfield 6270", 1, {"Springfield", "", "6270", ""}},
      // Round two's rules: D.C. after a lone comma, states as written.
      {"Washington , D.C. 20001", 1, {"Washington", "D.C.", "20001", ""}},
      {"Washington ,D.C. 20001", 1, {"Washington", "D.C.", "20001", ""}},
      {"Charlotte Amalie, U.S. Virgin Islands 00802",
       1,
       {"Charlotte Amalie", "U.S. Virgin Islands", "00802", ""}},
      {"Charlotte Amalie, United States Virgin Islands 00802",
       1,
       {"Charlotte Amalie", "United States Virgin Islands", "00802", ""}},
      {"Raleigh, N. C. 27601", 1, {"Raleigh", "N. C.", "27601", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.value + "' format " + std::to_string(c.format));
    // The state is compared as typed ("ct" stays lower case), while postcodes are expected in
    // upper case with their blank put in.
    EXPECT_EQ(convert(c.value, {kCity, kState, kZip, kZip4Ext}, c.format), c.cityStateZipZip4);
  }
}

TEST_F(RealLists, Phones) {
  struct Case {
    std::string value;
    Parts areaPhone;
  };
  // A US number is split into three digits of area code and seven of phone, without punctuation.
  // Extra digits in front are dropped: "12345 555-1212" gives 345 and 5551212. An extension
  // follows the seven digits after one blank, so "555-0142x7" becomes "5550142 x7". Numbers from
  // abroad go whole into the phone with an empty area code, and only their runs of blanks shrink
  // to one.
  const std::vector<Case> cases = {
      {"+49 211 987654", {"", "+49 211 987654"}},
      {"01 42 68 53 00", {"", "01 42 68 53 00"}},
      {"+44 20 7946 0958", {"", "+44 20 7946 0958"}},
      {"+44 (0)20  7946 0958", {"", "+44 (0)20 7946 0958"}},
      {"+1 800 123 4567", {"800", "1234567"}},
      // No US number starts with 0: one that does is kept as written.
      {"0800 123 4567", {"", "0800 123 4567"}},
      {"0351 4445556", {"", "0351 4445556"}},
      {"030 1234567", {"", "030 1234567"}},
      {"(030) 1234567", {"", "(030) 1234567"}},
      {"( 0351)  4445556 x2", {"", "( 0351) 4445556 x2"}},
      {"(800) 030-4567", {"800", "0304567"}},
      {"616-555-0199 x12", {"616", "5550199 x12"}},
      {"(217) 555-0142 ext. 5", {"217", "5550142 ext. 5"}},
      {"(217) 555-0142 Extension 15", {"217", "5550142 Extension 15"}},
      {"555-0142x7", {"", "5550142 x7"}},
      {"+44 20 7946 0958 ext 3", {"", "+44 20 7946 0958 ext 3"}},
      // The US reading stands; what it cannot read stays empty.
      {"12345 555-1212", {"345", "5551212"}},
      {"555 12 12", {"", ""}},
      {"n/a", {"", ""}},
      {"Max 12", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.value + "'");
    // Format 1 is used for all the cases, which is why neither the struct nor the trace carries a
    // format.
    EXPECT_EQ(convert(c.value, {kAreaCode, kPhone}, 1), c.areaPhone);
  }
}

TEST_F(RealLists, Dates) {
  struct Case {
    std::string value;
    int16_t format;
    std::string date;
  };
  // Format 6 takes the day first and format 1 the month: "02.11.1958" is 2 November in one and 11
  // February in the other. A value that opens with a four-digit year is read as year, month, day
  // even in format 6. With the run on 25 December 2026, 12/25/26 is that very day and stays in
  // 2026, while 12/30/26 would lie ahead and so becomes 1926.
  const std::vector<Case> cases = {
      {"14.03.1962", 6, "19620314"},
      {"02.11.1958", 6, "19581102"},
      {"02.11.1958", 1, "19580211"},
      {"140362", 6, "19620314"},
      {"1962-03-14", 6, "19620314"},
      // Two-digit years by the run's date, 25 December 2026.
      {"12/30/26", 1, "19261230"},
      {"12/25/26", 1, "20261225"},
      {"30.12.26", 6, "19261230"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.value + "' format " + std::to_string(c.format));
    // A single target still gives a list, so the expected date is wrapped in a list of one.
    EXPECT_EQ(convert(c.value, {kDateOfBirth}, c.format), Parts{c.date});
  }
}

}  // namespace
}  // namespace ac
