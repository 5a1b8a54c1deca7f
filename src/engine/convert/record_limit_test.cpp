// A conversion limited to N records: it writes those records whole and the
// log text of the lines up to the N-th, and says where that record ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/core/records.h"
#include "engine/fields/delimited_pass.h"
#include "engine/parse/date_parser.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::EngineInput;
using testing::readAndClose;
using namespace target;

// Builds the log entry expected for a refused date. The field number is fixed because only the
// third field holds dates in this input.
std::string notUnderstood(int line, const std::string& value) {
  return "Value not understood in line: " + std::to_string(line) + ", field 3\n  " + value + "\n";
}

// Line 3 gives a log entry and no record; lines 4 and 5 are one record.
const char kInput[] =
    "Doe,1 Elm,1/2/85\n"
    "Roe,2 Elm,2/30/85\n"
    ",,2/31/85\n"
    "Poe,\"3 Elm\n"
    "Rear\",4/5/86\n"
    "Zoe,5 Elm,6/31/86\n";
// The 30th of February leaves the date empty but the record is still written. The line break
// inside the quoted address becomes one blank: "3 Elm Rear".
const std::vector<std::string> kRecords = {
    "Doe,,,,,1 Elm,,,,,,,,,,,,,,,,,,,,,19850102\r\n",
    "Roe,,,,,2 Elm,,,,,,,,,,,,,,,,,,,,,\r\n",
    "Poe,,,,,3 Elm Rear,,,,,,,,,,,,,,,,,,,,,19860405\r\n",
    "Zoe,,,,,5 Elm,,,,,,,,,,,,,,,,,,,,,\r\n",
};

TEST(RecordLimit, StopsAfterTheNthRecordWithItsLinesLogText) {
  struct Case {
    int64_t records;
    size_t written;  // of kRecords
    std::string log;
    bool reached;
    int32_t lastLine;
  };
  const std::string two = notUnderstood(2, "2/30/85"), three = notUnderstood(3, "2/31/85");
  // The input holds four records, so a limit of 5 runs out of lines: four are written and reached
  // stays false.
  for (const Case& c : std::vector<Case>{
           {0, 0, "", true, 0},
           {1, 1, "", true, 1},
           {2, 2, two, true, 2},
           {3, 3, two + three, true, 5},  // the record across lines ends at its second line
           {4, 4, two + three + notUnderstood(6, "6/31/86"), true, 6},
           {5, 4, two + three + notUnderstood(6, "6/31/86"), false, 6},
       }) {
    SCOPED_TRACE(c.records);
    EngineInput fx(kInput);
    ASSERT_EQ(fx.scanStatus, 0);
    ConversionSetup& setup = fx.st.setup;
    setup.fileKind = FileKind::kDelimited;
    setup.separatorChar = ',';
    setup.surroundChar = '"';
    uint16_t fieldCount = 0;
    QuietProgress quiet;
    NeverCancelled goOn;
    // Runs before the conversion with the same separator and quote as the setup, since a record
    // may span lines.
    ASSERT_TRUE(delimitedPass(fx.st.files.lineIndex, nullptr, ',', '"', 0, fieldCount, quiet, goOn).ok());
    testing::matchFields(setup, 3, {});
    testing::matchTo(setup, 1, {kLastName}, 0);
    testing::matchTo(setup, 2, {kAddress1}, 0);
    testing::matchTo(setup, 3, {kDateOfBirth}, format::kDateMDY);

    const std::string outPath = (fx.dir / "out.txt").string();
    FILE* log = std::tmpfile();
    // Carries the limit in, and brings reached and lastLine back out.
    RecordLimit limit{c.records};
    const Result r =
        convertInput(fx.st.files, setup, std::fopen(outPath.c_str(), "w+b"), log, quiet, goOn, &limit);
    EXPECT_TRUE(r.ok()) << r.reason;
    std::string want;
    for (size_t i = 0; i < c.written; ++i) want += kRecords[i];
    // The file is reopened by name, so the records must have reached it by the time convertInput
    // returns.
    EXPECT_EQ(readAndClose(std::fopen(outPath.c_str(), "rb")), want);
    EXPECT_EQ(readAndClose(log), c.log);
    EXPECT_EQ(limit.reached, c.reached);
    EXPECT_EQ(limit.lastLine, c.lastLine);
  }
}

}  // namespace
}  // namespace ac
