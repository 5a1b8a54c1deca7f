// The values the matchup screen's preview shows are the import file's
// records: for every line of the bundled samples and of a generated file, the
// preview's values joined as the writer joins them give the converted file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/convert/preview_values.h"
#include "engine/fields/columnar_cut.h"
#include "engine/fields/delimited_pass.h"
#include "engine/fields/input_fields.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "engine/run/job.h"
#include "engine/run/parameters.h"
#include "testing/engine_input.h"
#include "testing/report_fixture.h"

namespace ac {
namespace {

namespace fs = std::filesystem;
using testing::EngineInput;
using testing::matchTo;

// The path comes from where this source was compiled, three directories up, so the samples are
// found whatever directory the tests run in.
const fs::path kExamples = fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "examples";

// Binary mode keeps CR LF as it stands, which the byte-for-byte comparison needs. A file that
// cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An ASSERT here leaves only this helper: the calling test is marked as failed but goes on.
void loadSampleTables(RunFiles& files) {
  ASSERT_EQ(loadNameTable(stderr, "SEPARAT.TBL", (kExamples / "SEPARAT.TBL").string(), files.separators, "x"),
            1);
  ASSERT_EQ(loadNameTable(stderr, "SUFFIXES.TBL", (kExamples / "SUFFIXES.TBL").string(), files.suffixes, "x"),
            1);
  ASSERT_EQ(
      loadNameTable(stderr, "SALUTAT.TBL", (kExamples / "SALUTAT.TBL").string(), files.salutations, "x"), 1);
}

// Builds a record independently of the writer. Only a value holding a quote or a comma is quoted,
// with its inner quotes doubled: the values a, b,c and an empty one give a,"b,c", and CR LF. When
// every value is empty the result is an empty string, not a row of commas.
std::string joined(const std::vector<std::string>& values) {
  std::string record;
  bool any = false;
  for (size_t j = 0; j < values.size(); ++j) {
    const std::string& v = values[j];
    // A value made of blanks alone would count as filled here, since only its length is tested.
    any = any || !v.empty();
    if (v.find_first_of("\",") == std::string::npos) {
      record += v;
    } else {
      record += '"';
      for (char c : v) record += c == '"' ? std::string("\"\"") : std::string(1, c);
      record += '"';
    }
    // The comma depends on the position and not on the value, so empty values at the end still
    // keep their places.
    if (j + 1 < values.size()) record += ',';
  }
  return any ? record + "\r\n" : std::string();
}

// Every line's preview, joined, against the conversion's import file.
void expectPreviewIsTheImport(EngineInput& fx, int fileKind, size_t minRecords) {
  // Kind 1 is delimited and any other number columnar. It is set before the junk is worked out,
  // which depends on it.
  fx.st.setup.fileKind = fileKind == 1 ? FileKind::kDelimited : FileKind::kColumnar;
  RunFiles& files = fx.st.files;
  ConversionSetup& setup = fx.st.setup;
  std::string previewed;
  size_t records = 0;
  ValueList values;
  // Junk lines are looked for in columnar files only, and once for the whole file before the loop,
  // as a line is judged against the header record.
  const ReportJunk junk = setup.fileKind == FileKind::kColumnar
                              ? ReportJunk::ofFile(files.lineIndex, setup.headerRecord)
                              : ReportJunk{};
  // Line numbers start at 1. A line for which lineValues returns false adds nothing to the
  // expected text.
  for (int32_t n = 1; n <= files.lineIndex.lineCount; ++n) {
    if (!lineValues(files.lineIndex, setup, n, values, &junk)) continue;
    // The name tables and the run date come from the same RunFiles that convertInput gets below,
    // so a difference in the output cannot stem from different settings.
    std::string record = joined(targetValues(ParseContext{files.nameTables(), files.runDate}, setup, values));
    records += !record.empty();
    previewed += record;
  }
  // Without a minimum, a preview and a conversion that both gave nothing would compare as equal
  // and pass.
  EXPECT_GE(records, minRecords);

  const fs::path out = fx.dir / "IMPORT.TXT";
  FILE* output = std::fopen(out.string().c_str(), "wb");
  ASSERT_NE(output, nullptr);
  QuietProgress quiet;
  NeverCancelled goOn;
  FILE* log = std::tmpfile();
  // The output stream is not closed here because the conversion closes it; the file can therefore
  // be read back in full below.
  Result r = convertInput(files, setup, output, log, quiet, goOn);
  std::fclose(log);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(previewed, readFile(out));
}

// A delimited file as the delimited flow leaves it after its pass.
void prepareDelimited(EngineInput& fx, int32_t header) {
  // The order of steps matters: the pass over the lines finds the field count, the field list is
  // built from that count, and the fresh matchups come last. Callers may use matchTo only after
  // this, since building the matchups clears them.
  ConversionSetup& setup = fx.st.setup;
  setup.fileKind = FileKind::kDelimited;
  setup.separatorChar = ',';
  setup.surroundChar = '"';
  setup.commentChar = '*';
  setup.headerRecord = header;
  FILE* log = std::tmpfile();
  // A header of 0 means that the file has none, and the check is left out.
  if (header) checkHeaderLine(fx.st.files.lineIndex, header, ',', '"');
  uint16_t fieldCount = 0;
  QuietProgress quiet;
  NeverCancelled goOn;
  ASSERT_TRUE(delimitedPass(fx.st.files.lineIndex, log, ',', '"', '*', fieldCount, quiet, goOn).ok());
  std::fclose(log);
  buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, setup, 1, header, fieldCount);
  buildFreshMatchups(setup.matchupList);
}

TEST(PreviewValues, DelimitedSampleWithACommentAndARefusedLine) {
  // Three lines are added to the sample: a comment, a line whose last quote is never closed, and
  // one whose values are all empty or blank.
  EngineInput fx(readFile(kExamples / "mailing_list.csv") + "* a comment line\r\n" +
                 "\"Mr. Karl Ness\",\"1 Main St\",\"Ames, IA 50010\r\n" + "\"\",\"   \",\"\"\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  loadSampleTables(fx.st.files);
  prepareDelimited(fx, 1);
  ConversionSetup& setup = fx.st.setup;
  ASSERT_EQ(setup.inputFieldList.count(), 6);
  // Targets go by their catalogue numbers: 1 to 5 are the name parts, 9, 11, 12 and 13 are CITY,
  // STATE, ZIP and ZIP4EXT, 21 and 22 the phone, 27 the date of birth.
  matchTo(setup, 1, {1, 2, 3, 4, 5}, format::kFirstMiddleLast);
  matchTo(setup, 2, {6});
  matchTo(setup, 3, {9, 11, 12, 13}, format::kCityStZip);
  matchTo(setup, 4, {21, 22}, format::kPhoneAny);
  matchTo(setup, 5, {27}, format::kDateMDY);
  matchTo(setup, 6, {19});
  expectPreviewIsTheImport(fx, 1, 10);
}

TEST(PreviewValues, ColumnarSampleWithItsCommentLine) {
  EngineInput fx(readFile(kExamples / "mailing_list.txt"));
  ASSERT_EQ(fx.scanStatus, 0);
  loadSampleTables(fx.st.files);
  ConversionSetup& setup = fx.st.setup;
  setup.fileKind = FileKind::kColumnar;
  setup.commentChar = '*';
  setup.headerRecord = 1;
  // The first pair is spelled out because the list's element type is deduced from it; the bare
  // braces after it could not supply one. Bounds are 1-based and inclusive, so each column starts
  // right after the one before.
  for (auto [first, last] : {std::pair{1, 30}, {31, 60}, {61, 90}, {91, 106}, {107, 116}}) {
    ColumnDef c;
    c.first = static_cast<int16_t>(first);
    c.last = static_cast<int16_t>(last);
    insertColumn(c, setup.columnList);
  }
  // The last two arguments repeat the header record and the number of columns just inserted, so
  // they must change along with those.
  buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, setup, 1, 1, 5);
  buildFreshMatchups(setup.matchupList);
  matchTo(setup, 1, {1, 3, 4, 5}, format::kFirstMiddleLast);
  matchTo(setup, 2, {6});
  matchTo(setup, 3, {9, 11, 12}, format::kCityStZip);
  matchTo(setup, 4, {25, 26}, format::kPhoneAny);
  matchTo(setup, 5, {27}, format::kDateMDY);
  expectPreviewIsTheImport(fx, 2, 9);
}

// Rule lines and the second page's title and header give no record, in the
// preview as in the import file; the preview still stops on them.
TEST(PreviewValues, ColumnarReportPassesOverItsJunkLines) {
  EngineInput fx(testing::kReport);
  ASSERT_EQ(fx.scanStatus, 0);
  ConversionSetup& setup = fx.st.setup;
  setup.fileKind = FileKind::kColumnar;
  setup.commentChar = '*';
  setup.headerRecord = testing::kReportHeader;
  for (ColumnDef c : {ColumnDef{1, 15}, ColumnDef{16, 29}, ColumnDef{30, 35}, ColumnDef{36, 40}})
    insertColumn(c, setup.columnList);
  buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, setup, 4, 3, 4);
  buildFreshMatchups(setup.matchupList);
  matchTo(setup, 2, {19});  // CITY to COMPANY: the record is that one value
  expectPreviewIsTheImport(fx, 2, 3);

  // This is the file that the call above wrote, so the check has to follow it.
  const fs::path out = fx.dir / "IMPORT.TXT";
  // COMPANY is target 19, so eighteen empty values precede it, and the record ends with the last
  // matched target.
  const std::string commas(18, ',');
  EXPECT_EQ(readFile(out), commas + "Springfield\r\n" + commas + "Leeds\r\n" + commas + "York\r\n");

  const ReportJunk junk = ReportJunk::ofFile(fx.st.files.lineIndex, setup.headerRecord);
  std::vector<int32_t> shownEmpty;
  for (int32_t n = 1; n <= fx.st.files.lineIndex.lineCount; ++n)
    if (isJunkLine(fx.st.files.lineIndex, setup, junk, n)) shownEmpty.push_back(n);
  EXPECT_EQ(shownEmpty, (std::vector<int32_t>{4, 8, 9, 10})) << "lines 1 to 3 are not taken at all";
}

// Lines of random pieces: quotes and commas inside values, blank and missing
// values, empty lines, comments, lines that do not split.
TEST(PreviewValues, GeneratedFile) {
  // The seed is fixed and the numbers are taken with a plain remainder, so every run builds the
  // same file.
  std::mt19937 rng(16);
  // These are raw pieces of the file, with their quotes and doubled quotes, not the values that
  // come out of them.
  const std::vector<std::string> pieces = {"\"Doe, John Q\"",
                                           "\"Smith \"\"Jr\"\" Paul\"",
                                           "  Jane  Roe ",
                                           "",
                                           "   ",
                                           "Dr. Ann B. Lee III",
                                           "\"(212) 555-0100\"",
                                           "1-800-555-0199 x12",
                                           "12/31/99",
                                           "2001-02-30",
                                           "\"March 5, 1961\"",
                                           "Boston MA 02108-1234",
                                           "\"Austin, TX\"",
                                           std::string(100, 'w'),
                                           "O'Brien",
                                           "\"a\"\"b,c\""};
  std::string content;
  for (int n = 1; n <= 600; ++n) {
    // Of the 20 kinds, 0 is an empty line, 1 a comment and 2 an unclosed quote. The other 17 carry
    // values, about 510 lines of the 600, so the minimum of 300 leaves room for those that come
    // out empty.
    int kind = static_cast<int>(rng() % 20);
    if (kind == 0) content += "\r\n";
    else if (kind == 1) content += "*comment " + std::to_string(n) + "\r\n";
    else if (kind == 2) content += "\"unclosed," + std::to_string(n) + "\r\n";
    else {
      // One to seven values a line: many lines lack some of the six matched fields, and some have
      // one more.
      int count = 1 + static_cast<int>(rng() % 7);
      for (int v = 0; v < count; ++v) {
        if (v) content += ',';
        content += pieces[rng() % pieces.size()];
      }
      content += "\r\n";
    }
  }
  EngineInput fx(content);
  ASSERT_EQ(fx.scanStatus, 0);
  loadSampleTables(fx.st.files);
  prepareDelimited(fx, 0);
  ConversionSetup& setup = fx.st.setup;
  // Fields 1 to 6 are matched below, so the list must have at least that many.
  ASSERT_GE(setup.inputFieldList.count(), 6);
  matchTo(setup, 1, {1, 2, 3, 4}, format::kLastFirstMiddle);
  matchTo(setup, 2, {14});
  matchTo(setup, 3, {23, 24}, format::kPhoneAny);
  matchTo(setup, 4, {27}, format::kDateYMD);
  matchTo(setup, 5, {9, 11, 12, 13}, format::kCitySt);
  matchTo(setup, 6, {43});
  expectPreviewIsTheImport(fx, 1, 300);
}

}  // namespace
}  // namespace ac
