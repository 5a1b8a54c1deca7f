// Values cut to 100 characters: the log line the conversion writes for each
// one that a target takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/core/records.h"
#include "engine/fields/delimited_pass.h"
#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/phone_parser.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::readAndClose;

using testing::EngineInput;
using testing::matchFields;

const std::string kX100(100, 'x');

using namespace target;

struct Converted {
  std::string output, log;
};

Converted convert(EngineInput& fx, int fileKind) {
  fx.st.setup.fileKind = fileKind == 1 ? FileKind::kDelimited : FileKind::kColumnar;
  const std::string outPath = (fx.dir / "out.txt").string();
  FILE* out = std::fopen(outPath.c_str(), "w+b");
  FILE* log = std::tmpfile();
  QuietProgress quiet;
  NeverCancelled goOn;
  Result res = convertInput(fx.st.files, fx.st.setup, out, log, quiet, goOn);
  EXPECT_TRUE(res.ok()) << res.reason;
  // convertLines closes the output stream.
  return {readAndClose(std::fopen(outPath.c_str(), "rb")), readAndClose(log)};
}

std::string cutLine(int line, int field) {
  return "Value cut to 100 characters in line: " + std::to_string(line) + ", field " + std::to_string(field) +
         "\n";
}

// The log names each matched value once per line, in field order (not target
// order), whatever the number of targets it feeds; unmatched fields, blanks
// cut off and lines the splitter refused name none. The delimited pass that
// split every line before does not log cuts.
TEST(ConvertLines, DelimitedValuesCutAreLoggedOncePerLineAndField) {
  const std::string z = kX100 + "Z";
  EngineInput fx("Doe," + z + "," + z + "\n" +  // 1: field 2 (two targets); field 3 unmatched
                 z + ",Al," + z + "\n" +        // 2: field 1 only
                 "\"" + z + "\",\"open\n" +     // 3: refused
                 "Roe," + kX100 + "    ,b\n" +  // 4: only blanks cut
                 z + "," + z + ",c\n");         // 5: fields 1 and 2
  ASSERT_EQ(fx.scanStatus, 0);
  ConversionSetup& setup = fx.st.setup;
  setup.separatorChar = ',';
  setup.surroundChar = '"';
  FILE* passLog = std::tmpfile();
  QuietProgress quiet;
  NeverCancelled goOn;
  uint16_t fields = 0;
  ASSERT_TRUE(delimitedPass(fx.st.files.lineIndex, passLog, ',', '"', 0, fields, quiet, goOn).ok());
  EXPECT_EQ(readAndClose(passLog),
            "Unmatched delimiters in line: 3 - line follows:\n  \"" + z + "\",\"open\n  (Line ignored)\n");
  // Field 2 feeds LAST NAME, the first target; field 1 a later one.
  matchFields(setup, 3, {{kLastName, 2}, {kFirstName, 1}, {kComment1, 2}, {kComment2, 2}});

  Converted got = convert(fx, 1);
  EXPECT_EQ(got.log, cutLine(1, 2) + cutLine(2, 1) + cutLine(5, 1) + cutLine(5, 2));
  // The records keep the 100 characters: LAST NAME, FIRST NAME, COMMENT 1 and 2.
  EXPECT_EQ(got.output.substr(0, got.output.find("\r\n")),
            kX100 + ",,Doe" + std::string(26, ',') + kX100 + "," + kX100);
}

TEST(ConvertLines, ColumnarValuesCutAreLogged) {
  const std::string name = "Doe       ";                      // columns 1-10
  EngineInput fx(name + kX100 + "Z\n" +                       // 1: column 2 cut
                 name + kX100 + "   \n" +                     // 2: blanks only (gone with the line's end)
                 "*" + kX100 + kX100 + "\n" +                 // 3: a comment line
                 kX100 + "Z" + std::string(10, 'q') + "\n");  // 4: column 2 of 101 characters
  ASSERT_EQ(fx.scanStatus, 0);
  ConversionSetup& setup = fx.st.setup;
  setup.commentChar = '*';
  setup.columnList.append({1, 10});
  setup.columnList.append({11, 200});
  matchFields(setup, 2, {{kLastName, 1}, {kComment1, 2}});
  Converted got = convert(fx, 2);
  EXPECT_EQ(got.log, cutLine(1, 2) + cutLine(4, 2));
  const std::string commas(28, ',');
  EXPECT_EQ(got.output, "Doe" + commas + kX100 + "\r\n" + "Doe" + commas + kX100 + "\r\n" + "xxxxxxxxxx" +
                            commas + std::string(90, 'x') + "Zqqqqqqqqq\r\n");

  EngineInput again(std::string(120, 'w') + "\n");
  ASSERT_EQ(again.scanStatus, 0);
  again.st.setup.columnList.append({1, 120});
  matchFields(again.st.setup, 1, {{kComment1, 1}});
  EXPECT_EQ(convert(again, 2).log, cutLine(1, 1));
}

std::string notUnderstood(int line, int field, const std::string& value) {
  return "Value not understood in line: " + std::to_string(line) + ", field " + std::to_string(field) +
         "\n  " + value + "\n";
}

// A date, phone or ZIP code that a parser cannot read is logged with its
// value, once per field and record, in field order and after the line's cuts.
// Names and blank values are not; nor a ZIP code the format does not take.
TEST(ConvertLines, ValuesNotUnderstoodAreLoggedWithTheirValue) {
  const std::string z = kX100 + "Z";
  EngineInput fx("Doe,n/a,Boston MA,2/30/85\n" +             // 1: phone, ZIP, date
                 z + ",555-1212,Boston MA 02101,2/3/85\n" +  // 2: the cut only
                 "Roe,(800),Reno NV 89501, \n" +             // 3: no number
                 "Poe,+44 20 7946 0958,Ely,1/1/1\n");        // 4: ZIP, date
  ASSERT_EQ(fx.scanStatus, 0);
  ConversionSetup& setup = fx.st.setup;
  setup.separatorChar = ',';
  setup.surroundChar = '"';
  matchFields(setup, 4, {});
  testing::matchTo(setup, 1, {kLastName}, 0);
  testing::matchTo(setup, 2, {kAreaCode, kPhone}, format::kPhoneAny);
  testing::matchTo(setup, 3, {kCity, kZip}, format::kCityStZip);
  testing::matchTo(setup, 4, {kDateOfBirth}, format::kDateMDY);
  Converted got = convert(fx, 1);
  EXPECT_EQ(got.log, notUnderstood(1, 2, "n/a") + notUnderstood(1, 3, "Boston MA") +
                         notUnderstood(1, 4, "2/30/85") + cutLine(2, 1) + notUnderstood(3, 2, "(800)") +
                         notUnderstood(4, 3, "Ely") + notUnderstood(4, 4, "1/1/1"));

  // With City ST no ZIP code is asked for.
  EngineInput again("Boston MA\n");
  ASSERT_EQ(again.scanStatus, 0);
  again.st.setup.separatorChar = ',';
  matchFields(again.st.setup, 1, {});
  testing::matchTo(again.st.setup, 1, {kCity, kZip}, format::kCitySt);
  EXPECT_EQ(convert(again, 1).log, "");
}

}  // namespace
}  // namespace ac
