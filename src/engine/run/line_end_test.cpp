// Files whose lines end with CR alone: the scan finds it once, and every line
// read afterwards is the line its LF twin would give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/core/records.h"
#include "engine/fields/delimited_pass.h"
#include "engine/lines/line_index.h"
#include "engine/lines/scan.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::readAndClose;

using testing::EngineInput;
using testing::matchFields;

struct Line {
  int64_t offset;
  std::string text;
  uint16_t skip;
  bool operator==(const Line&) const = default;
};

void PrintTo(const Line& l, std::ostream* os) {
  *os << "{" << l.offset << ", \"" << l.text << "\", " << l.skip << "}";
}

std::vector<Line> linesOf(EngineInput& fx) {
  std::vector<Line> got;
  for (int32_t n = 1; LineEntry* e = LineIndexGet(fx.st.files.lineIndex, n); ++n)
    got.push_back({e->offset, ReadLineText(fx.st.files.lineIndex, *e), e->skip});
  return got;
}

TEST(ScanLines, CrEndsLinesWhenTheFileHoldsNoLf) {
  struct Case {
    const char* what;
    std::string content;
    char lineEnd;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"CR only", "AB\rCD  \r\r\x1a", '\r', {{0, "AB", 0}, {3, "CD", 0}, {8, "", 1}}},
      {"CR only, last line without end", "AB\rC", '\r', {{0, "AB", 0}, {3, "C", 0}}},
      {"CR only, Ctrl-Z ends it",
       "A\r\x1a"
       "B\rC\r",
       '\r',
       {{0, "A", 0}}},
      {"CR LF", "AB\r\nC\r\n", '\n', {{0, "AB", 0}, {4, "C", 0}}},
      {"one LF among CRs keeps LF ends", "A\rB\nC\rD", '\n', {{0, "A\rB", 0}, {4, "C\rD", 0}}},
      {"no line end at all", "ABC", '\n', {{0, "ABC", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineInput fx(c.content);
    ASSERT_EQ(fx.scanStatus, 0);
    EXPECT_EQ(fx.st.files.lineIndex.lineEnd, c.lineEnd);
    EXPECT_EQ(linesOf(fx), c.lines);
  }
}

// The decision is made once, on the first 64 KiB: an LF after them is text,
// an LF as their last byte makes LF the line end (and the CR lines one long line).
TEST(ScanLines, TheFirst64KiBDecideTheLineEnd) {
  std::string first;
  for (int i = 0; i < 655; ++i) first += std::string(99, 'a') + "\r";
  first += std::string(35, 'b') + "\r";
  ASSERT_EQ(first.size(), 64u * 1024);

  EngineInput cr(first + "X\nY\r");
  ASSERT_EQ(cr.scanStatus, 0);
  EXPECT_EQ(cr.st.files.lineIndex.lineEnd, '\r');
  std::vector<Line> lines = linesOf(cr);
  ASSERT_EQ(lines.size(), 657u);
  EXPECT_EQ(lines[654], (Line{65400, std::string(99, 'a'), 0}));
  EXPECT_EQ(lines[655], (Line{65500, std::string(35, 'b'), 0}));
  EXPECT_EQ(lines[656], (Line{65536, "X\nY", 0}));

  first.back() = '\n';
  EngineInput lf(first, EngineInput::kIndexOpen);
  QuietProgress quiet;
  NeverCancelled goOn;
  Result res = scanLines(lf.st.files.lineIndex, quiet, goOn);
  EXPECT_EQ(res.outcome, Outcome::kInputUnusable);
  EXPECT_EQ(res.reason, "File contains lines longer than 4096 bytes (line 1)");
  EXPECT_EQ(lf.st.files.lineIndex.lineEnd, '\n');
}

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
    EXPECT_TRUE(checkHeaderLine(fx.st.files.lineIndex, log, 1, ',', '"'));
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
