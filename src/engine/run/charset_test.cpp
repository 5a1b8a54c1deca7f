// UTF-8 input files in the run: the name tables lose their byte-order mark,
// and the import file keeps the file's own bytes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "engine/core/charset.h"
#include "engine/core/records.h"
#include "engine/fields/input_fields.h"
#include "engine/lines/line_index.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/phone_parser.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::readStream;

using testing::EngineInput;

// UTF-8 text re-encoded as ISO 8859-1; every character must have a code there.
std::string toLatin1(const std::string& utf8) {
  iconv_t cd = iconv_open("ISO-8859-1", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Latin-1 takes one byte where UTF-8 takes one or more, so the input's size is room enough.
  std::string out(utf8.size(), '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<size_t>(-1)) << utf8;
  iconv_close(cd);
  // iconv lowers outLeft as it writes, so what remains of it is the unused tail: "é" is two bytes
  // in and one out, and the spare byte is cut off.
  out.resize(out.size() - outLeft);
  return out;
}

TEST(Charset, NameTablesOfAUtf8FileLoseTheirByteOrderMark) {
  for (const char* content : {"Do\xC3\xB1"
                              "a In\xC3\xA9s\r\n",
                              "Dona Ines\r\n"}) {
    SCOPED_TRACE(content);
    // Opened but not yet scanned: the table has to be filled before the scan, since it is the scan
    // that finds the charset and takes the mark off the first entry. The second content is plain
    // ASCII, so there the mark stays.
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
  // Both ends are included and counted in characters, so the same numbers serve the report in
  // either encoding.
  for (ColumnDef c : {ColumnDef{1, 26}, ColumnDef{27, 50}, ColumnDef{51, 76}, ColumnDef{77, 92}})
    setup.columnList.append(c);
  buildInputFieldList(files.lineIndex, files.logStream, setup, 2, 1, 4);
  EXPECT_EQ(setup.inputFieldList.count(), 4);
  // One for each column in order. The 0 leaves the company unparsed, and kPhoneAny has to take all
  // three ways of writing a phone number in the report: "(305) 555-0148" gives 305 and 5550148.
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
  // Several targets may draw on one field, each taking its own part: field 1 feeds targets 1, 3
  // and 4.
  for (auto [target, field] : matches) setup.matchupList.itemAt(target)->inputFieldNumber = field;
  const std::string importPath = (fx.dir / "IMPORT.TXT").string();
  FILE* out = std::fopen(importPath.c_str(), "wb");
  FILE* log = std::tmpfile();
  QuietProgress quiet;
  NeverCancelled goOn;
  Result r = convertInput(files, setup, out, log, quiet, goOn);
  EXPECT_TRUE(r.ok()) << r.reason;
  // An empty log means no value was reported as cut or not understood.
  EXPECT_EQ(readStream(log), "");
  std::fclose(log);
  // Read back through a second stream opened by path, so the bytes must have left `out` by the
  // time convertInput returns.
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
  const std::string fromLatin1 = convertReport(latin1, Charset::kWindows1252);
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
