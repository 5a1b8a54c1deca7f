// Whether a saved template fits a file: its stored names against the header,
// its matches against the records' field count, its columns against the lines.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/records.h"
#include "engine/fields/header_names.h"
#include "engine/fields/template_fit.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

using testing::EngineInput;

// The defaults describe a comma-separated file without a header record, so a case names just what
// departs from that. Designated initializers must follow the order of declaration here, which
// makes reordering these members break the cases below.
struct Layout {
  FileKind kind = FileKind::kDelimited;
  uint8_t separator = ',';
  int32_t headerRecord = 0;
  std::vector<std::string> stored;         // the template's field names
  std::vector<std::pair<int, int>> matches;  // (target, field)
  uint16_t savedOn = 0;                    // the largest field count of the pass that saved it
  std::vector<ColumnDef> columns;
};

// Scans `file`, then lays the template's settings over the resulting setup and asks
// templateMisfit. The scan comes first because the line index it fills is what the check reads.
std::optional<std::string> misfit(const std::string& file, const Layout& t) {
  EngineInput fx(file);
  // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot stand in
  // a function that returns one.
  EXPECT_EQ(fx.scanStatus, 0);
  ConversionSetup& setup = fx.st.setup;
  // Must precede the loop, which walks the input field list and takes the stored name at the same
  // place; the list may not be longer than `stored`.
  testing::matchFields(setup, static_cast<int>(t.stored.size()), t.matches);
  int i = 0;
  for (InputField& f : setup.inputFieldList) {
    // Clearing first leaves zeros after a short name. The copy goes by the stored name's own
    // length, so each name in a case has to fit f.name.
    std::memset(f.name, 0, sizeof f.name);
    std::memcpy(f.name, t.stored[static_cast<size_t>(i)].data(), t.stored[static_cast<size_t>(i)].size());
    ++i;
  }
  setup.fileKind = t.kind;
  setup.separatorChar = t.separator;
  // The surround and comment characters are the same for every case; the cases with an open quote
  // or a leading asterisk depend on them.
  setup.surroundChar = '"';
  setup.commentChar = '*';
  setup.headerRecord = t.headerRecord;
  for (const ColumnDef& c : t.columns) setup.columnList.append(c);
  TemplateEntry e;
  // The field count is the one part of the entry that templateMisfit reads, and it matters just
  // for delimited files without a header record.
  e.fieldCount = t.savedOn;
  return templateMisfit(fx.st.files.lineIndex, setup, e);
}

using std::nullopt;
constexpr FileKind kColumnar = FileKind::kColumnar;

// Each case pairs a file with a template and expects either nullopt, for a fit, or the exact
// clause, so a change of wording in the rules has to be made here too.
TEST(TemplateFit, EachRuleAndWhatItSays) {
  const std::vector<std::string> nameAddrPhone = {"NAME", "ADDRESS", "PHONE"};
  // What counts for the verdict is the highest field number: 3 for toThree, 2 for toTwo. The
  // targets play no part in it.
  const std::vector<std::pair<int, int>> toThree = {{target::kLastName, 1}, {target::kPhone, 3}};
  const std::vector<std::pair<int, int>> toTwo = {{target::kLastName, 1}, {target::kAddress1, 2}};
  struct Case {
    const char* what;
    std::string file;
    Layout t;
    std::optional<std::string> expected;
  };
  // In the case where values run across, the starts tested are 6 and 13. Characters 5 and 12 are
  // 'h' and ',' on the first line, '2' and 't' on the second, so both lines are across and 2 * 2 >
  // 2 reports it. In the next case the second line has blanks at 5 and 12, and 2 * 1 > 2 fails, so
  // the template fits. For the records of 1, 1 and 3 fields the most common count is 1, short of
  // the matched field 3.
  const Case cases[] = {
      // With a header record: names compared over the smaller count.
      {"the same names, case and blanks aside", "  name ,Address,PHONE\r\nSmith,1 Elm,555\r\n",
       {.headerRecord = 1, .stored = nameAddrPhone, .matches = toThree, .savedOn = 3}, nullopt},
      {"a name differs", "NAME,E-mail,PHONE\r\nSmith,a@b,555\r\n",
       {.headerRecord = 1, .stored = nameAddrPhone, .matches = toThree, .savedOn = 3},
       "field 2 is 'E-mail' in the file and 'ADDRESS' in the template"},
      {"the first difference decides", "NAME,E-mail,Fax\r\nSmith,a@b,555\r\n",
       {.headerRecord = 1, .stored = nameAddrPhone, .matches = toThree, .savedOn = 3},
       "field 2 is 'E-mail' in the file and 'ADDRESS' in the template"},
      {"an extra column at the end fits", "NAME,ADDRESS,PHONE,NOTES\r\nSmith,1 Elm,555,x\r\n",
       {.headerRecord = 1, .stored = nameAddrPhone, .matches = toThree, .savedOn = 3}, nullopt},
      {"fewer fields, none matched past them", "NAME,ADDRESS\r\nSmith,1 Elm\r\n",
       {.headerRecord = 1, .stored = nameAddrPhone, .matches = toTwo, .savedOn = 3}, nullopt},
      {"fewer fields, a match past them", "NAME,ADDRESS\r\nSmith,1 Elm\r\n",
       {.headerRecord = 1, .stored = nameAddrPhone, .matches = toThree, .savedOn = 3},
       "the file's header has 2 fields; the template's matches reach field 3"},
      {"names compared as the store cuts them", "ABCDEFGHIJKLMNOPQRSTUVWXYZ,B\r\nx,y\r\n",
       {.headerRecord = 1, .stored = {"ABCDEFGHIJKLMNOPQRST", "B"}, .matches = toTwo, .savedOn = 2}, nullopt},
      {"the comment character dropped from the first name", "*NAME,ADDRESS\r\nSmith,1 Elm\r\n",
       {.headerRecord = 1, .stored = {"NAME", "ADDRESS"}, .matches = toTwo, .savedOn = 2}, nullopt},
      {"an empty header value is FIELD_n", "NAME,\"\"\r\nSmith,1 Elm\r\n",
       {.headerRecord = 1, .stored = {"NAME", "FIELD_2"}, .matches = toTwo, .savedOn = 2}, nullopt},
      {"control bytes shown escaped", "NAME,A\x01Z\r\nSmith,1 Elm\r\n",
       {.headerRecord = 1, .stored = {"NAME", "ADDRESS"}, .matches = toTwo, .savedOn = 2},
       "field 2 is 'A\\x01Z' in the file and 'ADDRESS' in the template"},
      // Without one: the most common field count of the data records.
      {"the field count the template was saved on", "Smith,1 Elm,555\r\nJones,2 Oak,556\r\n",
       {.stored = {"FIELD_1", "FIELD_2", "FIELD_3"}, .matches = toThree, .savedOn = 3}, nullopt},
      {"records with fewer fields than the matches reach", "Smith\r\nJones\r\nBrown,x,y\r\n",
       {.stored = {"FIELD_1", "FIELD_2", "FIELD_3"}, .matches = toThree, .savedOn = 3},
       "the file's records have 1 field; the template's matches reach field 3"},
      {"records with more fields than it was saved on", "a,b,c,d\r\ne,f,g,h\r\n",
       {.stored = {"FIELD_1", "FIELD_2", "FIELD_3"}, .matches = toThree, .savedOn = 3},
       "the file's records have 4 fields; the template was saved on at most 3"},
      {"comment lines and lines that do not split left out", "* a,b,c,d,e\r\n\"open,b\r\na,b,c\r\n",
       {.stored = {"FIELD_1", "FIELD_2", "FIELD_3"}, .matches = toThree, .savedOn = 3}, nullopt},
      {"a TAB template on a comma file", "Smith,1 Elm,555\r\nJones,2 Oak,556\r\n",
       {.separator = '\t', .stored = {"FIELD_1", "FIELD_2", "FIELD_3"}, .matches = toThree, .savedOn = 3},
       "the file's records have 1 field; the template's matches reach field 3"},
      // Columnar, with a header record: the text at each column.
      {"columnar header names", "NAME      CITY\r\nSmith     Boston\r\n",
       {.kind = kColumnar, .headerRecord = 1, .stored = {"NAME", "CITY"}, .matches = toTwo,
        .columns = {{1, 10}, {11, 20}}},
       nullopt},
      {"a column's header differs", "NAME      TOWN\r\nSmith     Boston\r\n",
       {.kind = kColumnar, .headerRecord = 1, .stored = {"NAME", "CITY"}, .matches = toTwo,
        .columns = {{1, 10}, {11, 20}}},
       "column 2 is 'TOWN' in the file and 'CITY' in the template"},
      // Columnar without one: the lines against the column starts.
      {"lines that reach the last column", "Smith     Boston\r\nJones\r\n",
       {.kind = kColumnar, .stored = {"FIELD_1", "FIELD_2"}, .matches = toTwo, .columns = {{1, 10}, {11, 20}}},
       nullopt},
      {"no line reaches the last column", "Smith,Boston\r\nJones,Salem\r\n",
       {.kind = kColumnar, .stored = {"FIELD_1", "FIELD_2", "FIELD_3"}, .matches = toTwo,
        .columns = {{1, 10}, {11, 20}, {21, 30}}},
       "the file's lines end before the template's column 3 at position 21"},
      {"values run across the columns", "Smith,1 Elm,Boston,MA,02108\r\nJo,22 Oak Street,Salem,MA,01970\r\n",
       {.kind = kColumnar, .stored = {"FIELD_1", "FIELD_2", "FIELD_3"}, .matches = toTwo,
        .columns = {{1, 5}, {6, 12}, {13, 20}}},
       "the file's values run across the template's columns on 2 of the first 2 lines"},
      {"across on half the lines only", "Smith,1 Elm,Boston,MA\r\nJo   22 Oak  Salem\r\n",
       {.kind = kColumnar, .stored = {"FIELD_1", "FIELD_2", "FIELD_3"}, .matches = toTwo,
        .columns = {{1, 5}, {6, 12}, {13, 20}}},
       nullopt},
  };
  for (const Case& c : cases) {
    // The trace puts the case's description into a failure message, and the non-fatal check lets
    // the remaining cases run.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(misfit(c.file, c.t), c.expected);
  }
}

// Only the first 1,000 data lines are looked at: a misfit further on is the
// user's to see in the log.
TEST(TemplateFit, TheFirstThousandDataLines) {
  std::string file;
  // Exactly as many two-field lines as the sample holds, so the visit stops before the four-field
  // lines appended below.
  for (int i = 0; i < kFitSampleLines; ++i) file += "a,b\r\n";
  // Reaching field 2 and saved on 2, this template passes both count rules while the most common
  // count is 2.
  const Layout t{.stored = {"FIELD_1", "FIELD_2"}, .matches = {{target::kLastName, 2}}, .savedOn = 2};
  EXPECT_EQ(misfit(file + "a,b,c,d\r\na,b,c,d\r\n" + std::string(), t), nullopt);
  std::string many;
  // Ten lines more than the sample, each with 3 fields. The matches reach just field 2, so the
  // first count rule passes and the saved count of 2 is what reports the misfit.
  for (int i = 0; i < kFitSampleLines + 10; ++i) many += "a,b,c\r\n";
  EXPECT_EQ(misfit(many, t), "the file's records have 3 fields; the template was saved on at most 2");
}

TEST(FieldNames, ComparedWithoutCaseAndEndBlanks) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Blanks inside a name count, those at its ends do not. Bytes C9 and E9 are the two cases of one
  // accented letter in Latin-1, yet they stay different because case is ignored for plain letters
  // alone.
  const Case cases[] = {
      {"E-mail", "e-MAIL", true}, {" Phone ", "Phone", true}, {"Phone 2", "Phone2", false},
      {"\xC9tat", "\xE9tat", false},  // A to Z only
  };
  // The two names are streamed into the message because no trace marks the case here.
  for (const Case& c : cases) EXPECT_EQ(sameFieldName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace ac
