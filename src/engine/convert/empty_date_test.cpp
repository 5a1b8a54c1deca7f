// Dates written as zeros: mail clients write an unset birthday as 0/0/00,
// which converts to an empty DATE OF BIRTH and no log entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/convert/convert.h"
#include "engine/core/records.h"
#include "engine/parse/date_parser.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using namespace target;

struct DateCase {
  const char* value;
  const char* date;  // DATE OF BIRTH as the record holds it
  bool logged;       // a "Value not understood" entry
};

// One record of `Doe,<value>`, the date read as MM/DD/YYnn.
TEST(EmptyDate, ZerosAreAnEmptyDateThatIsNotLogged) {
  const DateCase cases[] = {
      {"0/0/00", "", false},
      {"00-00-0000", "", false},
      {"0.0.0", "", false},
      {" 0 / 0 / 00 ", "", false},
      {"00000000", "", false},
      {"0", "", false},
      {"0/0/0000 0:00", "", true},  // a time is more than zeros
      {"/ / ", "", true},           // no zero: separators alone are not a date
      {"0/0/01", "", true},         // a year is not empty
      {"1/2/1970", "19700102", false},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.value);
    testing::EngineInput fx(std::string("Doe,") + c.value + "\n");
    ASSERT_EQ(fx.scanStatus, 0);
    ConversionSetup& setup = fx.st.setup;
    setup.fileKind = FileKind::kDelimited;
    setup.separatorChar = ',';
    testing::matchFields(setup, 2, {});
    testing::matchTo(setup, 1, {kLastName}, 0);
    testing::matchTo(setup, 2, {kDateOfBirth}, format::kDateMDY);
    const std::string outPath = (fx.dir / "out.txt").string();
    FILE* log = std::tmpfile();
    QuietProgress quiet;
    NeverCancelled goOn;
    const Result res = convertInput(fx.st.files, setup, std::fopen(outPath.c_str(), "w+b"), log, quiet, goOn);
    ASSERT_TRUE(res.ok()) << res.reason;
    const std::string output = testing::readAndClose(std::fopen(outPath.c_str(), "rb"));
    const std::string record = output.substr(0, output.find("\r\n"));
    EXPECT_EQ(record.substr(record.rfind(',') + 1), c.date);
    const std::string logged = testing::readAndClose(log);
    EXPECT_EQ(logged.find("Value not understood in line: 1, field 2") != std::string::npos, c.logged)
        << logged;
  }
}

}  // namespace
}  // namespace ac
