// With a header record the log names a field by its number and by the name
// the matchup screen shows for it, so an entry of a wide export can be found.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/core/records.h"
#include "engine/fields/columnar_cut.h"
#include "engine/fields/input_fields.h"
#include "engine/parse/date_parser.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using namespace target;

// Converts a one-record input per case and compares the whole log with the expected text. Each
// case sets up a fresh input, builds the field list from the header setting, matches three fields
// to targets and runs the conversion. The third value is 101 characters, one past the limit of
// 100, so every case logs a cut as well as a bad date.
const std::string kX101(101, 'x');

struct NamesCase {
  const char* what;
  FileKind kind;
  int32_t header;  // 0: none, the fields are FIELD_1 ..
  std::string content;
  // The complete expected log, entries in order, not a fragment to search for.
  std::string log;
};

// Field 1 is LAST NAME, field 2 DATE OF BIRTH (MM/DD/YYnn), field 3 COMMENT 1.
TEST(LogFieldNames, EntriesNameTheHeadersField) {
  const std::string cut = "Value cut to 100 characters in line: 2, field 3";
  // The date given is 2/30/85, a day no calendar has, so it is logged with its text beneath.
  const std::string date = "Value not understood in line: 2, field 2";
  const NamesCase cases[] = {
      {"delimited, header record", FileKind::kDelimited, 1,
       "Name,Birthday,Notes\nDoe,2/30/85," + kX101 + "\n",
       cut + " (Notes)\n" + date + " (Birthday)\n  2/30/85\n"},
      {"an empty header value is named as the screen names it", FileKind::kDelimited, 1,
       "Name,,Notes\nDoe,2/30/85," + kX101 + "\n", cut + " (Notes)\n" + date + " (FIELD_2)\n  2/30/85\n"},
      {"a name of more than 20 characters as it is cut", FileKind::kDelimited, 1,
       "Name,Birthday,Notes and Remarks of the Buyer\nDoe,2/30/85," + kX101 + "\n",
       cut + " (Notes and Remarks of)\n" + date + " (Birthday)\n  2/30/85\n"},
      {"delimited, no header record", FileKind::kDelimited, 0, "Doe,1/1/85,x\nDoe,2/30/85," + kX101 + "\n",
       cut + "\n" + date + "\n  2/30/85\n"},
      {"columnar, header record", FileKind::kColumnar, 1,
       "Name      Birthday  Notes\nDoe       2/30/85   " + kX101 + "\n",
       cut + " (Notes)\n" + date + " (Birthday)\n  2/30/85\n"},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing::EngineInput fx(c.content);
    ASSERT_EQ(fx.scanStatus, 0);
    ConversionSetup& setup = fx.st.setup;
    setup.fileKind = c.kind;
    setup.separatorChar = ',';
    setup.headerRecord = c.header;
    // Columns 21 to 200 hold all 101 characters, so the cut comes from the value limit and not
    // from the column's width.
    if (c.kind == FileKind::kColumnar)
      for (ColumnDef col : {ColumnDef{1, 10}, ColumnDef{11, 20}, ColumnDef{21, 200}})
        insertColumn(col, setup.columnList);
    buildInputFieldList(fx.st.files.lineIndex, fx.st.files.logStream, setup, 1, c.header, 3);
    // The matchups have to exist before matchTo ties fields to them.
    buildFreshMatchups(setup.matchupList);
    testing::matchTo(setup, 1, {kLastName});
    testing::matchTo(setup, 2, {kDateOfBirth}, format::kDateMDY);
    testing::matchTo(setup, 3, {kComment1});
    const std::string outPath = (fx.dir / "out.txt").string();
    FILE* log = std::tmpfile();
    QuietProgress quiet;
    NeverCancelled goOn;
    const Result res = convertInput(fx.st.files, setup, std::fopen(outPath.c_str(), "w+b"), log, quiet, goOn);
    ASSERT_TRUE(res.ok()) << res.reason;
    // An exact match, so an extra or reordered entry fails too.
    EXPECT_EQ(testing::readAndClose(log), c.log);
  }
}

}  // namespace
}  // namespace ac
