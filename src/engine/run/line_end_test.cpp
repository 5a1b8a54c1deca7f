// A file whose lines end with CR alone converts as its LF twin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/core/records.h"
#include "engine/fields/delimited_pass.h"
#include "engine/lines/line_index.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::readAndClose;

using testing::EngineInput;
using testing::matchFields;

std::string toCr(std::string s) {
  for (char& c : s)
    if (c == '\n') c = '\r';
  return s;
}

using namespace target;

struct Converted {
  std::string output, log;
};

// The delimited pass (with header record 1 and comment '*') and the
// conversion, or for kind 2 the conversion by two columns.
Converted convertFile(const std::string& content, int fileKind) {
  EngineInput fx(content);
  EXPECT_EQ(fx.scanStatus, 0);
  ConversionSetup& setup = fx.st.setup;
  FILE* log = std::tmpfile();
  QuietProgress quiet;
  NeverCancelled goOn;
  setup.headerRecord = 1;
  setup.commentChar = '*';
  setup.fileKind = fileKind == 1 ? FileKind::kDelimited : FileKind::kColumnar;
  if (fileKind == 1) {
    setup.separatorChar = ',';
    setup.surroundChar = '"';
    uint16_t fields = 0;
    EXPECT_TRUE(checkHeaderLine(fx.st.files.lineIndex, 1, ',', '"'));
    EXPECT_TRUE(delimitedPass(fx.st.files.lineIndex, log, ',', '"', '*', fields, quiet, goOn).ok());
    matchFields(setup, fields, {{kLastName, 1}, {kFirstName, 2}, {kCity, 3}, {kComment1, 4}});
  } else {
    setup.columnList.append({1, 10});
    setup.columnList.append({11, 130});
    matchFields(setup, 2, {{kLastName, 1}, {kComment1, 2}});
  }
  const std::string outPath = (fx.dir / "out.txt").string();
  Result res = convertInput(fx.st.files, setup, std::fopen(outPath.c_str(), "wb"), log, quiet, goOn);
  EXPECT_TRUE(res.ok()) << res.reason;
  return {readAndClose(std::fopen(outPath.c_str(), "rb")), readAndClose(log)};
}

// A CR file converts to the import file and the log of its LF twin, over
// more lines than the line index holds in memory.
TEST(ConvertLines, CrFileConvertsAsItsLfTwin) {
  std::string delimited = "LAST,FIRST,CITY,NOTE\n";
  std::string columnar = "NAME      NOTE\n";
  for (int i = 1; i <= 450; ++i) {
    const std::string n = std::to_string(i);
    delimited += "Doe" + n + ",\"John, Jr.\",Ames  ,\"" + std::string(i % 3 ? 10 : 120, 'n') + "\"\n";
    columnar += "Roe" + n + std::string(7 - n.size(), ' ') + std::string(i % 3 ? 10 : 125, 'c') + "\n";
    if (i % 100 == 0) {
      delimited += "* comment\n\n\"broken," + n + "\n";
      columnar += "*comment\n   \n";
    }
  }
  for (auto [kind, lf] : {std::pair{1, delimited}, std::pair{2, columnar}}) {
    SCOPED_TRACE(kind == 1 ? "delimited" : "columnar");
    Converted fromLf = convertFile(lf, kind);
    Converted fromCr = convertFile(toCr(lf), kind);
    EXPECT_EQ(fromCr.output, fromLf.output);
    EXPECT_EQ(fromCr.log, fromLf.log);
    // The twins converted something, cut and refused lines included.
    EXPECT_EQ(std::count(fromLf.output.begin(), fromLf.output.end(), '\n'), 450);
    EXPECT_NE(fromLf.log.find("Value cut to 100 characters in line: 4, field "), std::string::npos);
    if (kind == 1) {
      EXPECT_NE(fromLf.log.find("Unmatched delimiters in line: 104"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace ac
