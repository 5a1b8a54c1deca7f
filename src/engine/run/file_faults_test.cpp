// Files that change or fail under the engine: the input file after the scan,
// the spill file, the log; the line limit; and every read and write of a
// conversion made to fail in turn.
#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "engine/convert/convert.h"
#include "engine/convert/pass_convert.h"
#include "engine/core/records.h"
#include "engine/fields/delimited_pass.h"
#include "engine/lines/line_index.h"
#include "engine/lines/scan.h"
#include "engine/run/job.h"
#include "testing/engine_input.h"
#include "testing/failing_io.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::readFile;
using testing::writeFile;

namespace fs = std::filesystem;
using testing::EngineInput;
using testing::FailingIo;

// 500 lines of 10 bytes, "NAME001,X" LF: line n starts at byte (n - 1) * 10.
std::string fixedLines(int count = 500) {
  return testing::makeLines(
      count,
      [](int32_t n) {
        char b[16];
        std::snprintf(b, sizeof b, "NAME%03d,X", n);
        return std::string(b);
      },
      "\n");
}

// Targets 1 and 3 from input fields 1 and 2.
void matchTwoFields(ConversionSetup& setup) {
  buildFreshMatchups(setup.matchupList);
  setup.matchupList.itemAt(1)->inputFieldNumber = 1;
  setup.matchupList.itemAt(3)->inputFieldNumber = 2;
  for (int i = 1; i <= 2; ++i) {
    InputField f;
    std::snprintf(f.name, sizeof f.name, "FIELD_%d", i);
    f.number = static_cast<int16_t>(i);
    setup.inputFieldList.append(f);
  }
  setup.separatorChar = ',';
  setup.surroundChar = '"';
}

// A conversion of the fixture's input into its folder's out.txt, the run's
// own output file, with the log in log.txt.
struct Conversion {
  explicit Conversion(EngineInput& in) : fx(in) {
    files().outputPath = (fx.dir / "out.txt").string();
    files().outputStream = std::fopen(files().outputPath.c_str(), "wb");
    matchTwoFields(fx.st.setup);
  }
  RunFiles& files() { return fx.st.files; }
  Result run(FILE* log) {
    QuietProgress quiet;
    NeverCancelled goOn;
    return convertInput(files(), fx.st.setup, files().outputStream, log, quiet, goOn);
  }
  // The batch program's one read instead, its temporary log file in `workPath`.
  Result runOneRead(FILE* log, const std::string& workPath, bool& passDone) {
    QuietProgress quiet;
    NeverCancelled goOn;
    fx.st.setup.headerRecord = 0;
    const ParseContext context{files().nameTables(), files().runDate};
    FILE* output = std::exchange(files().outputStream, nullptr);
    return passAndConvert(files().lineIndex, context, fx.st.setup, ImportOutput{output, log, *files().io},
                          workPath, quiet, goOn, passDone);
  }
  bool outputLeft() const { return fs::exists(fx.dir / "out.txt"); }
  std::string output() const { return readFile(fx.dir / "out.txt"); }
  EngineInput& fx;
};

struct LogFile {
  explicit LogFile(const fs::path& dir) : path(dir / "log.txt"), f(std::fopen(path.c_str(), "w")) {}
  ~LogFile() {
    if (f) std::fclose(f);
  }
  std::string text() {
    std::fflush(f);
    return readFile(path);
  }
  fs::path path;
  FILE* f;
};

// The file changed between the scan and the conversion: each way is found
// at the first line it touches, and no import file is left.
TEST(InputChanged, StopsTheConversionAtTheLineItTouches) {
  struct Case {
    const char* name;
    std::function<std::string(std::string)> change;
    int32_t line;
  };
  const Case cases[] = {
      {"cut short inside line 101", [](std::string s) { return s.substr(0, 1005); }, 101},
      {"a line end overwritten", [](std::string s) { return s.replace(250 * 10 - 1, 1, "x"); }, 250},
      {"a character put in", [](std::string s) { return s.insert(300 * 10 - 2, "Y"); }, 300},
      {"the last line, which had no line end, grown", [](std::string s) { return s + "MORE"; }, 500},
      {"emptied", [](std::string) { return std::string(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string content = fixedLines();
    // The last line without a line end, so that growing it is a change.
    if (c.line == 500) content.pop_back();
    EngineInput fx(content);
    ASSERT_EQ(fx.scanStatus, 0);
    Conversion conv(fx);
    LogFile log(fx.dir);
    writeFile(fx.inputFile, c.change(content));
    Result r = conv.run(log.f);
    EXPECT_EQ(r.outcome, Outcome::kInputChanged);
    EXPECT_EQ(exitCode(r.outcome), 8);
    EXPECT_EQ(r.reason, "Input file has changed");
    EXPECT_FALSE(conv.outputLeft());
    EXPECT_EQ(conv.files().outputStream, nullptr);
    EXPECT_EQ(log.text(), "Input file changed at line " + std::to_string(c.line));
  }
}

TEST(InputChanged, AnUnchangedFileAndOneRewrittenAlikeConvertWhole) {
  for (bool rewritten : {false, true}) {
    SCOPED_TRACE(rewritten ? "rewritten with the same lines" : "unchanged");
    std::string content = fixedLines();
    content.pop_back();
    EngineInput fx(content);
    Conversion conv(fx);
    if (rewritten) writeFile(fx.inputFile, content);
    EXPECT_TRUE(conv.run(nullptr).ok());
    EXPECT_EQ(conv.output().size(), 500u * 12);  // "NAME001,,X" CR LF
  }
}

TEST(InputChanged, StopsTheDelimitedPass) {
  EngineInput fx(fixedLines());
  LogFile log(fx.dir);
  ASSERT_EQ(::truncate(fx.inputFile.c_str(), 905), 0);
  QuietProgress quiet;
  NeverCancelled goOn;
  uint16_t fields = 0;
  Result r = delimitedPass(fx.st.files.lineIndex, log.f, ',', '"', '*', fields, quiet, goOn);
  EXPECT_EQ(r.outcome, Outcome::kInputChanged);
  EXPECT_EQ(log.text(), "Input file changed at line 91");  // bytes 900-909
}

// The spill file cut short: the first window it can no longer fill stops
// the run with 18.
TEST(SpillFile, CutShortStopsTheConversionWith18) {
  for (off_t size : {off_t{0}, off_t{3000}}) {
    SCOPED_TRACE(size);
    EngineInput fx(fixedLines());
    Conversion conv(fx);
    // Lines 1-200 are in memory; a cut file fails at the first window move.
    ASSERT_EQ(::truncate(fx.st.files.lineIndex.spillPath.c_str(), size), 0);
    Result r = conv.run(nullptr);
    EXPECT_EQ(r.outcome, Outcome::kLineIndexFailed);
    EXPECT_EQ(exitCode(r.outcome), 18);
    EXPECT_FALSE(r.reason.empty());
    EXPECT_FALSE(conv.outputLeft());
  }
}

TEST(SpillFile, AFailedStoreOfASkipMarkStopsThePass) {
  // Comment lines are marked skip and written through to the spill file.
  std::string content = fixedLines();
  content.replace(400 * 10, 1, "*");
  EngineInput fx(content);
  FailingIo io;
  io.only = "pwrite";
  io.failAt = 1;  // the one write: line 401's mark
  fx.st.files.setIo(io);
  const testing::SystemIoAtEnd<RunFiles> atEnd{fx.st.files};
  QuietProgress quiet;
  NeverCancelled goOn;
  uint16_t fields = 0;
  Result r = delimitedPass(fx.st.files.lineIndex, nullptr, ',', '"', '*', fields, quiet, goOn);
  EXPECT_EQ(r.outcome, Outcome::kLineIndexFailed);
  EXPECT_EQ(io.failedFd, fx.st.files.lineIndex.spillFd);
  EXPECT_TRUE(LineIndexStore(fx.st.files.lineIndex, 401).ok()) << "a later write may work; the fault stays";
  EXPECT_EQ(LineIndexFault(fx.st.files.lineIndex, nullptr, 401).outcome, Outcome::kLineIndexFailed);
}

TEST(LineLimit, AFileOverTheLimitIsRefusedAndItsSpillFileGoes) {
  struct Case {
    int32_t limit;
    bool refused;
  };
  for (Case c : {Case{250, true}, Case{300, false}, Case{299, true}}) {
    SCOPED_TRACE(c.limit);
    EngineInput fx(fixedLines(300), EngineInput::kIndexOpen);
    const std::string spill = fx.st.files.lineIndex.spillPath;
    QuietProgress quiet;
    NeverCancelled goOn;
    Result r = scanLines(fx.st.files.lineIndex, quiet, goOn, c.limit);
    if (c.refused) {
      EXPECT_EQ(r.outcome, Outcome::kInputUnusable);
      EXPECT_EQ(r.reason, "File contains more than " + std::to_string(c.limit) + " lines");
      EXPECT_EQ(fx.st.files.lineIndex.lineCount, 0);
      EXPECT_FALSE(fs::exists(spill));
    } else {
      EXPECT_TRUE(r.ok());
      EXPECT_EQ(fx.st.files.lineIndex.lineCount, 300);
    }
  }
}

// Lines 2 and 4 are refused by the splitter, so the log is written during
// the conversion; the last line has no line end.
std::string sweepInput() {
  std::string s;
  for (int n = 1; n <= 450; ++n) {
    if (n == 2 || n == 4) s += "\"unmatched,X\n";
    else if (n == 7) s += "\n";
    else s += "NAME" + std::to_string(n) + ",X  \r\n";
  }
  return s + "LAST,Y";
}

// Every read and write of a conversion made to fail in turn, as a bad sector,
// a file-size limit and a reader gone fail it: the import file is complete
// with kDone, complete with kLogFailed when a log write failed, or absent
// with the code of the file that failed (and the system's reason for the
// output, but for a full disk's own words).
TEST(FaultSweep, EveryCallOfAConversionFailedInTurn) {
  // The run with nothing failing: what to expect, and how many calls.
  std::string expected;
  long total = 0;
  {
    EngineInput fx(sweepInput());
    ASSERT_EQ(fx.scanStatus, 0);
    Conversion conv(fx);
    FailingIo io;
    fx.st.files.setIo(io);
    const testing::SystemIoAtEnd<RunFiles> atEnd{fx.st.files};
    int logFd = -1;
    FILE* log = testing::openCountedStream(io, (fx.dir / "log.txt").string(), logFd);
    ASSERT_TRUE(conv.run(log).ok());
    std::fclose(log);
    expected = conv.output();
    total = io.calls;
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 448);
    // Reads and writes go in blocks: the input's span, the spill file's
    // windows, the records, the log.
    ASSERT_GT(total, 5);
  }
  EngineInput fx(sweepInput());
  ASSERT_EQ(fx.scanStatus, 0);
  for (int error : {EIO, EFBIG, EPIPE})
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE(std::string(std::strerror(error)) + ", call " + std::to_string(n));
      // The same scanned index, with the skip marks as the scan left them.
      Conversion conv(fx);
      FailingIo io;
      io.failAt = n;
      io.error = error;
      fx.st.files.setIo(io);
      const testing::SystemIoAtEnd<RunFiles> atEnd{fx.st.files};
      LineIndex& ix = fx.st.files.lineIndex;
      ix.inputChanged = ix.spillFailed = false;
      int logFd = -1;
      FILE* log = testing::openCountedStream(io, (fx.dir / "log.txt").string(), logFd);
      ASSERT_NE(log, nullptr);
      FILE* input = fx.st.files.lineIndex.input;
      const int spillFd = ix.spillFd;
      Result r = conv.run(log);
      std::fclose(log);
      fx.st.files.setIo(systemFileIo());
      ASSERT_TRUE(io.failed());
      if (r.ok()) {
        EXPECT_EQ(conv.output(), expected);
        EXPECT_EQ(io.failedStream, input) << "only a read that is tried again may fail unseen";
        continue;
      }
      Outcome want = Outcome::kDone;
      if (io.failedStream == input || io.failedFd == ::fileno(input)) want = Outcome::kInputChanged;
      else if (io.failedFd == spillFd) want = Outcome::kLineIndexFailed;
      else if (io.failedFd == logFd || io.failedStream == log) want = Outcome::kLogFailed;
      else want = Outcome::kOutputFailed;
      EXPECT_EQ(r.outcome, want);
      if (want == Outcome::kLogFailed) {
        EXPECT_EQ(exitCode(r.outcome), 13);
        EXPECT_EQ(conv.output(), expected);
      } else {
        EXPECT_FALSE(conv.outputLeft());
      }
      if (want == Outcome::kOutputFailed) {
        EXPECT_EQ(r.reason, std::strerror(error));
      }
      if (::testing::Test::HasFailure()) break;
    }
}

// The same sweep over the batch program's one read, the pass's work done in
// the conversion's: a failure is never reported as a success, the log keeps
// the pass's entries before the conversion's, and a failed pass leaves the
// import file empty, as the start made it.
TEST(FaultSweep, EveryCallOfTheOneReadFailedInTurn) {
  struct Run {
    Result result;
    bool passDone = false;
    std::string output, log;
    FILE* input = nullptr;
    int inputFd = -1, spillFd = -1, logFd = -1, outputFd = -1;
    FILE* logStream = nullptr;
    FILE* outputStream = nullptr;
    int workFilesLeft = 0;  // besides the line index's spill file
  };
  auto oneRead = [](FailingIo& io) {
    EngineInput fx(sweepInput());
    EXPECT_EQ(fx.scanStatus, 0);
    Conversion conv(fx);
    fx.st.files.setIo(io);
    const testing::SystemIoAtEnd<RunFiles> atEnd{fx.st.files};
    Run run;
    run.input = fx.st.files.lineIndex.input;
    run.inputFd = ::fileno(run.input);
    run.spillFd = fx.st.files.lineIndex.spillFd;
    run.outputStream = fx.st.files.outputStream;
    run.outputFd = ::fileno(run.outputStream);
    FILE* log = run.logStream = testing::openCountedStream(io, (fx.dir / "log.txt").string(), run.logFd);
    EXPECT_NE(log, nullptr);
    run.result = conv.runOneRead(log, fx.st.files.workPath, run.passDone);
    std::fclose(log);
    fx.st.files.setIo(systemFileIo());
    run.output = conv.output();
    run.log = readFile(fx.dir / "log.txt");
    for (const auto& entry : std::filesystem::directory_iterator(fx.st.files.workPath))
      if (entry.path().filename().string().starts_with("@TF")) ++run.workFilesLeft;
    return run;
  };
  FailingIo counting;
  const Run clean = oneRead(counting);
  ASSERT_TRUE(clean.result.ok());
  ASSERT_EQ(std::count(clean.output.begin(), clean.output.end(), '\n'), 448);
  ASSERT_NE(clean.log.find("line: 4"), std::string::npos);
  const long total = counting.calls;
  ASSERT_GT(total, 5);

  for (int error : {EIO, EFBIG, EPIPE})
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE(std::string(std::strerror(error)) + ", call " + std::to_string(n));
      FailingIo io;
      io.failAt = n;
      io.error = error;
      const Run r = oneRead(io);
      ASSERT_TRUE(io.failed());
      EXPECT_EQ(r.workFilesLeft, clean.workFilesLeft) << "the held log is no file to leave behind";
      if (r.result.ok()) {
        EXPECT_EQ(r.output, clean.output);
        EXPECT_EQ(r.log, clean.log);
        // The held log's removal is tried again as it closes, and it closes
        // once its text has been read back.
        const bool heldLogsOwn = io.failedOp == "unlink" ||
                                 (io.failedOp == "close" && io.failedStream != r.logStream &&
                                  io.failedStream != r.outputStream && io.failedStream != r.input);
        if (!heldLogsOwn) {
          EXPECT_EQ(io.failedStream, r.input) << "only a read that is tried again may fail unseen: " << io.failedOp;
        }
        continue;
      }
      // Any other call is on the conversion's log held in its temporary file:
      // once the pass is through, a file-size limit there is the log's.
      Outcome want = error == EFBIG && r.passDone ? Outcome::kLogFailed : Outcome::kLineIndexFailed;
      if (io.failedStream == r.input || io.failedFd == r.inputFd) want = Outcome::kInputChanged;
      else if (io.failedFd == r.spillFd) want = Outcome::kLineIndexFailed;
      else if (io.failedFd == r.logFd || io.failedStream == r.logStream) want = Outcome::kLogFailed;
      else if (io.failedFd == r.outputFd || io.failedStream == r.outputStream) want = Outcome::kOutputFailed;
      EXPECT_EQ(r.result.outcome, want);
      if (!r.passDone) {
        EXPECT_EQ(r.output, "") << "a failed pass leaves the import file as the start made it";
      }
      if (want == Outcome::kLogFailed) {
        EXPECT_EQ(r.output, clean.output);
      }
      if (want == Outcome::kOutputFailed) {
        EXPECT_EQ(r.result.reason, std::strerror(error));
      }
      if (::testing::Test::HasFailure()) break;
    }
}

// The first write of the conversion's log to its temporary file (once it is
// more than memory holds) failing, as the screens' run would meet it: a
// file-size limit is the log's (13, the import file whole), a full work
// directory says so (18).
TEST(OneRead, TheHeldLogsFailureIsTheLogsOrTheWorkDirectorys) {
  struct Case {
    int error;
    Outcome outcome;
    const char* reason;  // the work directory's path follows
    bool whole;
  };
  const Case cases[] = {
      {EFBIG, Outcome::kLogFailed, "The log file could not be written whole", true},
      {ENOSPC, Outcome::kLineIndexFailed, "the work directory is full: ", false},
      {EIO, Outcome::kLineIndexFailed, "The log's temporary file cannot be read or written", false},
  };
  // Every value cut: the conversion logs each line, more than memory holds.
  const std::string input = testing::makeLines(
      100000, [](int32_t n) { return std::string(120, 'v') + std::to_string(n) + ",X"; }, "\n");
  std::string clean;
  {
    EngineInput fx(input);
    Conversion conv(fx);
    LogFile log(fx.dir);
    bool passDone = false;
    ASSERT_TRUE(conv.runOneRead(log.f, fx.st.files.workPath, passDone).ok());
    clean = conv.output();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    // The held log is the one stream the run writes by FILE: its first such write.
    long failAt = 0;
    for (long n = 1; failAt == 0; ++n) {
      EngineInput fx(input);
      Conversion conv(fx);
      FailingIo io;
      io.only = "write";
      io.failAt = n;
      io.error = c.error;
      fx.st.files.setIo(io);
      const testing::SystemIoAtEnd<RunFiles> atEnd{fx.st.files};
      LogFile log(fx.dir);
      bool passDone = false;
      const Result r = conv.runOneRead(log.f, fx.st.files.workPath, passDone);
      ASSERT_TRUE(io.failed()) << "no write of the held log failed";
      if (io.failedStream == nullptr || io.failedStream == log.f) continue;
      failAt = n;
      EXPECT_TRUE(passDone);
      EXPECT_EQ(r.outcome, c.outcome);
      const std::string reason =
          c.reason + std::string(c.error == ENOSPC ? fx.st.files.workPath : "");
      EXPECT_EQ(r.reason, reason);
      if (c.whole) {
        EXPECT_EQ(conv.output(), clean);
      }
    }
  }
}

// The conversion's log entries wait in a temporary file of the work folder:
// one that cannot be made ends the run as the line index does, before a
// record is written.
TEST(OneRead, NoTemporaryFileForTheLogIs18) {
  EngineInput fx(sweepInput());
  ASSERT_EQ(fx.scanStatus, 0);
  Conversion conv(fx);
  LogFile log(fx.dir);
  bool passDone = true;
  Result r = conv.runOneRead(log.f, (fx.dir / "no such folder").string(), passDone);
  EXPECT_EQ(r.outcome, Outcome::kLineIndexFailed);
  EXPECT_EQ(exitCode(r.outcome), 18);
  EXPECT_EQ(r.reason, "The log's temporary file cannot be read or written");
  EXPECT_FALSE(passDone);
  EXPECT_EQ(conv.output(), "");
  EXPECT_EQ(log.text(), "");
}

// Every read and write of a scan made to fail in turn: a read is the input's
// failure (8), a write the temporary file's (18, with the system's reason).
TEST(FaultSweep, EveryCallOfAScanFailedInTurn) {
  // One thread: the calls come in the same order every time.
  tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
  constexpr size_t kBlock = 1024;
  long total = 0;
  {
    EngineInput fx(sweepInput(), EngineInput::kIndexOpen);
    FailingIo io;
    fx.st.files.setIo(io);
    const testing::SystemIoAtEnd<RunFiles> atEnd{fx.st.files};
    QuietProgress quiet;
    NeverCancelled goOn;
    ASSERT_TRUE(scanLines(fx.st.files.lineIndex, quiet, goOn, kMaxLineCount, kBlock).ok());
    total = io.calls;
    ASSERT_GT(total, 5);
  }
  for (int error : {EIO, EFBIG, EPIPE})
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE(std::string(std::strerror(error)) + ", call " + std::to_string(n));
      EngineInput fx(sweepInput(), EngineInput::kIndexOpen);
      LineIndex& ix = fx.st.files.lineIndex;
      FailingIo io;
      io.failAt = n;
      io.error = error;
      fx.st.files.setIo(io);
      const testing::SystemIoAtEnd<RunFiles> atEnd{fx.st.files};
      QuietProgress quiet;
      NeverCancelled goOn;
      const int spillFd = ix.spillFd;
      Result r = scanLines(ix, quiet, goOn, kMaxLineCount, kBlock);
      ASSERT_TRUE(io.failed());
      if (io.failedFd == spillFd) {
        EXPECT_EQ(r.outcome, Outcome::kLineIndexFailed);
        EXPECT_NE(r.reason.find(std::strerror(error)), std::string::npos) << r.reason;
      } else {
        EXPECT_TRUE(io.failedFd == ::fileno(ix.input) || io.failedStream == ix.input) << io.failedOp;
        EXPECT_EQ(r.outcome, Outcome::kInputUnusable);
        EXPECT_EQ(r.reason, "I/O error reading input file");
        EXPECT_EQ(ix.lineCount, 0);
      }
      if (::testing::Test::HasFailure()) break;
    }
}

// The input cut or grown while the scan reads it, at each of its reads in
// turn: a file that ends short of the size it had at the start is found
// changed (no made-up last line is counted), one that grows is read as far
// as it goes.
TEST(FaultSweep, TheInputCutOrGrownAtEachReadOfTheScan) {
  tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
  constexpr size_t kBlock = 512;
  const std::string content = fixedLines();  // 5000 bytes
  long total = 0;
  {
    EngineInput fx(content, EngineInput::kIndexOpen);
    FailingIo io;
    io.only = "pread";
    fx.st.files.setIo(io);
    const testing::SystemIoAtEnd<RunFiles> atEnd{fx.st.files};
    QuietProgress quiet;
    NeverCancelled goOn;
    ASSERT_TRUE(scanLines(fx.st.files.lineIndex, quiet, goOn, kMaxLineCount, kBlock).ok());
    total = io.calls;
    ASSERT_GE(total, 10);
  }
  for (bool cut : {true, false}) {
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE(std::string(cut ? "cut" : "grown") + " before read " + std::to_string(n));
      EngineInput fx(content, EngineInput::kIndexOpen);
      LineIndex& ix = fx.st.files.lineIndex;
      LogFile log(fx.dir);
      FailingIo io;
      io.only = "pread";
      io.onCall = [&](long call) {
        if (call != n) return;
        // Inside line 251; or ten more lines.
        if (cut) ASSERT_EQ(::truncate(fx.inputFile.c_str(), 2505), 0);
        else writeFile(fx.inputFile, content + fixedLines(510).substr(5000));
      };
      fx.st.files.setIo(io);
      const testing::SystemIoAtEnd<RunFiles> atEnd{fx.st.files};
      QuietProgress quiet;
      NeverCancelled goOn;
      Result r = scanLines(ix, quiet, goOn, kMaxLineCount, kBlock, log.f);
      if (!cut) {
        EXPECT_TRUE(r.ok()) << r.reason;
        EXPECT_GE(ix.lineCount, 500);
        continue;
      }
      if (r.ok()) {
        // Every byte was read before the cut: the conversion will find it.
        EXPECT_EQ(ix.lineCount, 500);
        continue;
      }
      EXPECT_EQ(r.outcome, Outcome::kInputChanged);
      EXPECT_EQ(exitCode(r.outcome), 8);
      EXPECT_EQ(r.reason, "Input file has changed");
      EXPECT_EQ(ix.lineCount, 0);
      // The last line counted: whole lines only, from line 250 on.
      const std::string text = log.text();
      const std::string prefix = "Input file changed at line ";
      ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
      const long line = std::stol(text.substr(prefix.size()));
      EXPECT_GE(line, 250);
      EXPECT_LT(line, 500);
    }
  }
}

// The run's own scan writes the cut input's log line to the run's log.
TEST(InputChanged, ACutDuringTheScanIsLoggedAsTheRunEnds) {
  EngineInput fx(fixedLines(), EngineInput::kIndexOpen);
  LogFile log(fx.dir);
  fx.st.files.logStream = log.f;
  FailingIo io;
  io.only = "pread";
  // The first read is the reader's look at the file's first bytes.
  io.onCall = [&](long call) {
    if (call > 1) {
      ASSERT_EQ(::truncate(fx.inputFile.c_str(), 2505), 0);
    }
  };
  fx.st.files.setIo(io);
  const testing::SystemIoAtEnd<RunFiles> atEnd{fx.st.files};
  QuietProgress quiet;
  NeverCancelled goOn;
  Result r = scanInput(fx.st.files, quiet, goOn);
  fx.st.files.logStream = nullptr;
  EXPECT_EQ(r.outcome, Outcome::kInputChanged);
  EXPECT_EQ(log.text(), "Input file changed at line 250");
}

}  // namespace
}  // namespace ac
