// The output writer and the conversion driver: record layout, quoting, the
// lines passed over, the progress box and a full output disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/convert/import_record.h"
#include "engine/fields/splitter.h"
#include "engine/lines/line_index.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "engine/reference/record_by_record.h"
#include "frame/convert_box.h"
#include "frame/scan_box.h"
#include "matchup/matchup.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/scratch_run.h"
#include "testing/screen_grid.h"
#include "util/interrupt.h"

namespace ac {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and LF as written, so tests can compare line ends exactly. A file that is
// absent reads as an empty string, so tests that care whether it exists ask fs::exists as well.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Target number and input field number of one match.
using Match = std::pair<int, int>;

// A ProgramState as the matchup screen leaves it: a fresh MatchupList with
// the given matches, and input fields FIELD_1.. with their format codes.
class ConvertTest : public ::testing::Test {
 protected:
  // The default state has an empty input file and is not scanned, which is enough for tests that
  // call only the record writer. Tests that convert call use() again with their own content.
  ConvertTest() { use("", testing::InputFixture::kFileOnly); }
  ~ConvertTest() override { closeStreams(); }

  // A new state over `content`, scanned unless told otherwise.
  void use(const std::string& content, testing::InputFixture::Stage stage = testing::InputFixture::kScanned,
           std::unique_ptr<VirtualConsole> console = nullptr) {
    // The stream pointers live in the state that is about to be replaced, so they are closed while
    // they can still be reached.
    if (fx) closeStreams();
    fx = std::make_unique<testing::InputFixture>(content, stage, std::move(console));
    if (stage == testing::InputFixture::kScanned) {
      ASSERT_EQ(fx->scanStatus, 0);
    }
    st().files.outputPath = (fx->dir / "out.txt").string();
    st().files.outputFileName = st().files.outputPath;
    st().files.logPath = (fx->dir / "log.txt").string();
    st().files.logStream = std::fopen(st().files.logPath.c_str(), "w");
    // setFields() looks its targets up in this list, so use() has to run before it.
    buildMatchupList(st());
  }
  void closeStreams() {
    // The loop goes over the addresses of the pointers so that it can null them in the state. A
    // second call, or one after convertFile() has closed the output itself, then skips them.
    for (FILE** f : {&st().files.outputStream, &st().files.logStream}) {
      if (*f) std::fclose(*f);
      *f = nullptr;
    }
  }
  ProgramState& st() { return fx->st; }
  const fs::path& dir() { return fx->dir; }

  // Input fields 1..count; `formats` gives (field, format code) for the
  // compound ones.
  void setFields(int count, std::vector<Match> matches, std::vector<std::pair<int, int>> formats = {}) {
    // Only the input fields start afresh. Matches from an earlier call stay in the matchup list
    // unless the new ones overwrite them, so a test that needs none left calls buildMatchupList()
    // first.
    st().setup.inputFieldList.destroy();
    for (int i = 1; i <= count; ++i) {
      InputField f;
      std::snprintf(f.name, sizeof f.name, "FIELD_%d", i);
      f.number = static_cast<int16_t>(i);
      st().setup.inputFieldList.append(f);
    }
    // Both numbers count from 1: target 1 is LAST NAME and field 1 is FIELD_1.
    for (auto [target, field] : matches) {
      FieldMatchup* m = st().setup.matchupList.itemAt(target);
      InputField* f = st().setup.inputFieldList.itemAt(field);
      m->inputFieldNumber = static_cast<int16_t>(field);
      // The first match gives the input field its kind and later ones only raise the count. With
      // {kLastName, 1} before {kSuffix, 1}, field 1 keeps the kind of LAST NAME and ends with a
      // count of 2, so the order of the matches matters.
      if (f->matchCount++ == 0) f->kind = m->kind;
    }
    for (auto [field, code] : formats) {
      InputField* f = st().setup.inputFieldList.itemAt(field);
      f->formatChosen = 1;
      f->formatCode = static_cast<int16_t>(code);
    }
  }

  // Kept apart from use() because writeOne() writes to memory and needs no output file. A test
  // that calls convert() must call this first.
  void openOutput() {
    st().files.outputStream = std::fopen(st().files.outputPath.c_str(), "wb");
    ASSERT_NE(st().files.outputStream, nullptr);
  }

  // One record through the writer into memory.
  std::string writeOne(const std::vector<std::string>& values, int* status = nullptr) {
    ValueList list;
    for (const auto& v : values) list.append(v);
    char* data = nullptr;
    size_t size = 0;
    // data and size are dependable only after a flush or close, so the stream is closed before
    // they are copied. The buffer then belongs to the caller and is released with free().
    FILE* mem = open_memstream(&data, &size);
    int n = 0;
    // n ends as the number of the last matched target in list order, and the record stops at that
    // field. Matches on 1, 3 and 9 give 9 fields and so 8 commas; LAST NAME alone gives 1 field
    // and no comma; no match leaves 0.
    for (const FieldMatchup& m : st().setup.matchupList)
      if (m.inputFieldNumber) n = m.targetNumber;
    std::string record;
    Result rc = writeOutputRecord(*st().files.io, ParseContext{st().files.nameTables(), st().files.runDate},
                                  st().setup, mem, st().files.logStream, record, list, n, 1);
    if (status) *status = exitCode(rc.outcome);
    std::fclose(mem);
    std::string out(data, size);
    std::free(data);
    return out;
  }

  // 1 means delimited and any other value columnar. The conversion empties the matchup and input
  // field lists, so another one needs use() and setFields() again.
  FlowEnd convert(int fileKind) {
    st().setup.fileKind = fileKind == 1 ? FileKind::kDelimited : FileKind::kColumnar;
    return convertFile(st(), st().files.outputStream, st().files.logStream);
  }
  std::string output() { return readAll(dir() / "out.txt"); }
  std::string log() {
    // The log stream stays open after a conversion, so its buffered text has to be pushed out
    // before the file is read.
    std::fflush(st().files.logStream);
    return readAll(dir() / "log.txt");
  }

  // use() replaces the whole fixture, so references taken earlier from st() or dir() do not
  // outlive that call.
  std::unique_ptr<testing::InputFixture> fx;
};

using namespace target;

TEST_F(ConvertTest, RecordLayoutAndQuoting) {
  struct Case {
    const char* what;
    int fieldCount;
    std::vector<Match> matches;
    std::vector<std::string> values;
    std::string expected;
  };
  // 43 fields have 42 separators between them.
  const std::string commas42(42, ',');
  const Case cases[] = {
      {"worked example: quoted comma, unmatched and empty fields",
       3,
       {{kLastName, 1}, {kFirstName, 2}, {kCity, 3}},
       {"Doe, Jr.", "John", ""},
       "\"Doe, Jr.\",,John,,,,,,\r\n"},
      {"only LAST NAME matched: no commas at all", 2, {{kLastName, 1}}, {"Smith", "x"}, "Smith\r\n"},
      {"LAST NAME and COMMENT 15: 43 fields",
       2,
       {{kLastName, 1}, {kComment15, 2}},
       {"A", "B"},
       "A" + commas42 + "B\r\n"},
      {"double quotes doubled inside quotes", 1, {{kLastName, 1}}, {"12\" PIPE"}, "\"12\"\" PIPE\"\r\n"},
      {"a lone double quote", 1, {{kLastName, 1}}, {"\""}, "\"\"\"\"\r\n"},
      {"comma without double quote", 1, {{kLastName, 1}}, {"a,b"}, "\"a,b\"\r\n"},
      {"the input file's surround character is plain text", 1, {{kLastName, 1}}, {"it's"}, "it's\r\n"},
      {"all-blank value is an empty field; leading blanks go, trailing stay",
       2,
       {{kLastName, 1}, {kFirstName, 2}},
       {"   ", "  Jo  "},
       ",,Jo  \r\n"},
      {"fewer values than the highest matched field",
       3,
       {{kLastName, 1}, {kCity, 3}},
       {"A"},
       "A,,,,,,,,\r\n"},
      {"one input field feeding two plain targets", 1, {{6, 1}, {19, 1}}, {"X"}, ",,,,,X,,,,,,,,,,,,,X\r\n"},
      {"all matched values empty: nothing at all", 2, {{kLastName, 1}, {kCity, 2}}, {"", ""}, ""},
      {"no values on the line", 2, {{kLastName, 1}, {kCity, 2}}, {}, ""},
      {"nothing matched", 2, {}, {"A", "B"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a new list, the matches of the case before would remain and could lengthen this
    // record.
    buildMatchupList(st());
    setFields(c.fieldCount, c.matches);
    // Starts at a value other than success, so the 0 expected below has to come from the writer.
    int status = -1;
    EXPECT_EQ(writeOne(c.values, &status), c.expected);
    EXPECT_EQ(status, 0);
  }
}

TEST_F(ConvertTest, RecordLongerThanTheBufferIsWrittenWhole) {
  // 43 targets fed by one value of 100 double quotes: 202 characters each.
  std::vector<Match> all;
  for (int t = 1; t <= 43; ++t) all.push_back({t, 1});
  setFields(1, all);
  const std::string field = "\"" + std::string(200, '"') + "\"";
  std::string expected;
  // Each quote is doubled and the value enclosed, so the record comes to 43 fields of 202
  // characters, 42 commas and CR LF: 8730 bytes, well past the 4096 checked next.
  for (int t = 1; t <= 43; ++t) expected += field + (t < 43 ? "," : "\r\n");
  ASSERT_GT(expected.size(), 4096u);
  EXPECT_EQ(writeOne({std::string(100, '"')}), expected);
}

TEST_F(ConvertTest, CompoundFieldsGoThroughTheirParsers) {
  st().files.separators.append("VAN");
  st().files.suffixes.append("JR");
  st().files.salutations.append("MR");
  setFields(6,
            {{kLastName, 1},
             {kNameSuffix, 1},
             {kFirstName, 2},
             {kMiddleName, 2},
             {kSalutation, 2},
             {kCity, 3},
             {kState, 3},
             {kZip, 3},
             {kZip4Ext, 3},
             {kAreaCode, 4},
             {kPhone, 4},
             {kDateOfBirth, 5},
             {10, 6}},
            {{1, format::kLast},
             {2, format::kFirstMiddle},
             {3, format::kCityStZip},
             {4, format::kPhoneAny},
             {5, format::kDateMonthNameDY}});
  // The name worked example, then a city/state/ZIP whose ZIP4EXT stays empty,
  // a phone, a date, and ZIP4EXT-like plain copying for an unformatted field.
  std::string out = writeOne(
      {"Doe, Jr.", "Mr. John P", "Los Angeles, CA 99141", "(800) 123-4567", "January 2, 1965", "ORANGE"});
  EXPECT_EQ(out, "Doe,P,John,Mr.,Jr.,,,,Los Angeles,ORANGE,CA,99141,,,,,,,,,800,1234567,,,,,19650102\r\n");

  // Parsers are not called for an empty value, and a null result is an empty field.
  EXPECT_EQ(writeOne({"", "", "", "", "Smarch 3, 1965", "x"}),
            std::string(9, ',') + "x" + std::string(17, ',') + "\r\n");
}

// Names, places and dates as real mailing lists write them, through a whole
// conversion with the bundled name tables.
TEST_F(ConvertTest, RealisticCompoundValuesWithTheBundledTables) {
  struct Case {
    const char* what;
    bool zip4Matched;
    int dateFormat;
    std::string line;      // name, city/state/ZIP, date of birth
    std::string expected;  // LAST..SUFFIX, CITY, STATE, ZIP, ZIP4EXT, DATE OF BIRTH
  };
  const Case cases[] = {
      {"dotted suffix, ZIP+4 split, two-digit year of this century", true, format::kDateMDY,
       "\"Mary Smith, M.D.\",\"Springfield, IL 62704-1234\",1/18/08",
       "Smith,,Mary,,M.D.|Springfield,IL,62704,1234|20080118"},
      {"several suffixes in table order, salutation of two words, ZIP+4 kept whole", false, format::kDateMDY,
       "\"The Rev. Jane Roe, Ph.D., M.D.\",\"St. Louis, MO 63101-0001\",2/30/1985",
       "Roe,,Jane,The Rev.,Ph.D. M.D.|St Louis,MO,63101-0001,|"},
      {"initial before the suffix, ISO date", true, format::kDateMDY,
       "\"John M. Smith, M.D.\",\"Boston, MA 02108\",1985-03-07",
       "Smith,M.,John,,M.D.|Boston,MA,02108,|19850307"},
      {"period in the last name, spreadsheet date", true, format::kDateDMonthNameY,
       "\"Mr. Peter St. John\",\"Richmond, VA 23220-4455\",7-Mar-85",
       "St John,,Peter,Mr.,|Richmond,VA,23220,4455|19850307"},
      {"ordinal day", true, format::kDateDMonthNameY, "\"John Doe Ph.D.\",Reno NV,7th March 1985",
       "Doe,,John,,Ph.D.|Reno,NV,,|19850307"},
  };
  const std::string suffixes = testing::exampleFile("SUFFIXES.TBL");
  const std::string salutations = testing::exampleFile("SALUTAT.TBL");
  const std::string separators = testing::exampleFile("SEPARAT.TBL");
  auto load = [](ItemList<std::string>& table, const std::string& text) {
    std::istringstream in(text);
    for (std::string entry; std::getline(in, entry);) {
      if (!entry.empty() && entry.back() == '\r') entry.pop_back();
      table.append(entry);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    use(c.line + "\r\n");
    st().setup.separatorChar = ',';
    st().setup.surroundChar = '"';
    st().files.runDate = 20261231;
    load(st().files.suffixes, suffixes);
    load(st().files.salutations, salutations);
    load(st().files.separators, separators);
    std::vector<Match> matches = {{kLastName, 1},   {kMiddleName, 1}, {kFirstName, 1},
                                  {kSalutation, 1}, {kNameSuffix, 1}, {kCity, 2},
                                  {kState, 2},      {kZip, 2},        {kDateOfBirth, 3}};
    if (c.zip4Matched) matches.push_back({kZip4Ext, 2});
    setFields(3, matches, {{1, format::kFirstMiddleLast}, {2, format::kCityStZip}, {3, c.dateFormat}});
    openOutput();
    ASSERT_EQ(convert(1), FlowEnd{FlowResult::kConverted});
    std::string record = output();
    ASSERT_TRUE(record.ends_with("\r\n")) << record;
    record.resize(record.size() - 2);
    std::vector<std::string> fields;
    std::istringstream in(record + ",");
    for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
    ASSERT_EQ(fields.size(), 27u) << record;
    // Targets 1-5, 9, 11-13 and 27.
    std::string got = fields[0];
    for (size_t i : {1, 2, 3, 4}) got += "," + fields[i];
    got += "|" + fields[8] + "," + fields[10] + "," + fields[11] + "," + fields[12] + "|" + fields[26];
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(ConvertTest, Zip4ExtTakesThePlus4OfItsOwnFieldEvenWithoutZip) {
  setFields(1, {{kCity, 1}, {kZip4Ext, 1}}, {{1, format::kCityStZip}});
  EXPECT_EQ(writeOne({"Springfield, IL 62704-1234"}),
            std::string(8, ',') + "Springfield" + std::string(4, ',') + "1234\r\n");
  // The same value in a field without ZIP4EXT, parsed just before: ZIP is split only for its own field.
  setFields(2, {{kCity, 1}, {kZip, 1}, {kZip4Ext, 2}, {kState, 2}},
            {{1, format::kCityStZip}, {2, format::kCityStZip}});
  EXPECT_EQ(writeOne({"Springfield, IL 62704-1234", "Springfield, IL 62704-1234"}),
            std::string(8, ',') + "Springfield,,IL,62704-1234,1234\r\n");
}

TEST_F(ConvertTest, Zip4ExtAloneCopiesTheValue) {
  setFields(1, {{kZip4Ext, 1}});
  EXPECT_EQ(writeOne({"1234"}), std::string(12, ',') + "1234\r\n");
}

// Seven input lines give three records. The header, the empty line and the line with an unclosed
// quote are passed over, and "," writes nothing because both values are empty. "Roe," has one
// value and is written with an empty FIRST NAME.
TEST_F(ConvertTest, DelimitedFilePassesOverHeaderAndSkippedLines) {
  use("LAST,FIRST\r\n"
      "Doe,John\r\n"
      "\r\n"
      "\"Smith, Jr.\",Al\r\n"
      "\"broken,x\r\n"
      ",\r\n"
      "Roe,\r\n");
  st().setup.separatorChar = ',';
  st().setup.surroundChar = '"';
  // The header record was not marked skip, as when a template supplied the setup.
  st().setup.headerRecord = 1;
  setFields(2, {{kLastName, 1}, {kFirstName, 2}});
  openOutput();
  EXPECT_EQ(convert(1), FlowEnd{FlowResult::kConverted});
  // The conversion closes the stream and nulls the pointer, which also keeps closeStreams() from
  // closing it a second time.
  EXPECT_EQ(st().files.outputStream, nullptr);
  EXPECT_EQ(output(), "Doe,,John\r\n\"Smith, Jr.\",,Al\r\nRoe,,\r\n");
  EXPECT_TRUE(st().setup.matchupList.empty());
  EXPECT_TRUE(st().setup.inputFieldList.empty());
  std::fflush(st().files.logStream);
  EXPECT_NE(readAll(dir() / "log.txt").find("  \"broken,x\n  (Line ignored)\n"), std::string::npos);
}

// Only the header and the comment line are left out. "Ab" and "Roe" end before the second column
// and still become records, with the fields they do not reach left empty.
TEST_F(ConvertTest, ColumnarFileLeavesOutCommentAndShortLines) {
  use("NAME      CITY\n"
      "Doe       Reno\n"
      "*Comment  Line\n"
      " Blank    Elko\n"
      "Ab\n"
      "Roe\n");
  st().setup.columnList.append(ColumnDef{1, 10});
  st().setup.columnList.append(ColumnDef{11, 20});
  // This column lies beyond the end of every line, so its value is always empty. Being matched to
  // COMMENT 15, it still stretches each record to 43 fields.
  st().setup.columnList.append(ColumnDef{30, 40});
  st().setup.commentChar = '*';
  st().setup.headerRecord = 1;
  setFields(3, {{kLastName, 1}, {kCity, 2}, {kComment15, 3}});
  openOutput();
  EXPECT_EQ(convert(2), FlowEnd{FlowResult::kConverted});
  // CITY is field 9 and the record has 43, so 34 commas follow it.
  std::string tail(34, ',');
  EXPECT_EQ(output(), "Doe" + std::string(8, ',') + "Reno" + tail + "\r\n" + "Blank" + std::string(8, ',') +
                          "Elko" + tail + "\r\n" + "Ab" + std::string(42, ',') + "\r\n" + "Roe" +
                          std::string(42, ',') + "\r\n");
}

// Column numbers count from 1 and include both ends, so 5 to 8 takes "efgh". "abc" has only 3
// characters and leaves no record, not even an empty one.
TEST_F(ConvertTest, ColumnarLineEndingBeforeTheFirstColumnIsPassedOver) {
  use("abc\nabcdefgh\n");
  st().setup.columnList.append(ColumnDef{5, 8});
  setFields(1, {{kLastName, 1}});
  openOutput();
  EXPECT_EQ(convert(2), FlowEnd{FlowResult::kConverted});
  EXPECT_EQ(output(), "efgh\r\n");
}

// Having nothing to write still counts as a finished conversion, and the empty file is kept.
TEST_F(ConvertTest, NothingMatchedCompletesWithAnEmptyFile) {
  use("a,b\r\nc,d\r\n");
  st().setup.separatorChar = ',';
  setFields(2, {});
  openOutput();
  EXPECT_EQ(convert(1), FlowEnd{FlowResult::kConverted});
  EXPECT_TRUE(fs::exists(dir() / "out.txt"));
  EXPECT_EQ(output(), "");
}

// Keeps the progress box's line number at each progress step.
class ProgressConsole : public VirtualConsole {
 public:
  void present(bool now) override {
    VirtualConsole::present(now);
    // The position follows from the box layout on a screen of 25 by 80. The title has 44
    // characters, so the width is 48, the top (25 - 7) / 2 = 9 and the left edge (80 - 48) / 2 =
    // 16. The number is then at row 9 + 3 and column 16 + 21.
    shown.push_back(testing::rowText(*this, 12, 37, 8));
    // Filled at the first present and kept from then on, until a test clears it.
    if (!firstBox.size()) firstBox = testing::textRows(*this, 9, 16, 7, 48);
  }
  std::vector<std::string> shown;
  std::vector<std::string> firstBox;
};

TEST_F(ConvertTest, BoxShowsEveryTenthLineAndTheScreenComesBack) {
  auto owned = std::make_unique<ProgressConsole>();
  // Ownership moves into the fixture below, so this reference is valid only until use() is called
  // again.
  ProgressConsole& pcon = *owned;
  use(testing::makeLines(
          25, [](int32_t n) { return "v" + std::to_string(n); }, "\n"),
      testing::InputFixture::kScanned, std::move(owned));
  st().setup.separatorChar = ',';
  setFields(1, {{kLastName, 1}});
  openOutput();
  // Row 3 is outside the box, which covers rows 9 to 15, but inside the area painted over behind
  // it. The comparison at the end therefore covers the whole screen and not just the box.
  st().screen.putChars(3, 0, "under the box");
  st().screen.showStatus("before");
  auto before = testing::textRows(pcon, 0, 0, 25, 80);
  auto attrsBefore = testing::attrRows(pcon, 0, 0, 25, 80);
  // Anything presented during the setup is dropped, so the steps below are those of the conversion
  // alone.
  pcon.shown.clear();
  pcon.firstBox.clear();

  EXPECT_EQ(convert(1), FlowEnd{FlowResult::kConverted});
  // 25 lines reach two steps. The "1" that convertFile() puts in the box first is never presented
  // by itself, and there is no extra step at the last line.
  EXPECT_EQ(pcon.shown, (std::vector<std::string>{"10", "20"}));
  const std::vector<std::string> box = {
      "┌──────────────────────────────────────────────┐", "│                                              │",
      "│ Converting file to Kelvanmoore import format │", "│   Processing Line: 10                        │",
      "│                of: 25                        │", "│                                              │",
      "└──────────────────────────────────────────────┘",
  };
  EXPECT_EQ(pcon.firstBox, box);
  // The screen as before, with the status field cleared.
  auto after = testing::textRows(pcon, 0, 0, 25, 80);
  EXPECT_EQ(testing::rowText(pcon, 2, 19, 60), "");
  // convertFile() clears the status field, so this row is meant to differ. It is taken from the
  // new screen and every other row must match exactly.
  before[2] = after[2];
  EXPECT_EQ(after, before);
  EXPECT_EQ(testing::attrRows(pcon, 0, 0, 25, 80), attrsBefore);
}

TEST_F(ConvertTest, ShortFileNeverShowsALineNumber) {
  use("1\n2\n3\n4\n5\n6\n7\n");
  st().setup.separatorChar = ',';
  setFields(1, {{kLastName, 1}});
  openOutput();
  // With fewer than ten lines no progress step is reached, so the box is drawn and taken away
  // again without one present.
  int before = fx->con.presentCount();
  EXPECT_EQ(convert(1), FlowEnd{FlowResult::kConverted});
  EXPECT_EQ(fx->con.presentCount(), before);
  EXPECT_EQ(output(), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
}

// A break is acted on at the line it arrives on, also in a file too short
// for a progress step, and what was written goes.
TEST_F(ConvertTest, BreakIsActedOnAtEveryLineAndRemovesTheOutput) {
  // Three lines end before the first progress step and 25 go past it, so the break must be noticed
  // independently of those steps.
  for (int lines : {3, 25}) {
    SCOPED_TRACE(lines);
    std::string text;
    for (int i = 1; i <= lines; ++i) text += std::to_string(i) + "\n";
    use(text);
    st().setup.separatorChar = ',';
    setFields(1, {{kLastName, 1}});
    openOutput();
    raiseBreakForTest(SIGINT);
    // convertInput() reports the break as a cancelled outcome, and checkBreak() in convertFile()
    // then turns it into this exception.
    EXPECT_THROW(convert(1), BreakRequested);
    // The signal stays pending until cleared and would stop the next round or a later test as
    // well.
    clearPendingSignal();
    EXPECT_FALSE(fs::exists(dir() / "out.txt"));
  }
}

// The input file changed after the scan: 8, no import file, the reason for
// the status field and standard error, the line in the log.
TEST_F(ConvertTest, ChangedInputEndsWith8AndNoImportFile) {
  std::string text;
  for (int i = 1; i <= 500; ++i) text += "NAME" + std::to_string(i) + ",X\n";
  use(text);
  st().setup.separatorChar = ',';
  setFields(1, {{kLastName, 1}});
  openOutput();
  fs::resize_file(fx->inputFile, 1000);
  EXPECT_EQ(exitCode(convert(1)), 8);
  EXPECT_FALSE(fs::exists(dir() / "out.txt"));
  EXPECT_EQ(st().exitReason, "Input file has changed");
  EXPECT_EQ(fx->con.tones().size(), 1u);
  EXPECT_EQ(log(), "Input file changed at line 111");  // bytes 992-1001
}

// A log that cannot be written whole: the import file is complete all the
// same, the run ends with 13 and says why.
TEST_F(ConvertTest, UnwritableLogEndsWith13AndKeepsTheImportFile) {
  use("A,1\n\"B,2\nC,3\n");  // line 2 is refused and logged
  st().setup.separatorChar = ',';
  st().setup.surroundChar = '"';
  setFields(1, {{kLastName, 1}});
  openOutput();
  std::fclose(st().files.logStream);
  // This device opens normally but refuses what is written to it. As the stream is buffered, the
  // failure shows only when the buffer is written out.
  st().files.logStream = std::fopen("/dev/full", "w");
  ASSERT_NE(st().files.logStream, nullptr);
  EXPECT_EQ(exitCode(convert(1)), 13);
  EXPECT_EQ(output(), "A\r\nC\r\n");
  EXPECT_EQ(st().exitReason, "The log file could not be written whole");
}

// Runs the conversion with files that may not grow beyond `limit` bytes (a
// full disk); returns its exit code and leaves the log behind. In this
// process, not a forked child: the child would inherit the scan's thread
// pool without its threads, and could wait for them for ever.
int convertWithFileLimit(ProgramState& st, rlim_t limit, bool unbuffered) {
  std::fflush(nullptr);
  rlimit old{};
  if (::getrlimit(RLIMIT_FSIZE, &old) != 0) return 99;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  if (unbuffered) std::setvbuf(st.files.outputStream, nullptr, _IONBF, 0);
  // The hard limit stays, so the old soft one can come back.
  const rlimit rl{limit, old.rlim_max};
  if (::setrlimit(RLIMIT_FSIZE, &rl) != 0) return 99;
  const int rc = exitCode(convertFile(st, st.files.outputStream, st.files.logStream));
  std::fflush(st.files.logStream);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  const int tones = static_cast<int>(static_cast<VirtualConsole&>(st.screen.console()).tones().size());
  return rc == 12 && st.files.outputStream == nullptr && tones == 1 ? 12 : rc;
}

TEST_F(ConvertTest, FullDiskOnTheThousandthLine) {
  std::string text;
  char line[16];
  for (int i = 1; i <= 1200; ++i) {
    // Four digits keep every line the same length up to 1200, so the place where the disk fills
    // can be calculated.
    std::snprintf(line, sizeof line, "L%04d\n", i);
    text += line;
  }
  use(text);
  st().setup.separatorChar = ',';
  setFields(1, {{kLastName, 1}});
  openOutput();
  // Each record is 7 bytes: record 1000 is cut short.
  EXPECT_EQ(convertWithFileLimit(st(), 999 * 7 + 3, true), 12);
  // The child removed the file. The parent's own stream on it is still open and is closed with the
  // fixture.
  EXPECT_FALSE(fs::exists(dir() / "out.txt"));
  std::string log = readAll(dir() / "log.txt");
  EXPECT_EQ(log, "Output disk became full at record 1000");
}

TEST_F(ConvertTest, FullDiskAtTheFinalFlushIsNotSuccess) {
  std::string text;
  // 20 characters and CR LF make 22 bytes, so two records fill 44 of the 60 allowed and the third
  // would end at 66. Hence the log names record 3, although no write failed before the end.
  for (int i = 0; i < 5; ++i) text += "abcdefghijklmnopqrst\n";
  use(text);
  st().setup.separatorChar = ',';
  setFields(1, {{kLastName, 1}});
  openOutput();
  // The five records (22 bytes each) wait in the writer's buffer until the
  // end; the write stops in the third, as it would record by record. The
  // log's message still fits under the limit.
  EXPECT_EQ(convertWithFileLimit(st(), 60, false), 12);
  EXPECT_FALSE(fs::exists(dir() / "out.txt"));
  EXPECT_EQ(readAll(dir() / "log.txt"), "Output disk became full at record 3");
}

}  // namespace
}  // namespace ac
