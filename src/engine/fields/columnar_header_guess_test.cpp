// The header record a new columnar setup is guessed to have, from reports
// and lists in columns.
#include <gtest/gtest.h>

#include <string>

#include "engine/fields/column_proposal.h"
#include "testing/files.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

// `n` data lines of a name, a city and a ZIP in columns at 1, 13 and 24.
std::string people(int n) {
  std::string out;
  // The digit added from i completes the four digits to a five-digit ZIP, so all the lines have
  // the same length.
  for (int i = 0; i < n; ++i)
    out += (i % 2 ? "Ann Lee     Reno       8950" : "Bob Ray     Elko       8980") + std::to_string(i % 10) +
           "\n";
  return out;
}

TEST(ColumnarHeaderGuess, FromReportsAndLists) {
  struct Case {
    const char* what;
    std::string file;
    int32_t header;
  };
  // A line must have words at more than half of the column starts. The report's title line has one
  // only at position 1 of 1, 13 and 24, so it is passed over, and the result 4 shows that blank
  // lines still count in the numbering. COLOR and SIZE are no known names and are taken only
  // because 10 stands below them; with "dark" there the answer is 0. In "FIRST NAME" the second
  // word would start a column at 7, but it comes one blank after the first and is joined to it.
  const Case cases[] = {
      {"a header first", "NAME        CITY       ZIP\n" + people(30), 1},
      {"title lines and a rule line before the data",
       "ACME CORP CUSTOMER LIST         Page 1\n\n\nNAME        CITY       ZIP\n----------  ---------  "
       "-----\n" +
           people(30),
       4},
      {"no header: the first line holds numbers", people(30), 0},
      {"no header, no numbers", "Ann Lee     Reno\nBob Ray     Elko\nCy Day      Ely\n", 0},
      {"names F7 does not know, over numbers", "COLOR       SIZE\nRed         10\nBlue        12\n", 1},
      {"names F7 does not know, no numbers below", "COLOR       SHADE\nRed         dark\nBlue        pale\n",
       0},
      {"titles off the column starts",
       "  NAME        TOWN\nAnn Lee     Reno\nBob Ray     Elko\nCy Day      Ely\n", 0},
      {"a two-word name F7 knows", "FIRST NAME  LAST NAME\nAnn         Lee\nBob         Ray\n", 1},
      {"blank lines only", "\n   \n", 0},
  };
  for (const Case& c : cases) {
    testing::EngineInput fx(c.file);
    ASSERT_EQ(fx.scanStatus, 0) << c.what;
    EXPECT_EQ(guessColumnarHeader(fx.st.files.lineIndex, '*'), c.header) << c.what;
  }
}

TEST(ColumnarHeaderGuess, TheColumnarSamplesHeaderIsItsFirstLine) {
  // Both samples must give 1 exactly, as 0 would mean that no header was found.
  for (const char* name : {"mailing_list.txt", "mailing_list_utf8.txt"}) {
    testing::EngineInput fx(testing::exampleFile(name));
    ASSERT_EQ(fx.scanStatus, 0) << name;
    EXPECT_EQ(guessColumnarHeader(fx.st.files.lineIndex, '*'), 1) << name;
  }
}

}  // namespace
}  // namespace ac
