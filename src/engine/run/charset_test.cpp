// UTF-8 input files: how a file is told to be UTF-8, and positions, cuts,
// field names and name tables by characters; the import file keeps the
// file's own bytes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/core/charset.h"
#include "engine/core/records.h"
#include "engine/fields/columnar_cut.h"
#include "engine/fields/input_fields.h"
#include "engine/fields/splitter.h"
#include "engine/lines/line_index.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/name_parser.h"
#include "engine/parse/phone_parser.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::readStream;

using testing::EngineInput;

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// UTF-8 text re-encoded as ISO 8859-1; every character must have a code there.
std::string toLatin1(const std::string& utf8) {
  iconv_t cd = iconv_open("ISO-8859-1", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string out(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<size_t>(-1)) << utf8;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

std::vector<std::string> values(const ValueList& list) {
  std::vector<std::string> out;
  for (const std::string& v : list) out.push_back(v);
  return out;
}

TEST(Charset, UTF8TakesValidTextWithSomeCharacterOfSeveralBytes) {
  const std::string mib(kCharsetProbeBytes, 'a');
  struct Case {
    const char* what;
    std::string data;
    bool cutShort;
    Charset expected;
  };
  const Case cases[] = {
      {"ASCII only", "Smith,John\r\n", false, Charset::kPc},
      {"accents in UTF-8", "Soci\xC3\xA9t\xC3\xA9\r\n", false, Charset::kUtf8},
      {"a byte-order mark alone counts", std::string(kUtf8Bom) + "NAME\r\n", false, Charset::kUtf8},
      {"accents in the PC's set", "Soci\x82t\x82\r\n", false, Charset::kPc},
      {"accents in Latin-1", "Soci\xE9t\xE9\r\n", false, Charset::kPc},
      {"a byte-order mark before an invalid byte", std::string(kUtf8Bom) + "A\xFF\r\n", false, Charset::kPc},
      {"an overlong form", "\xC3\xA9 \xC0\xAF", false, Charset::kPc},
      {"a character cut by the end of the file", "\xC3\xA9 \xC3", false, Charset::kPc},
      {"a character cut by the end of the probe", "\xC3\xA9 \xE2\x82", true, Charset::kUtf8},
      {"an invalid byte just before the end of the probe", "\xC3\xA9 \xFF", true, Charset::kPc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(detectCharset(c.data, c.cutShort), c.expected);
  }
}

TEST(Charset, OnlyTheFirstMiBIsLookedAt) {
  const std::string first(kCharsetProbeBytes - 4, 'a');
  struct Case {
    const char* what;
    std::string content;
    Charset expected;
  };
  const Case cases[] = {
      {"an invalid byte after the first MiB", first + "\xC3\xA9\r\n" + "b\xFF\r\n", Charset::kUtf8},
      {"the only accent after the first MiB", first + "\r\n\r\n\xC3\xA9\r\n", Charset::kPc},
      {"the MiB ends inside a character", first + "\xC3\xA9\xE2\x82\xAC\r\n", Charset::kUtf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineInput fx(c.content, EngineInput::kFileOnly);
    int64_t start = -1;
    EXPECT_EQ(detectCharset(fx.st.files.lineIndex.input, start), c.expected);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(std::ftell(fx.st.files.lineIndex.input), 0);
  }
}

TEST(Charset, TheScanPassesOverAByteOrderMarkAndCountsCharacters) {
  EngineInput fx(std::string(kUtf8Bom) + "Soci\xC3\xA9t\xC3\xA9\r\nAB\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  RunFiles& files = fx.st.files;
  EXPECT_EQ(files.lineIndex.charset, Charset::kUtf8);
  EXPECT_EQ(files.lineIndex.lineCount, 2);
  EXPECT_EQ(files.lineIndex.longestLineLength, 7);  // characters, the mark not counted
  LineEntry* first = LineIndexGet(files.lineIndex, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->offset, 3);
  EXPECT_EQ(ReadLineText(files.lineIndex, *first), "Soci\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(LineIndexGet(files.lineIndex, 2)->offset, 14);

  EngineInput pc(std::string(kUtf8Bom) + "Soci\x82t\x82\xFF\r\n");
  ASSERT_EQ(pc.scanStatus, 0);
  EXPECT_EQ(pc.st.files.lineIndex.charset, Charset::kPc);
  EXPECT_EQ(LineIndexGet(pc.st.files.lineIndex, 1)->offset, 0);  // not UTF-8: the bytes are text
  EXPECT_EQ(pc.st.files.lineIndex.longestLineLength, 11);
}

TEST(Charset, NameTablesOfAUtf8FileLoseTheirByteOrderMark) {
  for (const char* content : {"Do\xC3\xB1"
                              "a In\xC3\xA9s\r\n",
                              "Dona Ines\r\n"}) {
    SCOPED_TRACE(content);
    EngineInput fx(content, EngineInput::kIndexOpen);
    const std::string entry = std::string(kUtf8Bom) +
                              "DO\xC3\x91"
                              "A";
    fx.st.files.salutations.append(entry);
    fx.st.files.salutations.append(entry);
    ASSERT_EQ(fx.scan(), 0);
    const bool utf8 = fx.st.files.lineIndex.charset == Charset::kUtf8;
    EXPECT_EQ(*fx.st.files.salutations.itemAt(1), utf8 ? "DO\xC3\x91"
                                                         "A"
                                                       : entry);
    EXPECT_EQ(*fx.st.files.salutations.itemAt(2), entry);  // only the file's start
  }
}

TEST(Charset, TheLineLimitStaysInBytes) {
  // 2,100 characters, 4,200 bytes.
  EngineInput fx("A\r\n" + repeat("\xC3\xA9", 2100) + "\r\n");
  EXPECT_EQ(fx.scanStatus, 8);
}

TEST(Charset, ColumnsCountCharacters) {
  ColumnList columns;
  columns.append({1, 8});
  columns.append({9, 12});
  columns.append({13, 200});
  struct Case {
    const char* what;
    std::string line;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"accents before a column",
       "Soci\xC3\xA9t\xC3\xA9 N\xC3\xAEmesX",
       {"Soci\xC3\xA9t\xC3\xA9", "N\xC3\xAEme", "sX"}},
      {"an invalid byte is one position and goes through",
       "Caf\xC3\xA9 \xFF"
       "abABCD",
       {"Caf\xC3\xA9 \xFF"
        "ab",
        "ABCD"}},
      {"a line ending inside the second column",
       "\xC3\x89l\xC3\xA9onore \xC3\x89",
       {"\xC3\x89l\xC3\xA9onore", "\xC3\x89"}},
      {"the value's 100 characters split none",
       repeat("\xC3\xA9", 12) + repeat("\xE2\x82\xAC", 150),
       {repeat("\xC3\xA9", 8), repeat("\xC3\xA9", 4), repeat("\xE2\x82\xAC", 100)}},
  };
  ValueList out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cutColumnarLine(c.line, out, columns, Charset::kUtf8);
    EXPECT_EQ(values(out), c.expected);
  }
  // The same bytes in the PC's set are one position each.
  cutColumnarLine("Soci\xC3\xA9t\xC3\xA9 N", out, columns, Charset::kPc);
  EXPECT_EQ(values(out), (std::vector<std::string>{"Soci\xC3\xA9t\xC3", "\xA9 N"}));
}

TEST(Charset, DelimitedValuesAreCutAt100Characters) {
  std::string line = "\"" + repeat("\xC3\xA9", 150) + "\",x," + repeat("\xE2\x82\xAC", 101);
  ValueList out;
  ASSERT_EQ(splitDelimitedLine(line, nullptr, out, 1, ',', '"', Charset::kUtf8), 0);
  EXPECT_EQ(values(out),
            (std::vector<std::string>{repeat("\xC3\xA9", 100), "x", repeat("\xE2\x82\xAC", 100)}));
}

TEST(Charset, FieldNamesHold20CharactersAndTheTemplateRecord20Bytes) {
  // Numéro de téléphone portable: 28 characters.
  EngineInput fx("Num\xC3\xA9ro_de_t\xC3\xA9l\xC3\xA9phone_portable,Soci\xC3\xA9t\xC3\xA9\r\nx,y\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  fx.st.setup.separatorChar = ',';
  buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, fx.st.setup, 2, 1, 2);
  ASSERT_EQ(fx.st.setup.inputFieldList.count(), 2);
  const InputField& first = *fx.st.setup.inputFieldList.itemAt(1);
  EXPECT_STREQ(first.name, "Num\xC3\xA9ro_de_t\xC3\xA9l\xC3\xA9phone_");

  struct Case {
    std::string name;
    std::string stored;
  };
  const Case cases[] = {
      {first.name, "Num\xC3\xA9ro_de_t\xC3\xA9l\xC3\xA9pho"},  // 17 characters in 20 bytes
      {repeat("\xC3\xA9", 20), repeat("\xC3\xA9", 10)},
      {"ABCDEFGHIJKLMNOPQRS\xC3\xA9", "ABCDEFGHIJKLMNOPQRS"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputField f;
    std::snprintf(f.name, sizeof f.name, "%s", c.name.c_str());
    uint8_t record[kRecordSize];
    encodeInputField(f, record);
    EXPECT_EQ(record[20], 0);
    EXPECT_STREQ(decodeInputField(record).name, c.stored.c_str());
  }
}

TEST(Charset, NameTablesMatchAccentedLettersInEitherCase) {
  NameTable separators, suffixes, salutations;
  salutations.append("MR");
  salutations.append(
      "DO\xC3\x91"
      "A");  // DOÑA
  separators.append("DE LA");
  const std::string value =
      "Do\xC3\xB1"
      "a In\xC3\xA9s de la Pe\xC3\xB1"
      "a";  // Doña Inés de la Peña
  std::string result;
  const NameTables utf8{separators, suffixes, salutations, Charset::kUtf8};
  ASSERT_TRUE(parseName(utf8, value, 5, format::kFirstMiddleLast, result));
  EXPECT_EQ(result,
            "Do\xC3\xB1"
            "a");
  ASSERT_TRUE(parseName(utf8, value, 3, format::kFirstMiddleLast, result));
  EXPECT_EQ(result, "In\xC3\xA9s");
  ASSERT_TRUE(parseName(utf8, value, 1, format::kFirstMiddleLast, result));
  EXPECT_EQ(result,
            "de la Pe\xC3\xB1"
            "a");

  // In the PC's set these bytes are other letters, which upper-casing leaves.
  const NameTables pc{separators, suffixes, salutations, Charset::kPc};
  EXPECT_FALSE(parseName(pc, value, 5, format::kFirstMiddleLast, result));
}

// A columnar report whose accented letters stand before and inside the
// columns; the same report in Latin-1 has the same character positions.
const char* const kReport[] = {
    "NAME                      COMPANY                 CITY STATE ZIP            PHONE",
    "Mr. Jos\xC3\xA9 N\xC3\xBA\xC3\xB1"
    "ez            Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale        Miami, FL 33130           (305) "
    "555-0148",
    "Mrs. Zo\xC3\xAB \xC3\x85str\xC3\xB6m           Caf\xC3\xA9 Lumi\xC3\xA8re            Minneapolis, MN "
    "55401     612-555-0173",
    "Dr. Fran\xC3\xA7ois Lef\xC3\xA8vre      Clinique Saint-\xC3\x89loi     New Orleans, LA 70112     "
    "504.555.0102",
    "Mr. S\xC3\xB8ren Kierkeg\xC3\xA5rd      \xC3\x98rsted \xC3\x86"
    "ble Co.         Seattle, WA 98101         (206) 555-0185",
};

// The import file of the report in `content`: names split into salutation,
// first and last name, the company as it stands, city, state and ZIP, area
// code and phone.
std::string convertReport(const std::string& content, Charset expected) {
  EngineInput fx(content);
  EXPECT_EQ(fx.scanStatus, 0);
  RunFiles& files = fx.st.files;
  EXPECT_EQ(files.lineIndex.charset, expected);
  files.salutations.append("MR");
  files.salutations.append("MRS");
  files.salutations.append("DR");
  ConversionSetup& setup = fx.st.setup;
  setup.fileKind = FileKind::kColumnar;
  setup.headerRecord = 1;
  for (ColumnDef c : {ColumnDef{1, 26}, ColumnDef{27, 50}, ColumnDef{51, 76}, ColumnDef{77, 92}})
    setup.columnList.append(c);
  buildInputFieldList(files.lineIndex, files.logStream, setup, 2, 1, 4);
  EXPECT_EQ(setup.inputFieldList.count(), 4);
  const int16_t formats[] = {format::kFirstMiddleLast, 0, format::kCityStZip, format::kPhoneAny};
  for (int16_t n = 1; n <= 4; ++n) {
    InputField* f = setup.inputFieldList.itemAt(n);
    f->formatChosen = formats[n - 1] != 0;
    f->formatCode = formats[n - 1];
  }
  buildFreshMatchups(setup.matchupList);
  // Targets: 1 last, 3 first, 4 salutation, 19 company, 9 city, 11 state, 12 ZIP, 21 area code, 22 phone.
  const std::pair<int, int16_t> matches[] = {{1, 1},  {3, 1},  {4, 1},  {19, 2}, {9, 3},
                                             {11, 3}, {12, 3}, {21, 4}, {22, 4}};
  for (auto [target, field] : matches) setup.matchupList.itemAt(target)->inputFieldNumber = field;
  const std::string importPath = (fx.dir / "IMPORT.TXT").string();
  FILE* out = std::fopen(importPath.c_str(), "wb");
  FILE* log = std::tmpfile();
  QuietProgress quiet;
  NeverCancelled goOn;
  Result r = convertInput(files, setup, out, log, quiet, goOn);
  EXPECT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(readStream(log), "");
  std::fclose(log);
  FILE* in = std::fopen(importPath.c_str(), "rb");
  std::string written = readStream(in);
  std::fclose(in);
  return written;
}

TEST(Charset, AUtf8ReportConvertsAsTheSameReportInLatin1) {
  std::string utf8;
  for (const char* line : kReport) utf8 += std::string(line) + "\r\n";
  const std::string latin1 = toLatin1(utf8);
  ASSERT_NE(latin1, utf8);

  const std::string fromUtf8 = convertReport(utf8, Charset::kUtf8);
  const std::string fromLatin1 = convertReport(latin1, Charset::kPc);
  EXPECT_EQ(toLatin1(fromUtf8), fromLatin1);
  // A value in UTF-8 is written in UTF-8.
  EXPECT_EQ(fromUtf8.substr(0, fromUtf8.find('\r')),
            "N\xC3\xBA\xC3\xB1"
            "ez,,Jos\xC3\xA9,Mr.,,,,,Miami,,FL,33130,,,,,,,Soci\xC3\xA9t\xC3\xA9 "
            "G\xC3\xA9n\xC3\xA9rale,,305,5550148");
  // With a byte-order mark the same records come out, without it.
  EXPECT_EQ(convertReport(std::string(kUtf8Bom) + utf8, Charset::kUtf8), fromUtf8);
}

}  // namespace
}  // namespace ac
