// A line of 4096 bytes or more in the pass and the conversion: logged once,
// in line order, by the pass (delimited, the two reads and the one alike) or
// by the conversion (columnar); never part of a record across lines; the
// rest converts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/convert/convert.h"
#include "engine/convert/pass_convert.h"
#include "engine/fields/delimited_pass.h"
#include "testing/engine_input.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::EngineInput;
using testing::readFile;

enum class Way { kTwoReads, kOneRead, kColumnar };

struct Converted {
  Result result;
  std::string import, log;
};

// Fields 1 and 2 to targets 1 and 3: split by commas and double quotes, or
// columns 1-4 and 5-10.
Converted convert(const std::string& content, Way way) {
  EngineInput fx(content);
  EXPECT_EQ(fx.scanStatus, 0);
  RunFiles& files = fx.st.files;
  ConversionSetup& setup = fx.st.setup;
  testing::matchFields(setup, 2, {{1, 1}, {3, 2}});
  if (way == Way::kColumnar) {
    setup.fileKind = FileKind::kColumnar;
    setup.columnList.destroy();
    setup.columnList.append({1, 4});
    setup.columnList.append({5, 10});
  } else {
    setup.fileKind = FileKind::kDelimited;
    setup.separatorChar = ',';
    setup.surroundChar = '"';
  }
  FILE* output = std::fopen((fx.dir / "out.txt").c_str(), "wb");
  FILE* log = std::fopen((fx.dir / "log.txt").c_str(), "wb");
  QuietProgress quiet;
  NeverCancelled goOn;
  Converted c;
  const ParseContext context{files.nameTables(), files.runDate};
  const ImportOutput out{output, log, *files.io};
  if (way == Way::kOneRead) {
    bool passDone = false;
    c.result = passAndConvert(files.lineIndex, context, setup, out, files.workPath, quiet, goOn, passDone);
  } else {
    if (way == Way::kTwoReads) {
      uint16_t fieldCount = 0;
      c.result = delimitedPass(files.lineIndex, log, setup.separatorChar, setup.surroundChar, 0, fieldCount,
                               quiet, goOn);
    }
    if (c.result.ok()) c.result = convertLines(files.lineIndex, context, setup, out, quiet, goOn);
    else std::fclose(output);
  }
  std::fclose(log);
  c.import = readFile(fx.dir / "out.txt");
  c.log = readFile(fx.dir / "log.txt");
  return c;
}

std::string longEntry(int line, const std::string& first200) {
  return "Line of 4096 bytes or more in line: " + std::to_string(line) + " - line follows:\n  " + first200 +
         "\n  (Line ignored)\n";
}

const std::string kNotes = std::string(150, 'n') + std::string(4850, 'm');  // 5,000 bytes
const std::string kShown = std::string(150, 'n') + std::string(50, 'm');

TEST(LongLines, TheRestConvertsAndTheLineIsLoggedOnceInLineOrder) {
  struct Case {
    const char* what;
    Way way;
    std::string content;
    std::string import;
    std::string log;
  };
  const std::string refused1 = "Unmatched delimiters in line: 1 - line follows:\n  Ann,\"open\n  (Line ignored)\n";
  const std::string refused3 = "Unmatched delimiters in line: 3 - line follows:\n  Cy,b\"c\n  (Line ignored)\n";
  const Case cases[] = {
      {"delimited, two reads", Way::kTwoReads, "Ann,Reno\r\n" + kNotes + "\r\nBob,Elko\r\n",
       "Ann,,Reno\r\nBob,,Elko\r\n", longEntry(2, kShown)},
      {"delimited, one read", Way::kOneRead, "Ann,Reno\r\n" + kNotes + "\r\nBob,Elko\r\n",
       "Ann,,Reno\r\nBob,,Elko\r\n", longEntry(2, kShown)},
      // Line 1's value stays open: the join would reach the long line, so
      // line 1 is refused on its own.
      {"a join stops short of it, two reads", Way::kTwoReads,
       "Ann,\"open\n" + kNotes + "\",x\nCy,b\"c\nBob,Elko\n", "Bob,,Elko\r\n",
       refused1 + longEntry(2, kShown) + refused3},
      {"a join stops short of it, one read", Way::kOneRead,
       "Ann,\"open\n" + kNotes + "\",x\nCy,b\"c\nBob,Elko\n", "Bob,,Elko\r\n",
       refused1 + longEntry(2, kShown) + refused3},
      {"columnar", Way::kColumnar, "Ann Reno\n" + kNotes + "\nBob Elko\n", "Ann,,Reno\r\nBob,,Elko\r\n",
       longEntry(2, kShown)},
      {"at the end of the file, no line end", Way::kColumnar, "Ann Reno\n" + kNotes, "Ann,,Reno\r\n",
       longEntry(2, kShown)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Converted got = convert(c.content, c.way);
    ASSERT_TRUE(got.result.ok()) << got.result.reason;
    EXPECT_EQ(got.import, c.import);
    EXPECT_EQ(got.log, c.log);
  }
}

// A re-run's pass starts from the scan's marks: the long line keeps its own
// and is logged again, once.
TEST(LongLines, ClearingTheMarksKeepsTheLongLinesMark) {
  const std::string content = testing::makeLines(
      300, [](int32_t n) { return n == 250 ? kNotes : "Name" + std::to_string(n) + ",X"; }, "\n");
  EngineInput fx(content);
  ASSERT_EQ(fx.scanStatus, 0);
  LineIndex& ix = fx.st.files.lineIndex;
  QuietProgress quiet;
  NeverCancelled goOn;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(LineIndexClearMarks(ix).ok());
    ASSERT_EQ(LineIndexGet(ix, 250)->skip, kLongLine);
    FILE* log = std::tmpfile();
    uint16_t fieldCount = 0;
    ASSERT_TRUE(delimitedPass(ix, log, ',', '"', 0, fieldCount, quiet, goOn).ok());
    EXPECT_EQ(testing::readStream(log), longEntry(250, kShown));
    std::fclose(log);
  }
}

// The line's end is checked where the scan found it, by the batches' read
// and the index's alike.
TEST(LongLines, AChangedEndIsAChangedFile) {
  EngineInput fx("Ann,Reno\n" + kNotes + "\nBob,Elko\n");
  ASSERT_EQ(fx.scanStatus, 0);
  std::string changed = "Ann,Reno\n" + kNotes + "\nBob,Elko\n";
  changed[9 + 5000] = 'x';  // the long line's LF
  testing::writeFile(fx.st.files.inputPath, changed);
  LineIndex& ix = fx.st.files.lineIndex;
  LineEntry* e = LineIndexGet(ix, 2);
  ReadLineText(ix, *e);
  EXPECT_TRUE(ix.inputChanged);
  ix.inputChanged = false;
  QuietProgress quiet;
  NeverCancelled goOn;
  uint16_t fieldCount = 0;
  EXPECT_EQ(delimitedPass(ix, nullptr, ',', '"', 0, fieldCount, quiet, goOn).outcome, Outcome::kInputChanged);
}

}  // namespace
}  // namespace ac
