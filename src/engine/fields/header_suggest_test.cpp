// Suggested matches from the header records of files as real programs export
// them.
#include "engine/fields/header_suggest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/fields/header_match.h"
#include "engine/fields/match_rules.h"
#include "engine/fields/splitter.h"

namespace ac {
namespace {

// A small Salutations table; the real comparison is the name parser's.
class Answers final : public SuggestQuestions {
 public:
  // Keeps the name of each field it is asked about, in order, so a test can check which popups
  // would have come up. Every field gets the same answer, whatever its kind.
  int format(const InputField& field, FieldKind) override {
    asked.emplace_back(field.name);
    return answer;
  }
  // Periods and blanks are dropped and letters raised before the lookup, so "Mr." and "dr" both
  // count. A value of blanks alone becomes an empty word, which is not in the set, so it is no
  // salutation.
  bool isSalutation(std::string_view value) override {
    std::string words;
    // The cast to unsigned char is needed because toupper is undefined for a negative char, which
    // a letter outside ASCII can be.
    for (char c : value)
      if (c != '.' && c != ' ')
        words.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return std::set<std::string>{"MR", "MRS", "MS", "DR"}.count(words) > 0;
  }
  int zipPlus4Format() override { return 0; }  // these exports write five-digit ZIP codes
  // The format given for every field; a test sets -1 to refuse them all.
  int answer = 1;
  std::vector<std::string> asked;
};

// Splits at commas, with the double quote as the surrounding character. The work is done on a
// copy, so the caller's line stays as it was for the failure message, and the values are copied
// into strings of their own before the copy goes. A line that does not split fails the test but
// does not stop it.
std::vector<std::string> split(const std::string& line) {
  std::string scratch = line;
  ValueList values;
  EXPECT_EQ(splitDelimitedLine(scratch, nullptr, values, 1, ',', '"'), Outcome::kDone) << line;
  std::vector<std::string> out;
  for (const std::string& v : values) out.push_back(v);
  return out;
}

// F7 on a file of a header line and data lines: "TARGET=field" for every
// matched target, in catalogue order.
std::vector<std::string> suggest(const std::vector<std::string>& lines, Answers& answers,
                                 SuggestResult* result = nullptr) {
  // Each call starts from a fresh setup with no field matched, so every match in the result was
  // made by the one suggestFromHeader call below.
  ConversionSetup setup;
  buildFreshMatchups(setup.matchupList);
  for (const std::string& name : split(lines.front())) {
    InputField f;
    // The field name is cut at kFieldNameMax, which is why expected matches read "Address 1 -
    // Postal C". strncpy writes no terminator when the name reaches the limit, so the array must
    // already end in a zero.
    std::strncpy(f.name, name.c_str(), kFieldNameMax);
    // Numbers start at 1 and follow header order: the count is read before the append, so the
    // first field gets 0 + 1. Number 0 is left to mean "not matched" in a matchup.
    f.number = static_cast<int16_t>(setup.inputFieldList.count() + 1);
    setup.inputFieldList.append(f);
  }
  HeaderSample sample;
  // The sample gets the same header names uncut, so the matching can tell apart two names that are
  // alike in their first 20 characters.
  sample.names = split(lines.front());
  for (size_t i = 1; i < lines.size(); ++i) sample.records.push_back(split(lines[i]));
  const SuggestResult r = suggestFromHeader(setup, sample, answers);
  if (result) *result = r;
  std::vector<std::string> out;
  // Goes by target, not by field, so one field is listed more than once when it fills several
  // targets: a phone column appears under both AREA CODE and PHONE.
  for (const FieldMatchup& m : setup.matchupList)
    if (m.inputFieldNumber)
      out.push_back(std::string(m.targetName) + "=" + setup.inputFieldList.itemAt(m.inputFieldNumber)->name);
  return out;
}

// For tests that do not look at the popups: every format asked for is given as 1.
std::vector<std::string> suggest(const std::vector<std::string>& lines) {
  Answers answers;
  return suggest(lines, answers);
}

// The first of the lines is the header and the rest are data records. The matches must stand in
// the order of the target list, not of the header, because the whole vectors are compared.
struct ExportCase {
  const char* program;
  std::vector<std::string> lines;
  std::vector<std::string> matches;
};

// Whole headers are run at once, so that columns compete for the same targets. The comparison is
// exact: a column that should find no target, such as an e-mail address, fails the case if it gets
// one.
TEST(HeaderSuggest, ExportsOfRealPrograms) {
  // In the desktop mail client the Business address has 6 filled cells, all in the first record,
  // and the Home address 11, 6 in the second and 5 in the third, so Home is taken. Its Title
  // column holds Mr., Ms. and Dr. and goes to SALUTATION, while the CRM report's Title holds "VP
  // Sales" and "Buyer" and goes to TITLE.
  const ExportCase cases[] = {
      {"desktop mail client",
       {"\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Suffix\",\"Company\",\"Department\",\"Job "
        "Title\",\"Business Street\",\"Business Street 2\",\"Business City\",\"Business State\",\"Business "
        "Postal Code\",\"Business Country/Region\",\"Home Street\",\"Home Street 2\",\"Home City\",\"Home "
        "State\",\"Home Postal Code\",\"Home Country/Region\",\"Business Fax\",\"Business Phone\",\"Home "
        "Fax\",\"Home Phone\",\"Mobile Phone\",\"Primary Phone\",\"Birthday\",\"E-mail Address\",\"Notes\"",
        "\"Mr.\",\"John\",\"Q\",\"Public\",\"Jr.\",\"Acme\",\"Sales\",\"Manager\",\"1 Main St\",\"Suite "
        "5\",\"Reno\",\"NV\",\"89501\",\"US\",\"\",\"\",\"\",\"\",\"\",\"\",\"(775) 555-0100\",\"(775) "
        "555-0101\",\"\",\"\",\"\",\"\",\"0/0/00\",\"john@example.com\",\"\"",
        "\"Ms.\",\"Ann\",\"\",\"Lee\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"7 Oak Ave\",\"Apt "
        "2\",\"Elko\",\"NV\",\"89801\",\"US\",\"\",\"\",\"\",\"(775) 555-0200\",\"(775) "
        "555-0201\",\"\",\"1/2/1970\",\"ann@example.com\",\"Likes tea\"",
        "\"Dr.\",\"Bob\",\"\",\"Ray\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"9 Elm St\",\"\","
        "\"Ely\",\"NV\",\"89301\",\"US\",\"\",\"\",\"\",\"(775) 555-0300\",\"\",\"\",\"\",\"\",\"\""},
       {"LAST NAME=Last Name",
        "MIDDLE NAME=Middle Name",
        "FIRST NAME=First Name",
        "SALUTATION=Title",
        "NAME SUFFIX=Suffix",
        "ADDRESS 1=Home Street",
        "ADDRESS 2=Home Street 2",
        "CITY=Home City",
        "STATE=Home State",
        "ZIP=Home Postal Code",
        "TITLE=Job Title",
        "COUNTRY=Home Country/Region",
        "COMPANY=Company",
        "AREA CODE=Home Phone",
        "PHONE=Home Phone",
        "WORK AREA CODE=Business Phone",
        "WORK PHONE=Business Phone",
        "FAX AREA CODE=Business Fax",
        "FAX PHONE=Business Fax",
        "DATE OF BIRTH=Birthday",
        "COMMENT 1=Notes"}},
      {"web mail provider",
       {"First Name,Middle Name,Last Name,Name Prefix,Name Suffix,Nickname,Organization Name,Organization "
        "Title,Birthday,Notes,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,Address 1 - Label,Address 1 - "
        "Formatted,Address 1 - Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,Address 1 - "
        "Postal "
        "Code,Address 1 - Country,Address 1 - Extended Address,Address 2 - Label,Address 2 - "
        "Formatted,Address 2 "
        "- Street,Address 2 - City,Address 2 - Region,Address 2 - Postal Code,Address 2 - Country",
        "Ann,,Lee,Dr.,PhD,Annie,Acme,Chemist,1970-01-02,,ann@example.com,Mobile,+1 775 555 0200,Home,7 Oak "
        "Ave "
        "Elko,7 Oak Ave,Elko,,NV,89801,US,Apt 2,Work,1 Main St Reno,1 Main St,Reno,NV,89501,US",
        "Bob,J,Ray,,,,,,,,bob@example.com,,,Home,9 Elm St Ely,9 Elm St,Ely,PO Box 4,NV,89301,US,,,,,,,,"},
       {"LAST NAME=Last Name", "MIDDLE NAME=Middle Name", "FIRST NAME=First Name", "SALUTATION=Name Prefix",
        "NAME SUFFIX=Name Suffix", "ADDRESS 1=Address 1 - Street", "ADDRESS 2=Address 1 - Extended",
        "ADDRESS 3=Address 1 - PO Box", "CITY=Address 1 - City", "STATE=Address 1 - Region",
        "ZIP=Address 1 - Postal C", "TITLE=Organization Title", "COUNTRY=Address 1 - Country",
        "COMPANY=Organization Name", "AREA CODE=Phone 1 - Value", "PHONE=Phone 1 - Value",
        "DATE OF BIRTH=Birthday", "COMMENT 1=Notes"}},
      {"marketing audience export",
       {"Email Address,First Name,Last Name,Address,Phone "
        "Number,Birthday,Company,Country,MEMBER_RATING,OPTIN_TIME",
        "ann@example.com,Ann,Lee,7 Oak Ave  Elko  NV  89801  US,775-555-0200,01/02,Acme,US,2,2023-01-05"},
       {"LAST NAME=Last Name", "FIRST NAME=First Name", "ADDRESS 1=Address", "COUNTRY=Country",
        "COMPANY=Company", "AREA CODE=Phone Number", "PHONE=Phone Number", "DATE OF BIRTH=Birthday"}},
      {"CRM report",
       {"Salutation,First Name,Last Name,Title,Account Name,Mailing Street,Mailing City,Mailing "
        "State/Province,Mailing Zip/Postal Code,Mailing Country,Other Street,Other "
        "City,Phone,Mobile,Fax,Email",
        "Mr.,John,Public,VP Sales,Acme,1 Main St,Reno,NV,89501,US,,,(775) 555-0100,,(775) "
        "555-0101,j@example.com",
        "Ms.,Ann,Lee,Buyer,Brill,7 Oak Ave,Elko,NV,89801,US,2 Bay Rd,Ely,,,,"},
       {"LAST NAME=Last Name", "FIRST NAME=First Name", "SALUTATION=Salutation", "ADDRESS 1=Mailing Street",
        "CITY=Mailing City", "STATE=Mailing State/Provin", "ZIP=Mailing Zip/Postal C", "TITLE=Title",
        "COUNTRY=Mailing Country", "COMPANY=Account Name", "AREA CODE=Phone", "PHONE=Phone",
        "FAX AREA CODE=Fax", "FAX PHONE=Fax"}},
      {"professional network",
       {"First Name,Last Name,URL,Email Address,Company,Position,Connected On",
        "Ann,Lee,https://example.com/in/ann,,Acme,Chemist,02 Jan 2024"},
       {"LAST NAME=Last Name", "FIRST NAME=First Name", "TITLE=Position", "COMPANY=Company"}},
      {"spreadsheet mailing list",
       {"Title,First Name,Last Name,Address 1,Address 2,City,State,Zip,Country or Region,crrt",
        "Mr.,John,Public,1 Main St,,Reno,NV,89501,US,C001",
        "Mrs,Ann,Lee,7 Oak Ave,Apt 2,Elko,NV,89801,US,R002", ",Bob,Ray,9 Elm St,,Ely,NV,89301,US,C003"},
       {"LAST NAME=Last Name", "FIRST NAME=First Name", "SALUTATION=Title", "ADDRESS 1=Address 1",
        "ADDRESS 2=Address 2", "CITY=City", "STATE=State", "ZIP=Zip", "COUNTRY=Country or Region",
        "CARRIER ROUTE=crrt"}},
  };
  for (const ExportCase& c : cases) EXPECT_EQ(suggest(c.lines), c.matches) << c.program;
}

// Which of several phones takes a pair: exact names first, then the order of
// the pair's names, wherever the columns stand.
TEST(HeaderSuggest, PhonePairsTakeTheBestNamePresent) {
  // No records are given here, so the choice between the phones rests on their names alone.
  struct Case {
    const char* header;
    std::vector<std::string> matches;
  };
  // The winner often stands last in the header, to show that position does not decide: in the
  // first case Home Phone is the third column and still beats Mobile Phone and Primary Phone. The
  // fallback names are also tried alone, as Home Fax is for the FAX pair.
  const Case cases[] = {
      {"Mobile Phone,Primary Phone,Home Phone", {"AREA CODE=Home Phone", "PHONE=Home Phone"}},
      {"Mobile Phone,Phone 1 - Value", {"AREA CODE=Phone 1 - Value", "PHONE=Phone 1 - Value"}},
      {"Mobile Phone,Primary Phone", {"AREA CODE=Primary Phone", "PHONE=Primary Phone"}},
      {"Home Phone,Phone", {"AREA CODE=Phone", "PHONE=Phone"}},
      {"Company Main Phone,Business Phone", {"WORK AREA CODE=Business Phone", "WORK PHONE=Business Phone"}},
      {"Company Main Phone", {"WORK AREA CODE=Company Main Phone", "WORK PHONE=Company Main Phone"}},
      {"Home Fax,Fax", {"FAX AREA CODE=Fax", "FAX PHONE=Fax"}},
      {"Home Fax,Business Fax", {"FAX AREA CODE=Business Fax", "FAX PHONE=Business Fax"}},
      {"Home Fax", {"FAX AREA CODE=Home Fax", "FAX PHONE=Home Fax"}},
  };
  for (const Case& c : cases) EXPECT_EQ(suggest({c.header}), c.matches) << c.header;
}

// The group whose columns the records fill most; on a tie Home, then Mailing,
// then the first in the header.
TEST(HeaderSuggest, AddressGroupByFilledCells) {
  // The lines are a header and its data records; how many cells they fill in each address group
  // decides the outcome.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> matches;
  };
  // In the first case Home has one filled cell, the Reno of the first record, and Business has
  // four, so Business supplies both targets although Home stands first. The ties have one filled
  // cell in each group. Without records every group has none, which is a tie again, and Billing
  // wins as the first in the header. A plain City takes CITY and still leaves ZIP to the Home
  // group.
  const Case cases[] = {
      {"most cells",
       {"Home Street,Home City,Business Street,Business City", ",Reno,1 Main St,Reno", ",,2 Bay Rd,Ely"},
       {"ADDRESS 1=Business Street", "CITY=Business City"}},
      {"tie: Home", {"Business City,Home City", "Reno,Elko"}, {"CITY=Home City"}},
      {"tie: Mailing", {"Other City,Mailing City,Business City", "Reno,Elko,Ely"}, {"CITY=Mailing City"}},
      {"tie: first in the header", {"Other City,Business City", "Reno,Elko"}, {"CITY=Other City"}},
      {"no records", {"Billing City,Shipping City"}, {"CITY=Billing City"}},
      {"a plain name first", {"City,Home City,Home Zip", "Reno,Elko,89801"}, {"CITY=City", "ZIP=Home Zip"}},
      {"formatted columns stay out",
       {"Address 1 - Formatted,Address 2 - Formatted,Address 2 - City", "7 Oak Ave Elko,1 Main St Reno,Reno"},
       {"CITY=Address 2 - City"}},
  };
  for (const Case& c : cases) EXPECT_EQ(suggest(c.lines), c.matches) << c.what;
}

// A column named Title can be a salutation or a job title, and only its values tell. It goes to
// SALUTATION when more than half of its non-blank values are salutations, and to TITLE otherwise.
TEST(HeaderSuggest, TitleBySalutationValues) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* target;
  };
  // The edge is between two of three, which is more than half, and one of two, which is not. Blank
  // values leave the count altogether: "Ms" with two blanks is one of one. With nothing to count
  // the column goes to TITLE.
  const Case cases[] = {
      {"all salutations", {"Title", "Mr.", "dr"}, "SALUTATION"},
      {"blanks do not count", {"Title", "Ms", " ", ""}, "SALUTATION"},
      {"more than half", {"Title", "Mr.", "Dr.", "Engineer"}, "SALUTATION"},
      {"half is not more", {"Title", "Mr.", "Engineer"}, "TITLE"},
      {"job titles", {"Title", "Engineer", "Manager"}, "TITLE"},
      {"no values", {"Title", ""}, "TITLE"},
      {"no records", {"Title"}, "TITLE"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(suggest(c.lines), std::vector<std::string>{std::string(c.target) + "=Title"}) << c.what;
  // A Title of salutations leaves TITLE to the job title.
  EXPECT_EQ(suggest({"Job Title,Title", "Chemist,Mrs."}),
            (std::vector<std::string>{"SALUTATION=Title", "TITLE=Job Title"}));
}

// A refused format must leave the field unmatched without stopping the run: First Name, which
// needs no format, is still matched after both phones are refused.
TEST(HeaderSuggest, FormatsAskedAndRefused) {
  Answers answers;
  answers.answer = -1;  // ESC on every popup
  SuggestResult r;
  EXPECT_EQ(suggest({"Home Phone,Mobile Phone,First Name"}, answers, &r),
            std::vector<std::string>{"FIRST NAME=First Name"});
  // The refused phone gives way to the next one; that is refused too.
  EXPECT_EQ(answers.asked, (std::vector<std::string>{"Home Phone", "Mobile Phone"}));
  // Only First Name counts; the two refused phones do not, although their names did name a target.
  EXPECT_EQ(r.fieldsMatched, 1);
  EXPECT_TRUE(r.anyName);
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

// Names with a note in parentheses, and the other names of a birth date.
TEST(HeaderSuggest, NotesInParenthesesAndBirthNames) {
  // Headers alone again, so the names by themselves must give the matches.
  struct Case {
    const char* header;
    std::vector<std::string> matches;
  };
  // The first name is cut to "DATE OF BIRTH (MM/DD" in the field, which loses the closing
  // parenthesis. It matches only through the full name in the sample, since an open parenthesis
  // stays part of the name, as the "City (" case shows. The nested note is dropped as a whole, and
  // the Name left over fills all five name targets from one field.
  const Case cases[] = {
      {"DATE OF BIRTH (MM/DD/YYYY)", {"DATE OF BIRTH=DATE OF BIRTH (MM/DD"}},
      {"Birth", {"DATE OF BIRTH=Birth"}},
      {"Born", {"DATE OF BIRTH=Born"}},
      {"Zip (5 digits),Phone (home)", {"ZIP=Zip (5 digits)", "AREA CODE=Phone (home)", "PHONE=Phone (home)"}},
      {"Name (a (b) c)",
       {"LAST NAME=Name (a (b) c)", "MIDDLE NAME=Name (a (b) c)", "FIRST NAME=Name (a (b) c)",
        "SALUTATION=Name (a (b) c)", "NAME SUFFIX=Name (a (b) c)"}},
      {"City (", {}},  // an open parenthesis is part of the name
  };
  for (const Case& c : cases) EXPECT_EQ(suggest({c.header}), c.matches) << c.header;
  // The normalised name is in capitals, and the blank before the note goes with it; below, a note
  // at the front is dropped in the same way.
  EXPECT_EQ(normaliseHeaderName("Date of Birth (MM/DD/YYYY)"), "DATE OF BIRTH");
  EXPECT_EQ(normaliseHeaderName("(home) Phone"), "PHONE");
}

// A web mail export's second phone is the work phone when its type says so.
TEST(HeaderSuggest, SecondPhoneByItsType) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> matches;
  };
  // Shared by most of the cases. The Type columns are read for their values and take no target
  // themselves.
  const std::string header = "Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value";
  const std::vector<std::string> phone1 = {"AREA CODE=Phone 1 - Value", "PHONE=Phone 1 - Value"};
  // What is expected once the second phone counts as the work phone; the first phone keeps its
  // pair either way.
  const std::vector<std::string> both = {"AREA CODE=Phone 1 - Value", "PHONE=Phone 1 - Value",
                                         "WORK AREA CODE=Phone 2 - Value", "WORK PHONE=Phone 2 - Value"};
  // The type must be Work, in capitals or not, in more than half of the records where it is not
  // blank. Work, blank, Work is two of two and passes; Work, Mobile is one of two and does not. In
  // the last case the type says Work, but Business Phone has the pair and the second phone stays
  // unmatched.
  const Case cases[] = {
      {"all Work", {header, "Mobile,775 555 0100,Work,775 555 0200", "Home,1,work,2"}, both},
      {"more than half, blanks left out", {header, "Mobile,1,Work,2", "Mobile,1,,", "Mobile,1,Work,2"}, both},
      {"half is not more", {header, "Mobile,1,Work,2", "Mobile,1,Mobile,2"}, phone1},
      {"no records", {header}, phone1},
      {"no type column", {"Phone 1 - Value,Phone 2 - Value", "1,2"}, phone1},
      {"a work phone of its own comes first",
       {header + ",Business Phone", "Mobile,1,Work,2,3"},
       {"AREA CODE=Phone 1 - Value", "PHONE=Phone 1 - Value", "WORK AREA CODE=Business Phone",
        "WORK PHONE=Business Phone"}},
  };
  for (const Case& c : cases) EXPECT_EQ(suggest(c.lines), c.matches) << c.what;
}

// The columns F7 finds no home for: unmatched, non-blank in the records,
// their suggestion not refused; F7 again puts them in the free COMMENT fields.
TEST(HeaderSuggest, ColumnsWithNoHome) {
  // The homeless fields are given by number, counted from 1 in header order.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<int> homeless;
  };
  // In the first case Notes holds a value too but is matched to COMMENT 1, so only fields 2 and 3
  // are left. A value of blanks is as good as none, and without records no field can be shown to
  // hold anything, so the list is empty.
  const Case cases[] = {
      {"an e-mail and a web page",
       {"First Name,E-mail Address,Web Page,Notes", "Ann,ann@example.com,example.com,tea"},
       {2, 3}},
      {"a blank column stays out", {"First Name,Email,Fax 2", "Ann,ann@example.com,", "Bob,,  "}, {2}},
      {"a phone where PHONE is taken",
       {"Home Phone,Mobile Phone,Email", "775 555 0100,775 555 0101,a@example.com"},
       {2, 3}},
      {"no records: nothing holds a value", {"First Name,Email"}, {}},
  };
  for (const Case& c : cases) {
    Answers answers;
    SuggestResult r;
    suggest(c.lines, answers, &r);
    EXPECT_EQ(r.homeless, c.homeless) << c.what;
  }
  // A field whose format the user would not give is no homeless column.
  Answers refusing;
  // Home Phone is unmatched and holds a value, but its name did find a target, so only field 2,
  // the e-mail, is listed.
  refusing.answer = -1;
  SuggestResult r;
  suggest({"Home Phone,Email", "775 555 0100,a@example.com"}, refusing, &r);
  EXPECT_EQ(r.homeless, std::vector<int>{2});
}

// Follows the COMMENT targets from two taken to none free, and checks that they are handed out in
// order and that surplus fields are left alone.
TEST(HeaderSuggest, PlacedInTheFreeCommentsInOrder) {
  ConversionSetup setup;
  buildFreshMatchups(setup.matchupList);
  // There are 15 COMMENT targets, so 17 fields are enough to run out of them.
  for (int n = 1; n <= 17; ++n) {
    InputField f;
    std::snprintf(f.name, sizeof f.name, "F%d", n);
    f.number = static_cast<int16_t>(n);
    setup.inputFieldList.append(f);
  }
  // COMMENT 1 and 3 taken: the free ones in order.
  matchField(setup.inputFieldList, *setup.matchupList.itemAt(target::kComment1),
             *setup.inputFieldList.itemAt(1));
  matchField(setup.inputFieldList, *setup.matchupList.itemAt(target::kComment3),
             *setup.inputFieldList.itemAt(2));
  const std::vector<int> free = freeComments(setup);
  // Stops the test on a wrong size, because the next lines index the vector. 15 targets less the
  // two taken leave 13.
  ASSERT_EQ(free.size(), 13u);
  EXPECT_EQ(free[0], target::kComment2);
  EXPECT_EQ(free[1], target::kComment4);
  EXPECT_EQ(placeInComments(setup, {5, 1, 4}), (std::vector<int>{target::kComment2, target::kComment4}))
      << "field 1 is matched already";
  // Fields are placed in the order given, not by number: 5 comes before 4. Field 1 is passed over
  // without using up a target, so COMMENT 4 goes to field 4.
  EXPECT_EQ(setup.matchupList.itemAt(target::kComment2)->inputFieldNumber, 5);
  EXPECT_EQ(setup.matchupList.itemAt(target::kComment4)->inputFieldNumber, 4);
  // As many as are free; the rest wait.
  std::vector<int> rest;
  // Twelve fields for the 11 targets still free, COMMENT 2 and 4 now being taken as well. Field 6
  // goes to COMMENT 5 and so on up to field 16 in COMMENT 15, which leaves field 17 unmatched.
  for (int n = 6; n <= 17; ++n) rest.push_back(n);
  EXPECT_EQ(placeInComments(setup, rest).size(), 11u);
  EXPECT_EQ(setup.matchupList.itemAt(target::kComment15)->inputFieldNumber, 16);
  EXPECT_EQ(setup.inputFieldList.itemAt(17)->matchCount, 0);
  EXPECT_TRUE(freeComments(setup).empty());
}

}  // namespace
}  // namespace ac
