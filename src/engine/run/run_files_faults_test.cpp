// The run's start and end under failing calls: the parameter file, the
// input, the output and the log, the name tables, the closes. What the host
// finds matters most: an earlier import file is left as it was whenever the
// run ends before both files are ready, and a cut input is never converted.
#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "engine/lines/scan.h"
#include "engine/run/job.h"
#include "engine/run/parameters.h"
#include "testing/engine_input.h"
#include "testing/failing_io.h"
#include "testing/files.h"

namespace ac {
namespace {

namespace fs = std::filesystem;
using testing::FailingIo;
using testing::readFile;
using testing::writeFile;

const std::string kEarlierImport = "an earlier import\r\n";
const std::string kOldLog = "an old log\n";

// A scratch folder as the host leaves it: the input, the tables (one with a
// record the log tells of), an earlier import file and log, the parameter file.
struct StartFolder {
  StartFolder() {
    std::string templ = (fs::temp_directory_path() / "asciiconv-start-XXXXXX").string();
    dir = ::mkdtemp(templ.data());
    writeFile(dir / "input.csv", "Ann,Reno\r\nBob,Elko\r\n");
    writeFile(dir / "SALUT.TBL", "MR\r\nDR\r\n");
    writeFile(dir / "SEPAR.TBL", "VAN\r\nX\r\nDE LA\r\n");
    writeFile(dir / "SUFF.TBL", "JR\r\n");
    writeFile(dir / "out.txt", kEarlierImport);
    writeFile(dir / "log.txt", kOldLog);
    writeParams(path("log.txt"));
  }
  ~StartFolder() { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  void writeParams(const std::string& log, const std::string& output = "") {
    writeFile(dir / "PARAMS.TXT", path("input.csv") + "\r\n" + dir.string() + "\r\n" +
                                      (output.empty() ? path("out.txt") : output) + "\r\n" + log + "\r\n" +
                                      path("SALUT.TBL") + "\r\n" + path("SEPAR.TBL") + "\r\n" +
                                      path("SUFF.TBL") + "\r\n" + dir.string() + "\r\n");
  }
  // The Separators table's message, under its name as the screens show it.
  std::string tableMessage() const {
    std::string shown = path("SEPAR.TBL");
    for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "Name Separators file (" + shown +
           ")\n  contains a single-character alpha value (X) in record 2.  It is ignored.\n";
  }
  fs::path dir;
};

// The full-screen program's start and its end, no conversion between.
struct StartAndEnd {
  Result started, closed;
};
StartAndEnd startAndEnd(RunFiles& files, const StartFolder& f) {
  StartAndEnd r;
  r.started = readParameterFile(files, f.path("PARAMS.TXT").c_str());
  if (r.started.ok()) r.started = openRunFiles(files);
  r.closed = closeRun(files);
  return r;
}

// Every call of the start and the end failed in turn: the run ends with the
// code of the file that failed, never with a wrong name table or a good
// start after a file could not be made ready; and until both the output and
// the log are ready, the earlier import file stays whole.
TEST(StartFaults, EveryCallOfTheStartFailedInTurn) {
  long total = 0;
  {
    StartFolder f;
    FailingIo counting;
    RunFiles files;
    files.setIo(counting);
    const StartAndEnd r = startAndEnd(files, f);
    ASSERT_TRUE(r.started.ok()) << r.started.reason;
    ASSERT_TRUE(r.closed.ok());
    total = counting.calls;
    ASSERT_EQ(readFile(f.dir / "out.txt"), "");
    ASSERT_EQ(readFile(f.dir / "log.txt"), f.tableMessage());
    files.setIo(systemFileIo());
  }
  const std::set<Outcome> tables = {Outcome::kSeparatorsTable, Outcome::kSuffixesTable,
                                    Outcome::kSalutationsTable};
  std::set<Outcome> seen;
  for (long n = 1; n <= total; ++n) {
    SCOPED_TRACE("call " + std::to_string(n));
    StartFolder f;
    FailingIo io;
    io.failAt = n;
    RunFiles files;
    files.setIo(io);
    const StartAndEnd r = startAndEnd(files, f);
    files.setIo(systemFileIo());
    ASSERT_TRUE(io.failed());
    const Outcome o = r.started.outcome;
    seen.insert(o);
    const std::string out = readFile(f.dir / "out.txt"), log = readFile(f.dir / "log.txt");
    if (o == Outcome::kDone) {
      EXPECT_EQ(out, "");
      // Every table whole: a failed read is no end of the table.
      EXPECT_EQ(files.separators.count(), 2);
      EXPECT_EQ(files.suffixes.count(), 1);
      EXPECT_EQ(files.salutations.count(), 2);
      // A failed write of the table's message, or of the log's last bytes on close.
      if (r.closed.ok() && io.failedStream == nullptr) {
        EXPECT_EQ(log, f.tableMessage());
      }
      if (!r.closed.ok()) {
        EXPECT_EQ(r.closed.outcome, Outcome::kLogFailed);
      }
      continue;
    }
    EXPECT_TRUE(o == Outcome::kBadParameters || o == Outcome::kInputUnusable || o == Outcome::kOutputFailed ||
                o == Outcome::kLogFailed || o == Outcome::kLineIndexFailed || tables.count(o))
        << exitCode(o) << " " << r.started.reason;
    if (o == Outcome::kBadParameters || o == Outcome::kInputUnusable || o == Outcome::kOutputFailed ||
        o == Outcome::kLogFailed) {
      EXPECT_EQ(out, kEarlierImport) << exitCode(o);
    }
    if (o == Outcome::kBadParameters || o == Outcome::kInputUnusable) {
      EXPECT_EQ(log, kOldLog);
    }
    if (::testing::Test::HasFailure()) break;
  }
  // The sweep reaches each file's failure.
  for (Outcome o :
       {Outcome::kBadParameters, Outcome::kInputUnusable, Outcome::kOutputFailed, Outcome::kLogFailed,
        Outcome::kSeparatorsTable, Outcome::kSuffixesTable, Outcome::kSalutationsTable})
    EXPECT_TRUE(seen.count(o)) << exitCode(o);
}

// The output or the log named as a file the run reads: whichever call
// fails, the start is refused and that file is left whole.
TEST(StartFaults, NoFailedCallLetsTheOutputOrLogReachAFileTheRunReads) {
  struct Case {
    const char* what;
    const char* output;
    const char* log;
    const char* reached;
  };
  const Case cases[] = {
      {"output = input", "input.csv", "log.txt", "input.csv"},
      {"output = Separators", "SEPAR.TBL", "log.txt", "SEPAR.TBL"},
      {"log = input", "out.txt", "input.csv", "input.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    long total = 0;
    {
      StartFolder f;
      f.writeParams(f.path(c.log), f.path(c.output));
      FailingIo counting;
      RunFiles files;
      files.setIo(counting);
      const StartAndEnd r = startAndEnd(files, f);
      files.setIo(systemFileIo());
      ASSERT_FALSE(r.started.ok());
      total = counting.calls;
    }
    for (long n = 1; n <= total; ++n) {
      SCOPED_TRACE("call " + std::to_string(n));
      StartFolder f;
      f.writeParams(f.path(c.log), f.path(c.output));
      const std::string before = readFile(f.dir / c.reached);
      FailingIo io;
      io.failAt = n;
      RunFiles files;
      files.setIo(io);
      const StartAndEnd r = startAndEnd(files, f);
      files.setIo(systemFileIo());
      EXPECT_FALSE(r.started.ok());
      EXPECT_EQ(readFile(f.dir / c.reached), before);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A log that cannot be created ends the start with 13 and leaves the earlier
// import file as it was, in both programs' shared step.
TEST(StartFaults, ALogThatCannotBeCreatedLeavesTheEarlierImportFile) {
  struct Case {
    const char* what;
    std::string log;  // relative to the folder
  };
  const Case cases[] = {
      {"in a folder that is not there", "no such folder/log.txt"},
      {"a folder", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartFolder f;
    f.writeParams((f.dir / c.log).string());
    RunFiles files;
    Result r = readParameterFile(files, f.path("PARAMS.TXT").c_str());
    ASSERT_TRUE(r.ok()) << r.reason;
    r = openRunFiles(files);
    EXPECT_EQ(r.outcome, Outcome::kLogFailed);
    EXPECT_EQ(exitCode(r.outcome), 13);
    closeRun(files);
    EXPECT_EQ(readFile(f.dir / "out.txt"), kEarlierImport);
  }
}

// An input one byte shorter than when its scan began is found changed at
// its first line: the last line read is no longer whole.
TEST(InputChangedInTheScan, OneByteCutIsSeen) {
  tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
  const std::string content = "Ann,Reno\nBob,Elko\n";
  testing::EngineInput fx(content, testing::EngineInput::kIndexOpen);
  const fs::path logPath = fx.dir / "scan-log.txt";
  fx.st.files.logStream = std::fopen(logPath.c_str(), "w");
  ASSERT_NE(fx.st.files.logStream, nullptr);
  FailingIo io;
  io.only = "pread";
  // The first read is the reader's look at the file's first bytes.
  io.onCall = [&](long call) {
    if (call == 2) {
      ASSERT_EQ(::truncate(fx.inputFile.c_str(), static_cast<off_t>(content.size() - 1)), 0);
    }
  };
  fx.st.files.setIo(io);
  QuietProgress quiet;
  NeverCancelled goOn;
  const Result r = scanInput(fx.st.files, quiet, goOn);
  fx.st.files.setIo(systemFileIo());
  EXPECT_EQ(r.outcome, Outcome::kInputChanged);
  EXPECT_EQ(exitCode(r.outcome), 8);
  EXPECT_EQ(fx.st.files.lineIndex.lineCount, 0);
  std::fclose(fx.st.files.logStream);
  fx.st.files.logStream = nullptr;
  EXPECT_EQ(readFile(logPath), "Input file changed at line 1");
}

}  // namespace
}  // namespace ac
