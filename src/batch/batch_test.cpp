// asciiconv-batch as a process, against the full-screen program run in-process
// with the template picked and every screen accepted unchanged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/outcome.h"
#include "engine/run/job.h"
#include "engine/store/store.h"
#include "screen/screen.h"
#include "screen/virtual_console.h"
#include "testing/pty_session.h"
#include "testing/samples.h"
#include "testing/scratch_run.h"

extern char** environ;

namespace ac {
namespace {

using testing::exampleFile;
using testing::readFile;
using testing::writeFile;
using testing::fs::path;

const std::string kBatch = std::string(ASCIICONV_BINARY_DIR) + "/asciiconv-batch";

struct Process {
  pid_t pid = -1;
  path outFile, errFile;
};

// Standard streams changed after the defaults are set up (closed, another file).
using Redirect = std::function<void(posix_spawn_file_actions_t&)>;

// Starts the batch program with standard input from /dev/null and its
// standard output and error into files of `dir` (unless `redirect` changes
// them), with SIGPIPE and SIGXFSZ as a shell leaves them.
Process start(const path& dir, const std::string& tag, std::vector<std::string> args,
              const char* locale = nullptr, const Redirect& redirect = nullptr) {
  Process p;
  p.outFile = dir / (tag + ".stdout");
  p.errFile = dir / (tag + ".stderr");
  args.insert(args.begin(), kBatch);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, p.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, p.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (redirect) redirect(fa);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!locale || std::strncmp(*e, "LC_ALL=", 7) != 0) env.emplace_back(*e);
  if (locale) env.push_back(std::string("LC_ALL=") + locale);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  EXPECT_EQ(posix_spawn(&p.pid, kBatch.c_str(), &fa, &attr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  return p;
}

int wait(const Process& p) {
  int status = 0;
  if (::waitpid(p.pid, &status, 0) != p.pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Ran {
  int code;
  std::string out, err;
};

Ran runBatch(const path& dir, std::vector<std::string> args, const char* locale = nullptr,
             const Redirect& redirect = nullptr) {
  Process p = start(dir, "batch", std::move(args), locale, redirect);
  int code = wait(p);
  return {code, readFile(p.outFile), readFile(p.errFile)};
}

// The delimited sample (header record 1, a comment line, a line whose quotes
// do not pair) or the columnar sample, saved as a template through the screens.
class BatchTest : public ::testing::Test {
 protected:
  BatchTest() : scratch("batch-" + testing::currentTestName()) { scratch.useExampleTables(); }

  std::string params() const { return scratch.path("PARAMS.TXT"); }

  void saveDelimitedTemplate(const std::string& name = "Monthly list", int headerKey = '1') {
    writeFile(scratch.dir / "input.csv",
              exampleFile("mailing_list.csv") + "* a comment line\r\n" + testing::kBadLine + "\r\n");
    scratch.writeParams();
    using namespace key;
    VirtualConsole con;
    con.pushKeys({kEnter, kUp, headerKey, kCtrlEnter});
    for (int k : testing::sampleMatchupKeys()) con.pushKey(k);
    con.pushKey(kCtrlEnter);
    con.pushText(name);
    con.pushKey(kEnter);
    ASSERT_EQ(scratch.run(con), 0) << con.dump();
  }

  void saveColumnarTemplate(const std::string& name = "Fixed width") {
    writeFile(scratch.dir / "input.csv", exampleFile("mailing_list.txt"));
    scratch.writeParams();
    using namespace key;
    VirtualConsole con;
    con.pushKeys({kDown, kEnter, kDown, '1', kCtrlEnter});
    for (int k : testing::sampleMarkingKeys()) con.pushKey(k);
    for (int k : testing::columnarMatchupKeys()) con.pushKey(k);
    con.pushKey(kCtrlEnter);
    con.pushText(name);
    con.pushKey(kEnter);
    ASSERT_EQ(scratch.run(con), 0) << con.dump();
  }

  // The full-screen run over the current input with template `n` of the
  // directory picked and the form, marking and matchup screens accepted.
  struct Outputs {
    int code;
    std::string import, log;
  };
  Outputs fullScreenRun(int n, bool columnar) {
    using namespace key;
    VirtualConsole con;
    con.pushKeys({kUp, kEnter});
    for (int i = 1; i < n; ++i) con.pushKey(kDown);
    con.pushKey(kEnter);
    con.pushKeys({kCtrlEnter, kCtrlEnter});
    if (columnar) con.pushKey(kCtrlEnter);
    int code = scratch.run(con);
    EXPECT_EQ(con.keysLeft(), 0u) << con.dump();
    Outputs o{code, readFile(scratch.dir / "out.txt"), readFile(scratch.dir / "log.txt")};
    testing::fs::remove(scratch.dir / "out.txt");
    testing::fs::remove(scratch.dir / "log.txt");
    return o;
  }

  void expectSameAsFullScreen(const std::string& name, int n, bool columnar) {
    Outputs screens = fullScreenRun(n, columnar);
    ASSERT_EQ(screens.code, 0);
    ASSERT_FALSE(screens.import.empty());
    Ran b = runBatch(scratch.dir, {params(), name});
    EXPECT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(b.err, "");  // not a terminal: no progress line
    EXPECT_EQ(b.out, "");
    EXPECT_EQ(readFile(scratch.dir / "out.txt"), screens.import);
    EXPECT_EQ(readFile(scratch.dir / "log.txt"), screens.log);
    EXPECT_FALSE(scratch.spillFileLeft());
  }

  testing::ScratchRun scratch;
};

TEST_F(BatchTest, DelimitedSampleIsTheFullScreenRunByteForByte) {
  saveDelimitedTemplate();
  expectSameAsFullScreen("Monthly list", 1, false);
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), testing::kSampleImport);
  EXPECT_EQ(readFile(scratch.dir / "log.txt"), testing::kSampleLog);
}

TEST_F(BatchTest, ColumnarSampleIsTheFullScreenRunByteForByte) {
  saveColumnarTemplate();
  expectSameAsFullScreen("Fixed width", 1, true);
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), testing::kColumnarImport);
}

// A generated file of 100,000 lines in the sample's layout, with refused and
// comment lines among them, for each kind of template.
std::string generated(const std::string& sample, int32_t count, bool delimited) {
  std::vector<std::string> rows;
  size_t at = 0;
  while (at < sample.size()) {
    size_t end = sample.find('\n', at);
    rows.push_back(sample.substr(at, end - at + 1));
    at = end == std::string::npos ? sample.size() : end + 1;
  }
  std::string out = rows[0];
  for (int32_t n = 1; n < count; ++n) {
    if (n % 997 == 0) out += "* comment " + std::to_string(n) + "\r\n";
    else if (delimited && n % 1009 == 0) out += "\"Unpaired " + std::to_string(n) + ",x\r\n";
    else out += rows[1 + static_cast<size_t>(n) % (rows.size() - 1)];
  }
  return out;
}

TEST_F(BatchTest, HundredThousandLinesAreTheFullScreenRunByteForByte) {
  saveDelimitedTemplate();
  writeFile(scratch.dir / "input.csv", generated(exampleFile("mailing_list.csv"), 100000, true));
  {
    SCOPED_TRACE("delimited");
    expectSameAsFullScreen("Monthly list", 1, false);
  }
  saveColumnarTemplate();  // "Fixed width" comes before "Monthly list"
  std::string columnar = exampleFile("mailing_list.txt");
  writeFile(scratch.dir / "input.csv", generated(columnar, 100000, false));
  SCOPED_TRACE("columnar");
  expectSameAsFullScreen("fixed WIDTH", 1, true);
}

// Records across lines (an address of two or three lines now and then)
// convert as the screens convert them.
TEST_F(BatchTest, RecordsAcrossLinesAreTheFullScreenRunByteForByte) {
  saveDelimitedTemplate();
  std::string input = generated(exampleFile("mailing_list.csv"), 20000, true);
  size_t records = 0;
  for (size_t at = input.find("\n\"") + 1; at != 0; at = input.find("\n\"", at) + 1) {
    if (++records % 7 != 0) continue;
    // The address, the record's second value, across lines.
    const size_t street = input.find("\",\"", at) + 3;
    const size_t blank = input.find(' ', street);
    if (blank < input.find('"', street)) input.replace(blank, 1, records % 2 ? "\n" : "  \n\n");
  }
  writeFile(scratch.dir / "input.csv", input);
  expectSameAsFullScreen("Monthly list", 1, false);
  const std::string import = readFile(scratch.dir / "out.txt");
  // Each line end a blank; the blank line and the trailing blanks kept.
  EXPECT_NE(import.find(",12 Oak Street,"), std::string::npos);
  EXPECT_NE(import.find(",12    Oak Street,"), std::string::npos);
}

// The batch run does the delimited pass in the conversion's one read; the
// pass run on its own first, as the screens run it, is what it must give.
struct SilentJob : JobProgress {
  std::function<void(const std::string&)> onStep;
  void step(const char* name) override {
    if (onStep) onStep(name);
  }
  void advance(int32_t, int32_t) override {}
  bool cancelled() override { return false; }
};

TEST_F(BatchTest, OneReadIsTheSeparatePassByteForByte) {
  saveDelimitedTemplate();
  const std::string sample = exampleFile("mailing_list.csv");
  const std::string row =
      sample.substr(sample.find('\n') + 1, sample.find('\n', sample.find('\n') + 1) - sample.find('\n'));
  const std::string head = sample.substr(0, sample.find('\n') + 1);
  // Records across lines all over a long file, some of them reaching into
  // the next batch's lines, with refused lines among them.
  std::string across = generated(sample, 30000, true);
  size_t records = 0;
  for (size_t at = across.find("\n\"") + 1; at != 0; at = across.find("\n\"", at) + 1) {
    if (++records % 5 != 0) continue;
    const size_t street = across.find("\",\"", at) + 3;
    const size_t blank = across.find(' ', street);
    if (blank < across.find('"', street)) across.replace(blank, 1, records % 3 ? "\n" : "  \n\n");
  }
  const std::string longName(140, 'X');
  std::string longAccents;  // 110 characters of 220 bytes: the cut differs by character set
  for (int i = 0; i < 110; ++i) longAccents += "\u00E9";
  const struct {
    const char* what;
    std::string input;
  } cases[] = {
      {"the sample", sample + "* a comment line\r\n" + testing::kBadLine + "\r\n"},
      {"records across lines", across},
      {"refused, cut and not understood",
       head + row + "\"Unpaired,x\r\n" + "\"" + longName +
           "\",\"1 Elm\",\"Troy, NY 12180\",\"x\",\"99/99/99\"\r\n" +
           "\"A B\",\"2 Elm\",\"Troy, NY 12180\",\"518-555-0100\",\"13/45/2000\",\"" + longName + "\"\r\n" +
           row},
      {"a UTF-8 file with long values", "\xEF\xBB\xBF" + head + "\"" + longAccents +
                                            "\",\"1 Elm\",\"Troy, NY 12180\",\"x\",\"01/02/99\"\r\n" + row},
      {"a comment record across lines", head + "\"* note\r\nstill the note\",\"x\"\r\n" + row},
      {"an open value that never closes", head + row + "\"Open,\"never\r\nclosed\r\n"},
      {"more values than the header across lines",
       head + "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\r\nh\"\r\n" + row},
      {"a template that does not fit", head + "* only\r\n\"Unpaired,x\r\n* comments\r\n"},
  };
  std::string logs;
  int unfit = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(scratch.dir / "input.csv", c.input);
    Ran one = runBatch(scratch.dir, {params(), "Monthly list"});
    const std::string import = readFile(scratch.dir / "out.txt"), log = readFile(scratch.dir / "log.txt");
    const bool imported = testing::fs::exists(scratch.dir / "out.txt");

    TemplateJob job;
    job.paramFile = params();
    job.templateName = "Monthly list";
    job.separatePass = true;
    SilentJob progress;
    const int twoPasses = exitCode(runTemplateJob(job, progress).outcome);
    EXPECT_EQ(one.code, twoPasses) << one.err;
    EXPECT_EQ(imported, testing::fs::exists(scratch.dir / "out.txt"));
    EXPECT_EQ(import, readFile(scratch.dir / "out.txt"));
    EXPECT_EQ(log, readFile(scratch.dir / "log.txt"));
    EXPECT_FALSE(scratch.spillFileLeft());
    logs += log;
    unfit += one.code == 8;
  }

  // The file cut short once the scan is through: the pass stops there, its
  // entries logged and the import file left as the start made it.
  for (size_t keep : {across.size() / 3, across.size() * 2 / 3}) {
    SCOPED_TRACE("cut to " + std::to_string(keep));
    auto run = [&](bool separatePass) {
      writeFile(scratch.dir / "input.csv", across);
      TemplateJob job;
      job.paramFile = params();
      job.templateName = "Monthly list";
      job.separatePass = separatePass;
      SilentJob progress;
      progress.onStep = [&](const std::string& name) {
        if (name == "checking") testing::fs::resize_file(scratch.dir / "input.csv", keep);
      };
      const Result r = runTemplateJob(job, progress);
      return Outputs{exitCode(r.outcome), readFile(scratch.dir / "out.txt"),
                     readFile(scratch.dir / "log.txt")};
    };
    const Outputs one = run(false), two = run(true);
    EXPECT_EQ(one.code, 8);
    EXPECT_EQ(one.code, two.code);
    EXPECT_EQ(one.import, two.import);
    EXPECT_EQ(one.log, two.log);
    EXPECT_NE(one.log.find("Input file changed at line"), std::string::npos);
    EXPECT_FALSE(scratch.spillFileLeft());
  }
  // The fixtures reach what they are here for.
  // The template's header names follow the field numbers.
  for (const char* entry : {"Unmatched delimiters", "Value cut to 100", "Value not understood",
                            "cut to 100 characters in line: 4, field 1 (NAME)\n",
                            "not understood in line: 4, field 5 (BIRTH DATE)\n  99/99/99\n"})
    EXPECT_NE(logs.find(entry), std::string::npos) << entry;
  EXPECT_EQ(unfit, 1);
}

TEST_F(BatchTest, EightRunsAtOnceShareTheWorkDirectoryAndTheStore) {
  saveDelimitedTemplate();
  const std::string input = generated(exampleFile("mailing_list.csv"), 20000, true);
  writeFile(scratch.dir / "input.csv", input);
  Outputs screens = fullScreenRun(1, false);
  ASSERT_EQ(screens.code, 0);

  std::vector<Process> runs;
  for (int i = 0; i < 8; ++i) {
    std::string n = std::to_string(i);
    std::vector<std::string> lines = scratch.lines;
    lines[2] = scratch.path("out" + n + ".txt");
    lines[3] = scratch.path("log" + n + ".txt");
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    writeFile(scratch.dir / ("PARAMS" + n + ".TXT"), text);
    runs.push_back(start(scratch.dir, "run" + n, {scratch.path("PARAMS" + n + ".TXT"), "Monthly list"}));
  }
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    std::string n = std::to_string(i);
    EXPECT_EQ(wait(runs[static_cast<size_t>(i)]), 0) << readFile(runs[static_cast<size_t>(i)].errFile);
    EXPECT_EQ(readFile(scratch.dir / ("out" + n + ".txt")), screens.import);
    EXPECT_EQ(readFile(scratch.dir / ("log" + n + ".txt")), screens.log);
  }
  EXPECT_FALSE(scratch.spillFileLeft());
}

TEST_F(BatchTest, SigtermMidConversionEndsWith16AndLeavesNoFile) {
  saveDelimitedTemplate();
  writeFile(scratch.dir / "input.csv", generated(exampleFile("mailing_list.csv"), 600000, true));
  const path out = scratch.dir / "out.txt";
  testing::fs::remove(out);
  Process p = start(scratch.dir, "term", {params(), "Monthly list"});
  // The conversion has begun once the first block of records is on disk.
  std::error_code ec;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(testing::fs::exists(out, ec) && testing::fs::file_size(out, ec) > 0) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(testing::fs::file_size(out, ec), 0u) << "the conversion never began";
  ::kill(p.pid, SIGTERM);
  EXPECT_EQ(wait(p), 16) << readFile(p.errFile);
  EXPECT_FALSE(testing::fs::exists(out));
  EXPECT_FALSE(scratch.spillFileLeft());
  EXPECT_EQ(readFile(p.errFile), "");
}

// On a terminal, standard error shows one line redrawn in place, gone at the end.
TEST_F(BatchTest, ProgressLineOnATerminalOnly) {
  saveDelimitedTemplate();
  writeFile(scratch.dir / "input.csv", generated(exampleFile("mailing_list.csv"), 600000, true));
  testing::PtySession s(kBatch, {params(), "Monthly list"});
  ASSERT_TRUE(s.started()) << s.startError();
  EXPECT_TRUE(s.waitForText("lines/s", 60000)) << s.dump();
  EXPECT_TRUE(s.waitForText("% ", 60000)) << s.dump();
  testing::ExitStatus e = s.waitExit(60000);
  EXPECT_TRUE(e.exited && e.code == 0) << testing::describe(e);
  EXPECT_FALSE(s.screenContains("lines/s")) << s.dump();
  EXPECT_EQ(s.rowText(0), "");
}

TEST_F(BatchTest, BadOptionsEndWith4AndTheUsage) {
  saveDelimitedTemplate();
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--frobnicate", params(), "Monthly list"},
      {params()},
      {params(), "Monthly list", "extra"},
      {"--preview", "-1", params(), "Monthly list"},
      {"--preview", "many", params(), "Monthly list"},
      {"--list", params(), "Monthly list"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    Ran b = runBatch(scratch.dir, args);
    EXPECT_EQ(b.code, 4);
    EXPECT_NE(b.err.find("Usage: asciiconv-batch"), std::string::npos) << b.err;
    EXPECT_EQ(b.out, "");
  }
  // A parameter file that is not one is 4 as for the full-screen program.
  writeFile(scratch.dir / "SHORT.TXT", "one line\r\n");
  Ran shortFile = runBatch(scratch.dir, {scratch.path("SHORT.TXT"), "Monthly list"});
  EXPECT_EQ(shortFile.code, 4);
  EXPECT_NE(shortFile.err.find(scratch.path("SHORT.TXT") + ": The parameter file has 1 line; it must have 8"),
            std::string::npos)
      << shortFile.err;
}

TEST_F(BatchTest, HelpAndVersionAnswerOnStandardOutput) {
  Ran help = runBatch(scratch.dir, {"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--preview"), std::string::npos);
  Ran version = runBatch(scratch.dir, {"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("asciiconv-batch ", 0), 0u) << version.out;
}

TEST_F(BatchTest, ListPrintsEachTemplateOnALine) {
  scratch.writeParams();
  Ran none = runBatch(scratch.dir, {"--list", params()});
  EXPECT_EQ(none.code, 0) << none.err;  // no store is an empty one
  EXPECT_EQ(none.out, "");

  saveDelimitedTemplate();
  saveColumnarTemplate();
  testing::fs::remove(scratch.dir / "out.txt");
  testing::fs::remove(scratch.dir / "log.txt");
  Ran b = runBatch(scratch.dir, {"--list", params()});
  EXPECT_EQ(b.code, 0) << b.err;
  EXPECT_EQ(b.out, "Fixed width\tC\t5\t1\t\nMonthly list\tD\t6\t1\t,\n");
  EXPECT_FALSE(testing::fs::exists(scratch.dir / "out.txt"));
  EXPECT_FALSE(testing::fs::exists(scratch.dir / "log.txt"));

  writeFile(scratch.dir / "MLTEMPLS.DAT", "not a store");
  Ran broken = runBatch(scratch.dir, {"--list", params()});
  EXPECT_EQ(broken.code, 21);
  EXPECT_NE(broken.err.find("exit code 21"), std::string::npos);
}

TEST_F(BatchTest, PreviewIsTheImportFileStartAndWritesNoFile) {
  saveDelimitedTemplate();
  Outputs screens = fullScreenRun(1, false);
  writeFile(scratch.dir / "out.txt", "an earlier import\r\n");
  for (int n : {0, 3, 100}) {
    SCOPED_TRACE(n);
    Ran b = runBatch(scratch.dir, {"--preview", std::to_string(n), params(), "Monthly list"});
    EXPECT_EQ(b.code, 0) << b.err;
    std::string want;
    size_t at = 0;
    for (int i = 0; i < n && at < screens.import.size(); ++i) at = screens.import.find('\n', at) + 1;
    EXPECT_EQ(b.out, screens.import.substr(0, at));
    // The refused line is reported on standard error instead of the log.
    if (n == 100) {
      EXPECT_EQ(b.err, screens.log);
    }
  }
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), "an earlier import\r\n");
  EXPECT_FALSE(testing::fs::exists(scratch.dir / "log.txt"));
  EXPECT_FALSE(scratch.spillFileLeft());
}

TEST_F(BatchTest, AnUnknownTemplateIs20AndLeavesTheEarlierImportFile) {
  scratch.writeParams();
  writeFile(scratch.dir / "out.txt", "an earlier import\r\n");
  Ran noStore = runBatch(scratch.dir, {params(), "Monthly list"});
  EXPECT_EQ(noStore.code, 20);

  saveDelimitedTemplate();
  writeFile(scratch.dir / "out.txt", "an earlier import\r\n");
  testing::fs::remove(scratch.dir / "log.txt");
  Ran b = runBatch(scratch.dir, {params(), "Weekly list"});
  EXPECT_EQ(b.code, 20);
  EXPECT_NE(b.err.find("Weekly list"), std::string::npos) << b.err;
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), "an earlier import\r\n");
  EXPECT_FALSE(testing::fs::exists(scratch.dir / "log.txt"));

  // Letters compare without regard to case, as the save dialog compares names.
  EXPECT_EQ(runBatch(scratch.dir, {params(), "MONTHLY LIST"}).code, 0);
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), testing::kSampleImport);
}

// The name is typed in the terminal's character set; the store holds code page 437.
TEST_F(BatchTest, TheNameIsComparedInTheStoresCharacterSet) {
  saveDelimitedTemplate("\x90t\x82 list");  // "Été list"
  EXPECT_EQ(runBatch(scratch.dir, {params(), "\u00C9t\u00E9 LIST"}, "C.UTF-8").code, 0);
  // Only A to Z fold: é is not É.
  Ran b = runBatch(scratch.dir, {params(), "\u00E9t\u00E9 list"}, "C.UTF-8");
  EXPECT_EQ(b.code, 20);
  EXPECT_NE(b.err.find("\u00E9t\u00E9 list"), std::string::npos) << b.err;
  Ran listed = runBatch(scratch.dir, {"--list", params()}, "C.UTF-8");
  EXPECT_EQ(listed.out, "\u00C9t\u00E9 list\tD\t6\t1\t,\n");
}

// Where the screens would stop the user, the batch ends with 8 and says why.
TEST_F(BatchTest, ATemplateThatDoesNotFitTheFileIs8) {
  saveDelimitedTemplate();
  // The template's header, so that it fits and the pass has its say.
  const std::string sample = exampleFile("mailing_list.csv");
  writeFile(scratch.dir / "input.csv", sample.substr(0, sample.find('\n') + 1) + "* only\r\n* comments\r\n");
  Ran none = runBatch(scratch.dir, {params(), "Monthly list"});
  EXPECT_EQ(none.code, 8);
  EXPECT_NE(none.err.find("no line of the input file gives a value"), std::string::npos) << none.err;

  saveDelimitedTemplate("Second line header", '2');
  writeFile(scratch.dir / "input.csv", "NAME,ADDRESS\r\n");
  Ran past = runBatch(scratch.dir, {params(), "Second line header"});
  EXPECT_EQ(past.code, 8);
  EXPECT_NE(past.err.find("the template's header record 2 is past the last line (1)"), std::string::npos)
      << past.err;

  saveColumnarTemplate();
  writeFile(scratch.dir / "input.csv", "");
  EXPECT_EQ(runBatch(scratch.dir, {params(), "Fixed width"}).code, 8);
}

// A template with nothing matched (one saved before the matchup screen
// refused that) would give an empty import file: 8, and no file is touched.
TEST_F(BatchTest, ATemplateThatMatchesNoFieldIs8) {
  saveDelimitedTemplate();
  TemplateSession ts;
  ConversionSetup setup;
  ASSERT_TRUE(loadTemplateByName(ts, setup, scratch.path(""), "Monthly list").ok());
  TemplateEntry entry = *ts.templateDirectory.itemAt(ts.selectedTemplate);
  std::snprintf(entry.name, sizeof entry.name, "Nothing matched");
  for (FieldMatchup& m : setup.matchupList) m.inputFieldNumber = 0;
  ASSERT_TRUE(AddTemplate(ts, setup, scratch.path(""), entry, 0));

  writeFile(scratch.dir / "out.txt", "an earlier import\r\n");
  testing::fs::remove(scratch.dir / "log.txt");
  Ran b = runBatch(scratch.dir, {params(), "Nothing matched"});
  EXPECT_EQ(b.code, 8);
  EXPECT_NE(b.err.find("the template matches no field"), std::string::npos) << b.err;
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), "an earlier import\r\n");
  EXPECT_FALSE(testing::fs::exists(scratch.dir / "log.txt"));
  EXPECT_EQ(runBatch(scratch.dir, {params(), "Monthly list"}).code, 0);
}

// Standard output that cannot take the text: a full disk is said (12, or 1
// for the usage and the version); a reader that has gone had all it wanted
// (0, quietly), as `| head -1` expects. No temporary file is left either way.
TEST_F(BatchTest, AFailedWriteToStandardOutput) {
  saveDelimitedTemplate();
  writeFile(scratch.dir / "input.csv", generated(exampleFile("mailing_list.csv"), 100000, true));
  const std::vector<std::vector<std::string>> runs = {
      {"--preview", "100000000", params(), "Monthly list"},
      {"--preview", "5", params(), "Monthly list"},
      {"--list", params()},
      {"--help"},
      {"--version"},
  };
  testing::fs::remove(scratch.dir / "out.txt");
  for (const auto& args : runs) {
    const bool info = args[0] == "--help" || args[0] == "--version";
    SCOPED_TRACE(args[0] + " " + args[1 % args.size()]);
    {
      SCOPED_TRACE("standard output on a full disk");
      Ran b = runBatch(scratch.dir, args, nullptr, [](posix_spawn_file_actions_t& fa) {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/full", O_WRONLY, 0);
      });
      EXPECT_EQ(b.code, info ? 1 : 12);
      EXPECT_NE(b.err.find("asciiconv-batch: cannot write to standard output"), std::string::npos) << b.err;
      EXPECT_EQ(b.err.find("Output disk"), std::string::npos) << b.err;
      EXPECT_FALSE(scratch.spillFileLeft());
    }
    {
      SCOPED_TRACE("a pipe whose reader has gone");
      int ends[2];
      ASSERT_EQ(::pipe(ends), 0);
      ::close(ends[0]);
      Ran b = runBatch(scratch.dir, args, nullptr, [&](posix_spawn_file_actions_t& fa) {
        posix_spawn_file_actions_adddup2(&fa, ends[1], 1);
      });
      ::close(ends[1]);
      EXPECT_EQ(b.code, 0);
      // Only the lines the splitter refused, which go to standard error.
      EXPECT_EQ(b.err.find("asciiconv-batch"), std::string::npos) << b.err;
      EXPECT_FALSE(scratch.spillFileLeft());
    }
  }
  EXPECT_FALSE(testing::fs::exists(scratch.dir / "out.txt"));
}

// A file-size limit (ulimit -f) fails the write of the file that reaches it,
// as a full disk would: the output 12 and no import file, the temporary file
// 18, with the system's reason; the log 13 with the import file kept.
TEST_F(BatchTest, AFileSizeLimitFailsTheWriteOfThatFile) {
  saveDelimitedTemplate();
  // Most lines refused by the splitter: the log is the largest file.
  const std::string sample = exampleFile("mailing_list.csv");
  const size_t headerEnd = sample.find('\n') + 1;
  const std::string record = sample.substr(headerEnd, sample.find('\n', headerEnd) + 1 - headerEnd);
  std::string refused = sample.substr(0, headerEnd);
  for (int n = 1; n < 20000; ++n)
    refused += n % 10 == 0 ? record : "\"Unpaired line number " + std::to_string(n) + ",x\r\n";
  const std::string records = generated(exampleFile("mailing_list.csv"), 100000, true);
  const path out = scratch.dir / "out.txt", log = scratch.dir / "log.txt";
  struct Case {
    const char* what;
    const std::string& input;
    int code;
  };
  const Case cases[] = {
      {"the output reaches it", records, 12},
      {"the temporary file reaches it", records, 18},
      {"the log reaches it", refused, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(scratch.dir / "input.csv", c.input);
    // Without a limit: how large each file grows (the temporary file holds
    // 16 bytes a line).
    ASSERT_EQ(runBatch(scratch.dir, {params(), "Monthly list"}).code, 0);
    const uintmax_t outSize = testing::fs::file_size(out), logSize = testing::fs::file_size(log);
    const uintmax_t spillSize = 16 * static_cast<uintmax_t>(std::count(c.input.begin(), c.input.end(), '\n'));
    uintmax_t limit = 0;
    if (c.code == 12) limit = (spillSize + outSize) / 2;
    if (c.code == 18) limit = spillSize / 2;
    if (c.code == 13) limit = (std::max(spillSize, outSize) + logSize) / 2;
    ASSERT_GT(limit, (c.code == 12   ? std::max(spillSize, logSize)
                      : c.code == 13 ? std::max(spillSize, outSize)
                                     : 0));
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit limited = before;
    limited.rlim_cur = static_cast<rlim_t>(limit);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    Process p = start(scratch.dir, "limited", {params(), "Monthly list"});
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
    const int code = wait(p);
    const std::string err = readFile(p.errFile);
    EXPECT_EQ(code, c.code) << err;
    // The log's failure is found after the fact, its reason no longer known.
    if (c.code != 13) {
      EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    }
    // The temporary file fails in the scan, before the conversion: the
    // output stays as the start made it, empty.
    EXPECT_EQ(testing::fs::exists(out), c.code != 12);
    if (c.code != 12) {
      EXPECT_EQ(testing::fs::file_size(out), c.code == 13 ? outSize : 0);
    }
    EXPECT_FALSE(scratch.spillFileLeft());
  }
}

// Standard output and error closed at the start: what the program says goes
// nowhere, and never into a file it opened on their numbers.
TEST_F(BatchTest, ClosedStandardStreamsReceiveNoFile) {
  saveDelimitedTemplate();
  scratch.lines[4] = scratch.path("NO-SUCH-SALUTATIONS");
  scratch.writeParams();
  for (bool inputToo : {false, true}) {
    SCOPED_TRACE(inputToo ? "0, 1 and 2 closed" : "1 and 2 closed");
    Ran b = runBatch(scratch.dir, {params(), "Monthly list"}, nullptr, [&](posix_spawn_file_actions_t& fa) {
      if (inputToo) posix_spawn_file_actions_addclose(&fa, 0);
      posix_spawn_file_actions_addclose(&fa, 1);
      posix_spawn_file_actions_addclose(&fa, 2);
    });
    EXPECT_EQ(b.code, 17);
    EXPECT_EQ(readFile(scratch.dir / "out.txt"), "");
    EXPECT_EQ(readFile(scratch.dir / "log.txt"), "");
  }
  // A closed standard output takes the preview as /dev/null would, not as
  // the input file opened on its number.
  scratch.lines[4] = scratch.path("SALUT.TBL");
  scratch.writeParams();
  Ran b = runBatch(scratch.dir, {"--preview", "5", params(), "Monthly list"}, nullptr,
                   [](posix_spawn_file_actions_t& fa) { posix_spawn_file_actions_addclose(&fa, 1); });
  EXPECT_EQ(b.code, 0) << b.err;
}

// The log refused as a file the run reads leaves the earlier import file whole.
TEST_F(BatchTest, ARefusedLogLeavesTheEarlierImportFile) {
  saveDelimitedTemplate();
  writeFile(scratch.dir / "out.txt", "an earlier import\r\n");
  scratch.lines[3] = scratch.path("input.csv");
  scratch.writeParams();
  Ran b = runBatch(scratch.dir, {params(), "Monthly list"});
  EXPECT_EQ(b.code, 13);
  EXPECT_NE(b.err.find("the log file is the input file: " + scratch.path("input.csv")), std::string::npos)
      << b.err;
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), "an earlier import\r\n");
}

TEST_F(BatchTest, PreviewTakesADecimalWholeNumber) {
  saveDelimitedTemplate();
  Outputs screens = fullScreenRun(1, false);
  auto firstRecords = [&](long n) {
    size_t at = 0;
    for (long i = 0; i < n && at < screens.import.size(); ++i) at = screens.import.find('\n', at) + 1;
    return screens.import.substr(0, at);
  };
  struct Good {
    const char* text;
    long records;
  };
  for (Good g : {Good{"010", 10}, Good{"+5", 5}, Good{"00", 0}, Good{"2147483647", 2147483647}}) {
    SCOPED_TRACE(g.text);
    Ran b = runBatch(scratch.dir, {"--preview", g.text, params(), "Monthly list"});
    EXPECT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(b.out, firstRecords(g.records));
  }
  for (const char* bad : {"abc", "1e3", "0x10", "2147483648", "99999999999999999999", "+", "5 ", "", "1.0"}) {
    SCOPED_TRACE(bad);
    Ran b = runBatch(scratch.dir, {"--preview", bad, params(), "Monthly list"});
    EXPECT_EQ(b.code, 4);
    EXPECT_NE(b.err.find(std::string("--preview needs a whole number of records, not '") + bad + "'"),
              std::string::npos)
        << b.err;
    EXPECT_EQ(b.out, "");
  }
}

// A name's control bytes are shown escaped, never sent to the terminal.
TEST_F(BatchTest, ControlBytesInNamesAreShownEscaped) {
  saveDelimitedTemplate("Tab\x01list");
  Ran missing = runBatch(scratch.dir, {params(), "No\x01such\x1b[2J"});
  EXPECT_EQ(missing.code, 20);
  EXPECT_NE(missing.err.find("no template named \"No\\x01such\\x1B[2J\"; asciiconv-batch --list " + params() +
                             " lists the saved templates"),
            std::string::npos)
      << missing.err;
  Ran listed = runBatch(scratch.dir, {"--list", params()});
  EXPECT_EQ(listed.code, 0) << listed.err;
  EXPECT_EQ(listed.out.find('\x01'), std::string::npos) << listed.out;
}

// A long line converts as on the screens: logged, the rest converted; as the
// template's header record it ends the run with 8.
TEST_F(BatchTest, ALongLineIsLoggedAndIsNoHeaderRecord) {
  saveDelimitedTemplate();
  const std::string before =
      exampleFile("mailing_list.csv") + "* a comment line\r\n" + testing::kBadLine + "\r\n";
  const auto longLine = std::to_string(std::count(before.begin(), before.end(), '\n') + 1);
  writeFile(scratch.dir / "input.csv", before + std::string(5000, 'n') + "\r\n");
  Ran b = runBatch(scratch.dir, {params(), "Monthly list"});
  EXPECT_EQ(b.code, 0) << b.err;
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), testing::kSampleImport);
  EXPECT_NE(readFile(scratch.dir / "log.txt")
                .find("Line of 4096 bytes or more in line: " + longLine + " - line follows:\n  " +
                      std::string(200, 'n') + "\n  (Line ignored)\n"),
            std::string::npos);

  saveDelimitedTemplate("Second line header", '2');
  writeFile(scratch.dir / "input.csv", "NAME,ADDRESS\r\n" + std::string(5000, 'n') + "\r\nSmith,1 Elm\r\n");
  Ran refused = runBatch(scratch.dir, {params(), "Second line header"});
  EXPECT_EQ(refused.code, 8);
  EXPECT_NE(refused.err.find("the template's header record 2 is 4096 bytes or more (exit code 8)"),
            std::string::npos)
      << refused.err;
}

}  // namespace
}  // namespace ac
