// The delimited pass and the conversion, as two reads of the file (the
// screens) and as one (the batch program): records across lines, refused
// lines in the log, the order of the two steps' log entries, and the held
// log's temporary file failing.
#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/convert/convert.h"
#include "engine/convert/pass_convert.h"
#include "engine/fields/delimited_pass.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/failing_io.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::EngineInput;
using testing::readFile;

enum class Way { kTwoReads, kOneRead };

struct Rules {
  int32_t headerRecord = 0;
  uint8_t comment = 0;
};

struct Converted {
  Result result;
  std::string import, log;
  FILE* logStream = nullptr;  // closed: only to know the calls on it by
};

// Fields 1 and 2 to targets 1 and 3, split by commas and double quotes.
Converted convert(const std::string& content, Way way, Rules rules = {}, FileIo* io = nullptr) {
  EngineInput fx(content);
  EXPECT_EQ(fx.scanStatus, 0);
  RunFiles& files = fx.st.files;
  ConversionSetup& setup = fx.st.setup;
  testing::matchFields(setup, 2, {{1, 1}, {3, 2}});
  setup.fileKind = FileKind::kDelimited;
  setup.separatorChar = ',';
  setup.surroundChar = '"';
  setup.commentChar = rules.comment;
  setup.headerRecord = rules.headerRecord;
  const std::string outPath = (fx.dir / "out.txt").string();
  FILE* output = std::fopen(outPath.c_str(), "wb");
  FILE* log = std::fopen((fx.dir / "log.txt").c_str(), "wb");
  if (io) files.setIo(*io);
  QuietProgress quiet;
  NeverCancelled goOn;
  Converted c;
  c.logStream = log;
  if (rules.headerRecord != 0)
    checkHeaderLine(files.lineIndex, rules.headerRecord, setup.separatorChar, setup.surroundChar);
  const ParseContext context{files.nameTables(), files.runDate};
  if (way == Way::kOneRead) {
    bool passDone = false;
    c.result = passAndConvert(files.lineIndex, context, setup, ImportOutput{output, log, *files.io},
                              files.workPath, quiet, goOn, passDone);
  } else {
    uint16_t fieldCount = 0;
    c.result = delimitedPass(files.lineIndex, log, setup.separatorChar, setup.surroundChar, setup.commentChar,
                             fieldCount, quiet, goOn, setup.headerRecord);
    if (c.result.ok())
      c.result =
          convertLines(files.lineIndex, context, setup, ImportOutput{output, log, *files.io}, quiet, goOn);
    else std::fclose(output);
  }
  std::fclose(log);
  files.setIo(systemFileIo());
  c.import = readFile(fx.dir / "out.txt");
  c.log = readFile(fx.dir / "log.txt");
  return c;
}

class BothWays : public ::testing::TestWithParam<Way> {};

INSTANTIATE_TEST_SUITE_P(Reads, BothWays, ::testing::Values(Way::kTwoReads, Way::kOneRead),
                         [](const auto& run) {
                           return run.param == Way::kOneRead ? "OneRead" : "TwoReads";
                         });

TEST_P(BothWays, ARecordAcrossLinesNeverTakesInTheHeaderLine) {
  const Converted c = convert("\"Exported list\nName,City,Zip\nAnn\",Reno,89501\nBob,Elko,89801\n",
                              GetParam(), {.headerRecord = 2});
  ASSERT_TRUE(c.result.ok()) << c.result.reason;
  EXPECT_EQ(c.import, "Bob,,Elko\r\n");
  EXPECT_NE(c.log.find("Unmatched delimiters in line: 1 - line follows:\n  \"Exported list\n"),
            std::string::npos)
      << c.log;
  EXPECT_NE(c.log.find("Unmatched delimiters in line: 3 - line follows:\n  Ann\",Reno,89501\n"),
            std::string::npos)
      << c.log;
}

TEST_P(BothWays, ACommentRecordAcrossLinesIsPassedOverWhole) {
  const Converted c = convert("*note,\"two\nlines\"\nAnn,Reno\n", GetParam(), {.comment = '*'});
  ASSERT_TRUE(c.result.ok()) << c.result.reason;
  EXPECT_EQ(c.import, "Ann,,Reno\r\n");
  EXPECT_EQ(c.log, "");
}

TEST_P(BothWays, ARefusedLineIsLoggedAsWrittenTrailingBlanksIncluded) {
  const Converted c = convert("Ann,b\"c   \nBob,Elko\n", GetParam());
  ASSERT_TRUE(c.result.ok()) << c.result.reason;
  EXPECT_EQ(c.import, "Bob,,Elko\r\n");
  EXPECT_EQ(c.log, "Unmatched delimiters in line: 1 - line follows:\n  Ann,b\"c   \n  (Line ignored)\n");
}

// A record across lines with an empty line inside (one passed over), and a
// record refused at its second line, placed around the end of the first
// batch and the line that ends the file: each is taken or refused as it
// would be on its own, and the lines it takes in give nothing of their own.
TEST_P(BothWays, RecordsAcrossLinesAroundTheEndOfABatch) {
  constexpr int32_t kLines = 1100;
  for (const int32_t at : {1016, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1028, kLines - 4}) {
    SCOPED_TRACE("records from line " + std::to_string(at));
    auto kind = [&](int32_t n) { return n >= at && n < at + 5 ? n - at + 1 : 0; };
    std::string content, import, log;
    for (int32_t n = 1; n <= kLines; ++n) {
      const std::string number = std::to_string(n);
      switch (kind(n)) {
        case 1:
          content += "R" + number + ",\"a\n";
          import += "R" + number + ",,a  b\r\n";
          break;
        case 2:
          content += "\n";
          break;
        case 3:
          content += "b\"\n";
          break;
        case 4:
          content += "U" + number + ",\"x\n";
          log += "Unmatched delimiters in line: " + number + " - line follows:\n  U" + number +
                 ",\"x\n  (Line ignored)\n";
          break;
        case 5:
          content += "\"q\" w,1\n";
          log += "Non-blank found where delimiter expected: " + number +
                 " - line follows:\n  \"q\" w,1\n  (Line ignored)\n";
          break;
        default:
          content += "N" + number + ",C\n";
          import += "N" + number + ",,C\r\n";
      }
    }
    const Converted c = convert(content, GetParam());
    ASSERT_TRUE(c.result.ok()) << c.result.reason;
    EXPECT_EQ(c.import, import);
    EXPECT_EQ(c.log, log);
    if (::testing::Test::HasFailure()) break;
  }
}

// The conversion's entry is made at line 1, the pass's at the last line,
// long after the writer has passed on its first MiB.
TEST_P(BothWays, ThePassLogsBeforeTheConversionHoweverLargeTheFile) {
  constexpr int32_t kLines = 120000;
  const std::string content = testing::makeLines(
      kLines,
      [](int32_t n) {
        if (n == 1) return std::string(120, 'x') + ",A";
        if (n == kLines) return std::string("Zed,b\"c");
        return "NAME" + std::to_string(n) + ",X";
      },
      "\n");
  const Converted c = convert(content, GetParam());
  ASSERT_TRUE(c.result.ok()) << c.result.reason;
  ASSERT_GT(c.import.size(), size_t{1} << 20);
  const size_t refused = c.log.find("Unmatched delimiters in line: 120000");
  const size_t cut = c.log.find("Value cut to 100 characters in line: 1, field 1");
  ASSERT_NE(refused, std::string::npos) << c.log;
  ASSERT_NE(cut, std::string::npos) << c.log;
  EXPECT_LT(refused, cut) << c.log;
}

// Every write of a one read that logs a cut value on each of many lines
// failed in turn: the conversion's log goes past what is held in memory to
// its temporary file in several blocks, and a write of any of them that
// fails loses entries, so the run says so as the temporary file's failure.
TEST(OneReadFaults, AWriteOfTheHeldLogFailingPartWayIsReported) {
  tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
  const std::string content = testing::makeLines(
      110000, [](int32_t n) { return std::string(110, 'v') + std::to_string(n) + ",X"; }, "\n");
  testing::FailingIo counting;
  counting.only = "write";
  const Converted clean = convert(content, Way::kOneRead, {}, &counting);
  ASSERT_TRUE(clean.result.ok()) << clean.result.reason;
  ASSERT_GT(clean.log.size(), kHeldLogInMemory + (size_t{1} << 20));
  const long total = counting.calls;

  int heldWrites = 0;
  for (long n = 1; n <= total; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    testing::FailingIo io;
    io.only = "write";
    io.failAt = n;
    const Converted c = convert(content, Way::kOneRead, {}, &io);
    ASSERT_TRUE(io.failed());
    EXPECT_FALSE(c.result.ok()) << "a failed write is never lost";
    // The import file's writes are on its descriptor: the log has what the
    // records before the failed one logged, held in memory or not, then the failure.
    if (io.failedStream == nullptr) {
      const size_t full = c.log.rfind("Output disk became full at record ");
      ASSERT_NE(full, std::string::npos) << "write " << n;
      EXPECT_EQ(c.log.substr(0, full), clean.log.substr(0, full));
      EXPECT_EQ(c.log.find('\n', full), std::string::npos);
      continue;
    }
    // The held log's writes are on a stream of its own.
    if (io.failedStream == c.logStream) continue;
    ++heldWrites;
    EXPECT_EQ(c.result.outcome, Outcome::kLineIndexFailed);
    EXPECT_EQ(c.result.reason, "The log's temporary file cannot be read or written");
    EXPECT_EQ(c.import, clean.import) << "the import file is whole";
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GE(heldWrites, 2) << "the held log is written part-way and at the end";
}

}  // namespace
}  // namespace ac
