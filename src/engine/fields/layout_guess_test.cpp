// The layout guessed from a file's first lines, as common programs write them.
#include "engine/fields/layout_guess.h"

#include <gtest/gtest.h>

#include <string>

namespace ac {
namespace {

TEST(LayoutGuess, FromFilesAsProgramsWriteThem) {
  struct Case {
    const char* what;
    std::string sample;
    LayoutGuess guess;
  };
  const Case cases[] = {
      {"spreadsheet, commas", "Title,First Name,Zip\nMr.,John,89501\nMs.,Ann,89801\n", {',', 0, 1}},
      {"spreadsheet, semicolons",
       "\"Title\";\"First Name\";\"Zip\"\r\n\"Mr.\";\"Smith, "
       "John\";\"89501\"\r\n\"Ms.\";\"Lee\";\"89801\"\r\n",
       {';', '"', 1}},
      {"tabs", "Name\tPhone\nAnn\t555-0100\nBob\t(775) 555-0101\n", {'\t', 0, 1}},
      {"pipes", "Ann|Lee|89501\nBob|Ray|89801\n", {'|', 0, 0}},
      {"no header: numbers in the first record", "Ann,Lee,89501\nBob,Ray,89801\n", {',', 0, 0}},
      {"no header: no numbers anywhere", "Ann,Lee\nBob,Ray\n", {',', 0, 0}},
      {"commas inside quotes do not count", "a;\"b,c,d\";e\nf;\"g,h\";i\nj;k;\"l,m,n,o\"\n", {';', '"', 0}},
      {"blank lines left out", "a;b\n\n   \nc;d\ne;f\n", {';', 0, 0}},
      {"records across lines",
       "Name;Address;Zip\nAnn;\"1 Elm St\nReno\nUS\";89501\nBob;\"2 Oak\nElko\";89801\n",
       {';', '"', 1}},
      {"under 90% split: none holds", "a;b\nc;d\ne;f\ng;h\ni;j\nk;l\nm;n\no;p\nsingle\nsingle\n", {0, 0, 0}},
      {"90% split is enough", "a;b\nc;d\ne;f\ng;h\ni;j\nk;l\nm;n\no;p\nq;r\nsingle\n", {';', 0, 0}},
      {"the most common count decides", "a,b;c\nd,e;f;g\nh,i;j;k;l\nm,n\n", {',', 0, 0}},
      {"a tie goes to the comma", "a,b;c\nd,e;f\n", {',', 0, 0}},
      {"one column", "Ann\nBob\n", {0, 0, 0}},
      {"a quote not at a value's start is no surround", "5'10\",Ann\n6'1\",Bob\n", {',', 0, 0}},
      {"a surround after blanks", "Name, \"Zip\"\nAnn, \"89501\"\n", {',', '"', 1}},
      {"empty", "", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const LayoutGuess g = guessLayout(c.sample);
    // The members are compared one at a time so that a failure shows which of them differs.
    EXPECT_EQ(g.separator, c.guess.separator) << c.what;
    EXPECT_EQ(g.surround, c.guess.surround) << c.what;
    EXPECT_EQ(g.headerRecord, c.guess.headerRecord) << c.what;
  }
}

// The header among the first records, by the names F7 knows, for each
// separator; the separator chosen by the records from its header on.
TEST(LayoutGuess, HeaderByTheNamesF7Knows) {
  struct Case {
    const char* what;
    std::string sample;
    LayoutGuess guess;
  };
  // No value here holds a digit, so the fallback on numbers can't pick a header; where one is
  // expected, it comes from a known name.
  const std::string data = "Ann,Lee,Acme\nBob,Ray,Brill\n";
  // Twenty non-blank records use up the whole search for a header, so the real one stands 21st.
  // They hold no separator either, which leaves only 3 of 23 records that split.
  const std::string preamble20 = [] {
    std::string p;
    for (int i = 0; i < 20; ++i) p += "Exported list\n";
    return p;
  }();
  const Case cases[] = {
      {"a professional network's export",
       "Notes:\n\"When exporting your connection data, you may notice that some addresses are missing.\"\n\n"
       "First Name,Last Name,URL,Email Address,Company,Position,Connected On\n"
       "Ann,Lee,https://example.com/in/ann,,Acme,Chemist,02 Jan 2024\n"
       "Bob,Ray,https://example.com/in/bob,bob@example.com,Brill,Buyer,03 Feb 2024\n",
       {',', '"', 4}},
      {"names only", "First Name,Last Name,Company\n" + data, {',', 0, 1}},
      {"a report's title lines over semicolons",
       "Members 2024\nPrinted 01/02/2024\n\nName;City;Zip\nAnn Lee;Reno;89501\nBob Ray;Elko;89801\n",
       {';', 0, 4}},
      {"a header by its parenthesised note",
       "Name,Date of Birth (MM/DD/YYYY)\nAnn,01/02/1970\nBob,03/04/1980\n",
       {',', 0, 1}},
      {"an empty value is no header", "First Name,,Company\n" + data, {',', 0, 0}},
      {"the same value twice is no header", "Company,Company,Name\n" + data, {',', 0, 0}},
      {"a date among the values is no header", "First Name,Last Name,2024\n" + data, {',', 0, 0}},
      {"fewer values than the records", "First Name,Last Name\n" + data, {',', 0, 0}},
      {"a name F7 knows decides, not the digit rule", "Color,Size\nRed,10\nBlue,12\n", {',', 0, 1}},
      {"F7 names but no record fits: none", "Name,Name,Zip\nAnn,Lee,89501\n", {',', 0, 0}},
      {"beyond the first 20 non-blank records",
       preamble20 + "First Name,Last Name,Company\n" + data,
       {0, 0, 0}},
      {"the header's separator, not the data's commas",
       "Name|City, State|Zip\nAnn Lee|Reno, NV|89501\nBob Ray|Elko|89801\n",
       {'|', 0, 1}},
  };
  for (const Case& c : cases) {
    const LayoutGuess g = guessLayout(c.sample);
    EXPECT_EQ(g.separator, c.guess.separator) << c.what;
    EXPECT_EQ(g.surround, c.guess.surround) << c.what;
    EXPECT_EQ(g.headerRecord, c.guess.headerRecord) << c.what;
  }
  EXPECT_EQ(headerRecordText(4), "header record 4");
  EXPECT_EQ(headerRecordText(0), "no header record");
}

TEST(LayoutGuess, LikelierSeparatorOfAHeaderLine) {
  struct Case {
    const char* line;
    uint8_t chosen;
    uint8_t likelier;
  };
  // Another separator must occur more often than the chosen one, so equal counts give 0. In the
  // line with tabs the counts are two tabs and one pipe against no semicolon, so the tab wins.
  const Case cases[] = {
      {"First Name;Last Name;Zip", ',', ';'},
      {"First Name,Last Name;Zip", ',', 0},  // one each: the chosen one stays
      {"\"Smith, Jr\";Name", ',', ';'},      // the comma is inside quotes
      {"a\tb\tc|d", ';', '\t'},
      {"a|b;c", ',', ';'},  // a tie: ; before |
      {"a,b,c", ';', ','},
      {"abc", ',', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(likelierSeparator(c.line, c.chosen), c.likelier) << c.line;
  EXPECT_EQ(describeLayoutChar(';'), "';'");
  EXPECT_EQ(describeLayoutChar('\t'), "TAB");
  // Zero means that no character is set, so it is shown as a word without quotes.
  EXPECT_EQ(describeLayoutChar(0), "none");
}

}  // namespace
}  // namespace ac
