// The whole start-up, as the host runs it, with good and bad parameter files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/run.h"
#include "frame/startup.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/scratch_run.h"
#include "testing/screen_grid.h"
#include "util/interrupt.h"

namespace ac {
namespace {

using testing::readFile;
using testing::upperName;
using testing::writeFile;

// Runs the program in-process on a scratch folder of its own, named after the test, with a
// VirtualConsole as keyboard and screen. A test edits `lines` or the files, writes the parameter
// file, pushes the keys the run will need and checks the exit code. Where the reason matters too,
// it calls runProgram() directly, because run() and runWithParams() return only the code.
class StartupTest : public ::testing::Test {
 protected:
  StartupTest() : scratch("startup-" + testing::currentTestName()), dir(scratch.dir), lines(scratch.lines) {}

  std::string p(const std::string& name) const { return scratch.path(name); }
  void writeParams(const std::string& extra = "") { scratch.writeParams(extra); }
  int run(std::vector<std::string> args) { return scratch.run(con, std::move(args)); }
  int runWithParams() { return scratch.run(con); }
  bool spillFileLeft() const { return scratch.spillFileLeft(); }

  // Must stay ahead of dir and lines: members are initialised in the order they are declared, and
  // both refer into scratch.
  testing::ScratchRun scratch;
  const testing::fs::path& dir;
  // The eight parameter lines, counted from 0: input, work directory, output, log, Salutations,
  // Separators, Suffixes, program directory. A change reaches the file only through writeParams().
  std::vector<std::string>& lines;
  VirtualConsole con;
};

TEST_F(StartupTest, ArgumentCount) {
  writeParams();
  EXPECT_EQ(run({"asciiconv"}), 4);
  EXPECT_EQ(run({"asciiconv", p("PARAMS.TXT"), "extra"}), 4);
  EXPECT_EQ(run({"asciiconv", p("NO-SUCH-FILE")}), 4);
  // The reason says what is wrong with the command line.
  std::string param = p("PARAMS.TXT"), extra = "extra", reason;
  // argc counts the program's own name, so this call with argc 1 is reported as 0 arguments given
  // and the next, with argc 3, as 2.
  char* none[] = {const_cast<char*>("asciiconv"), nullptr};
  EXPECT_EQ(runProgram(1, none, con, &reason), 4);
  EXPECT_EQ(reason, "one argument, the parameter file, is needed; 0 given");
  char* two[] = {const_cast<char*>("asciiconv"), param.data(), extra.data(), nullptr};
  EXPECT_EQ(runProgram(3, two, con, &reason), 4);
  EXPECT_EQ(reason, "one argument, the parameter file, is needed; 2 given");
}

// Code 4 means the file was refused for its shape; 16 means the run got as far as the main menu
// and left it by ESC, with no reason given.
TEST_F(StartupTest, ParameterFileShape) {
  struct Case {
    const char* what;
    int lineCount;      // lines kept from the eight
    std::string extra;  // appended after them
    int expected;
    std::string reason;  // PATH stands for the parameter file's path
  };
  // Empty lines after the eighth are accepted, but one holding a single blank counts as a ninth
  // line. A line beginning with Ctrl-Z ends the file: after eight lines it hides NINTH, after
  // seven it leaves the file one line short.
  const Case cases[] = {
      {"seven lines", 7, "", 4, "PATH: The parameter file has 7 lines; it must have 8"},
      {"nine lines", 8, "NINTH\r\n", 4, "The parameter file has more than 8 lines: PATH"},
      {"a ninth line of one blank", 8, " \r\n", 4, "The parameter file has more than 8 lines: PATH"},
      {"blank lines after the eighth", 8, "\r\n\n\r\n", 16, ""},
      {"a tenth line after a blank ninth", 8, "\r\nTENTH", 4, "The parameter file has more than 8 lines: PATH"},
      {"ninth line beginning with Ctrl-Z", 8, "\x1aNINTH\r\n", 16, ""},
      {"Ctrl-Z line ends the file early", 7, "\x1a\r\n", 4, "PATH: The parameter file has 7 lines; it must have 8"},
  };
  std::vector<std::string> all = lines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copied from the full set each time, since the case before may have cut `lines` to seven.
    lines.assign(all.begin(), all.begin() + c.lineCount);
    writeParams(c.extra);
    // The console is shared by the cases, so a key that a refused run never read is drained at the
    // end of the loop; otherwise it would be waiting for the next case.
    con.pushKey(27);  // ESC on the main menu, if the run gets there
    std::string param = p("PARAMS.TXT"), reason, expected = c.reason;
    // The scratch path is known only at run time, so the table writes PATH and the first one found
    // is replaced here.
    if (size_t at = expected.find("PATH"); at != std::string::npos) expected.replace(at, 4, param);
    char* argv[] = {const_cast<char*>("asciiconv"), param.data(), nullptr};
    EXPECT_EQ(runProgram(2, argv, con, &reason), c.expected);
    EXPECT_EQ(reason, expected);
    while (con.keysLeft()) con.readKeyByte();
  }

  std::string missing = p("NOPARAMS.TXT"), reason;
  char* argv[] = {const_cast<char*>("asciiconv"), missing.data(), nullptr};
  EXPECT_EQ(runProgram(2, argv, con, &reason), 4);
  EXPECT_EQ(reason, "the parameter file " + missing + " cannot be opened: No such file or directory");
}

TEST_F(StartupTest, LineLengthLimitIs127) {
  // Pad the program directory with "/." so it still names the same folder.
  std::string dir127 = dir.string();
  while (dir127.size() < 127) dir127 += dir127.size() <= 125 ? "/." : "/";
  // A path of 120 characters grows by "/." to 126, then takes a single "/" to reach 127; one of
  // 121 gets there by pairs alone. A scratch path already longer than 127 fails here, before it
  // can blur the real check.
  ASSERT_EQ(dir127.size(), 127u);
  lines[7] = dir127;
  writeParams();
  con.pushKey(27);
  EXPECT_EQ(runWithParams(), 16);

  // One more slash still names the same folder, so the length of 128 is all that can have the line
  // refused.
  lines[7] = dir127 + "/";
  writeParams();
  std::string param = p("PARAMS.TXT"), reason;
  char* argv[] = {const_cast<char*>("asciiconv"), param.data(), nullptr};
  EXPECT_EQ(runProgram(2, argv, con, &reason), 4);
  EXPECT_EQ(reason, param + ": Line 8 of the parameter file is 128 characters; at most 127");
}

TEST_F(StartupTest, FilesThatCannotBeUsed) {
  struct Case {
    const char* what;
    int line;  // 0-based parameter line to change
    std::string value;
    int expected;
  };
  // Each file has an exit code of its own, so the code alone tells which one failed. No keys are
  // pushed, because none of these runs gets to the main menu.
  const Case cases[] = {
      {"input missing", 0, "NO-SUCH-INPUT", 8},
      {"output cannot be created", 2, "/no-such-dir/out.txt", 12},
      {"log cannot be created", 3, "/no-such-dir/log.txt", 13},
      {"Separators missing", 5, "NO-SUCH-TABLE", 14},
      {"Suffixes missing", 6, "NO-SUCH-TABLE", 15},
      {"Salutations missing", 4, "NO-SUCH-TABLE", 17},
      {"work directory missing", 1, "/no-such-dir", 18},
  };
  std::vector<std::string> good = lines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines = good;
    // A value without a slash is a name in the scratch folder; one with a slash is taken as it
    // stands, here to point into a directory that does not exist.
    lines[c.line] = c.value.find('/') == std::string::npos ? p(c.value) : c.value;
    writeParams();
    EXPECT_EQ(runWithParams(), c.expected);
    EXPECT_FALSE(spillFileLeft());
  }
}

TEST_F(StartupTest, InputIsCheckedBeforeOutputIsTouched) {
  lines[0] = p("NO-SUCH-INPUT");
  writeParams();
  std::string param = p("PARAMS.TXT"), reason;
  char* argv[] = {const_cast<char*>("asciiconv"), param.data(), nullptr};
  EXPECT_EQ(runProgram(2, argv, con, &reason), 8);
  EXPECT_EQ(reason, "the input file " + lines[0] + " cannot be opened: No such file or directory");
  // Opening the output would have created out.txt, so its absence shows that the input was tried
  // first.
  EXPECT_FALSE(testing::fs::exists(dir / "out.txt"));
}

// The output and the log are emptied at the start; a name that reaches a file
// the run reads (or the other of the two) is refused before either is
// created or emptied, whatever the spelling or link that leads there: an
// earlier import file stays whole when it is the log that is refused.
TEST_F(StartupTest, OutputAndLogMustNotBeAFileTheRunNeeds) {
  namespace fs = testing::fs;
  // The contents never matter: the store is only compared byte for byte before and after the run.
  const std::string storeBytes = "not really a store";
  struct Case {
    const char* what;
    int line;           // 2 output, 3 log
    std::string value;  // file name in the folder
    // Makes the link or the old log a case needs; nullptr where the name alone leads to the file.
    std::function<void(const fs::path&)> prepare;
    int expected;
    const char* reason;
  };
  const Case cases[] = {
      {"output = input", 2, "input.csv", nullptr, 12, "the output file is the input file"},
      {"output = input, spelt another way", 2, "./input.csv", nullptr, 12,
       "the output file is the input file"},
      {"output = input through a hard link", 2, "hard.csv",
       [](const fs::path& d) { fs::create_hard_link(d / "input.csv", d / "hard.csv"); }, 12,
       "the output file is the input file"},
      {"output = input through a symbolic link", 2, "soft.csv",
       [](const fs::path& d) { fs::create_symlink(d / "input.csv", d / "soft.csv"); }, 12,
       "the output file is the input file"},
      {"output = Separators", 2, "SEPAR.TBL", nullptr, 12, "the output file is the Separators table"},
      {"output = the template store", 2, "MLTEMPLS.DAT", nullptr, 12,
       "the output file is the template store"},
      {"output = log, neither there yet", 2, "log.txt", nullptr, 13, "the log file is the output file"},
      {"output = log, neither there yet, spelt another way", 2, "./log.txt", nullptr, 13,
       "the log file is the output file"},
      {"output = log, an old log there", 2, "log.txt",
       [](const fs::path& d) { writeFile(d / "log.txt", "old log"); }, 13, "the log file is the output file"},
      {"log = input", 3, "input.csv", nullptr, 13, "the log file is the input file"},
      {"log = Suffixes through a link", 3, "suff-link",
       [](const fs::path& d) { fs::create_symlink(d / "SUFF.TBL", d / "suff-link"); }, 13,
       "the log file is the Suffixes table"},
      {"log = Salutations", 3, "SALUT.TBL", nullptr, 13, "the log file is the Salutations table"},
      {"log = the template store", 3, "MLTEMPLS.DAT", nullptr, 13, "the log file is the template store"},
  };
  const std::vector<std::string> good = lines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Links left by an earlier case must go first, or creating them again would throw. Removing a
    // link leaves its target alone, so input.csv and SUFF.TBL survive this.
    for (const char* f : {"out.txt", "log.txt", "hard.csv", "soft.csv", "suff-link"}) fs::remove(dir / f);
    writeFile(dir / "MLTEMPLS.DAT", storeBytes);
    // Given contents in each case, so that a run which empties the output before it refuses the
    // log is caught by the comparison below.
    writeFile(dir / "out.txt", "an earlier import\r\n");
    if (c.prepare) c.prepare(dir);
    // Taken after prepare(), so it holds the state the run itself finds. log.txt is left out
    // because in most cases it does not exist; logThere covers it.
    std::map<std::string, std::string> before;
    for (const char* f : {"input.csv", "SALUT.TBL", "SEPAR.TBL", "SUFF.TBL", "MLTEMPLS.DAT", "out.txt"})
      before[f] = readFile(dir / f);
    const bool logThere = fs::exists(dir / "log.txt");
    lines = good;
    // Joined as plain text so that a "./" in the value reaches the parameter file, and then the
    // reason, as it was spelt.
    const std::string named = dir.string() + "/" + c.value;
    lines[static_cast<size_t>(c.line)] = named;
    // For the cases where output and log are one file, the log keeps the plain spelling. With
    // "./log.txt" as output the two lines then differ as text though they name the same file.
    if (c.line == 2 && c.value.find("log.txt") != std::string::npos) lines[3] = dir.string() + "/log.txt";
    writeParams();
    std::string param = p("PARAMS.TXT"), reason;
    char* argv[] = {const_cast<char*>("asciiconv"), param.data(), nullptr};
    con.pushKey(27);
    EXPECT_EQ(runProgram(2, argv, con, &reason), c.expected);
    while (con.keysLeft()) con.readKeyByte();
    EXPECT_EQ(reason, std::string(c.reason) + ": " + lines[static_cast<size_t>(c.expected == 12 ? 2 : 3)]);
    for (const auto& [f, bytes] : before) EXPECT_EQ(readFile(dir / f), bytes) << f;
    EXPECT_EQ(fs::exists(dir / "log.txt"), logThere) << "a refused log is not created";
  }
}

// The log, the Separators and the Suffixes all point at the device. Code 16 shows that start-up
// passed and ESC ended the run at the main menu.
TEST_F(StartupTest, DevNullServesAsLogAndAsAnEmptyTable) {
  lines[3] = "/dev/null";
  lines[5] = "/dev/null";
  lines[6] = "/dev/null";
  writeParams();
  con.pushKey(27);
  EXPECT_EQ(runWithParams(), 16);
}

// The input is read twice and by position, so it must be a regular file; the
// tables and the parameter file may also be devices. Nothing may wait on a FIFO.
TEST_F(StartupTest, OnlyAFileServesAsInputAndNoFifoAsATable) {
  namespace fs = testing::fs;
  // With nobody at the other end, a plain open of a FIFO for reading blocks, and so does a read
  // while a writer holds it open without sending more. The cases cover both.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  struct Case {
    const char* what;
    int line;
    std::string value;
    bool writer;  // a writer holds the FIFO open, with a line in it
    int expected;
    // Empty for the tables, where only the exit code tells what was refused.
    const char* reason;
  };
  const Case cases[] = {
      {"input a FIFO without a writer", 0, p("fifo"), false, 8, "the input file is a FIFO"},
      {"input a FIFO with a writer", 0, p("fifo"), true, 8, "the input file is a FIFO"},
      {"input a directory", 0, p("folder"), false, 8, "the input file is a directory"},
      {"input a device", 0, "/dev/null", false, 8, "the input file is a character device"},
      {"Separators a FIFO", 5, p("fifo"), false, 14, ""},
      {"Suffixes a FIFO with a writer", 6, p("fifo"), true, 15, ""},
      {"Salutations a directory", 4, p("folder"), false, 17, ""},
  };
  const std::vector<std::string> good = lines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines = good;
    lines[static_cast<size_t>(c.line)] = c.value;
    writeParams();
    int writerFd = -1;
    if (c.writer) {
      // Opened for reading as well as writing, because a non-blocking open for writing alone fails
      // while the FIFO has no reader.
      writerFd = ::open(p("fifo").c_str(), O_RDWR | O_NONBLOCK);
      ASSERT_GE(writerFd, 0);
      ASSERT_EQ(::write(writerFd, "\"A\"\r\n", 5), 5);
    }
    // Today's fault is a hang: let it end the run instead of the test.
    std::atomic<bool> done{false};
    // Waits up to 300 x 10 ms = 3 seconds for the run to end by itself. After that it frees a
    // blocked run, so that the test fails on its checks and does not hang.
    std::thread unblock([&] {
      for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (done) return;
      // A writer that appears lets a waiting open return, and its close gives the reader end of
      // file. O_NONBLOCK keeps this thread from blocking in turn when nobody is reading.
      int fd = ::open(p("fifo").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      if (writerFd >= 0) ::close(writerFd);
      // Marks the descriptor as closed, so that the end of the loop does not close it a second
      // time.
      writerFd = -1;
    });
    std::string param = p("PARAMS.TXT"), reason;
    char* argv[] = {const_cast<char*>("asciiconv"), param.data(), nullptr};
    con.pushKey(27);
    EXPECT_EQ(runProgram(2, argv, con, &reason), c.expected);
    // Set before the join so that the helper stops at its next look, within about 10 ms. Only
    // after the join may this thread read writerFd again.
    done = true;
    unblock.join();
    while (con.keysLeft()) con.readKeyByte();
    EXPECT_EQ(reason, c.reason);
    if (writerFd >= 0) ::close(writerFd);
  }
  lines = good;
  lines[0] = p("folder");
  writeParams();
  EXPECT_EQ(run({"asciiconv", p("folder")}), 4) << "a directory as the parameter file";
}

TEST_F(StartupTest, AllTablesMissingGives14) {
  // Alone, these lines would give 17, 14 and 15. That 14 wins shows the Separators table is tried
  // before the other two.
  for (int i : {4, 5, 6}) lines[i] = p("MISSING" + std::to_string(i));
  writeParams();
  EXPECT_EQ(runWithParams(), 14);
}

TEST_F(StartupTest, SingleLetterSuffixIsRefusedAndLogged) {
  // The one-letter record stands between two good ones, so the log must name record 2 while the
  // load carries on and the run still reaches the menu.
  writeFile(dir / "SUFF.TBL", "JR\r\nX\r\nIII\r\n");
  writeParams();
  con.pushKey(27);
  EXPECT_EQ(runWithParams(), 16);
  std::string upper = upperName(p("SUFF.TBL"));
  EXPECT_EQ(readFile(dir / "log.txt"),
            "Name Suffixes file (" + upper +
                ")\n  contains a single-character alpha value (X) in record 2.  It is ignored.\n");
}

TEST_F(StartupTest, OverlongTableRecordStopsTheLoad) {
  // Unlike the single letter above, which is only skipped, this record ends start-up with the
  // Suffixes code, 15. No key is needed.
  writeFile(dir / "SUFF.TBL", "JR\r\n" + std::string(4096, 'A') + "\r\n");
  writeParams();
  EXPECT_EQ(runWithParams(), 15);
  std::string upper = upperName(p("SUFF.TBL"));
  EXPECT_EQ(
      readFile(dir / "log.txt"),
      "Name Suffixes file (" + upper + ")\n  contains a record longer than 4096 bytes at record number 2");
}

TEST_F(StartupTest, EmptyTablesLoadAndTheRunGoesOn) {
  // A file of no bytes and one that begins with Ctrl-Z both count as empty tables; the JR after
  // the Ctrl-Z is not read.
  for (const char* content : {"", "\x1a\r\nJR\r\n"}) {
    SCOPED_TRACE(::testing::PrintToString(content));
    writeFile(dir / "SEPAR.TBL", content);
    writeParams();
    con.pushKey(27);
    EXPECT_EQ(runWithParams(), 16);
  }
}

TEST_F(StartupTest, LowerCaseNamesAreShownUpperCased) {
  testing::fs::rename(dir / "input.csv", dir / "mylist.csv");
  lines[0] = p("mylist.csv");
  writeParams();
  std::string shown;
  // Copies row 4 of the screen at the moment the program waits for a key, while the menu is still
  // up, then answers ESC. After runProgram() returns it would be too late, as the user's screen is
  // back by then.
  struct Spy : VirtualConsole {
    std::string* out;
    int readKeyByte() override {
      *out = testing::rowText(*this, 4);
      return 27;
    }
  } spy;
  spy.out = &shown;
  std::string param = p("PARAMS.TXT");
  char* argv[] = {const_cast<char*>("asciiconv"), param.data(), nullptr};
  EXPECT_EQ(runProgram(2, argv, spy), 16);
  std::string upper = upperName(p("mylist.csv"));
  // The label takes 14 columns, which leaves 80 - 14 = 66 for the name; a longer path is cut
  // there.
  EXPECT_EQ(shown, "  File Name : " + upper.substr(0, 66));
}

TEST_F(StartupTest, UpperCasedNamesFindLowerCaseFiles) {
  testing::fs::rename(dir / "input.csv", dir / "mylist.csv");
  // Only the file name is in capitals; the folder keeps its spelling. On a file system that tells
  // case apart, no file has exactly this name.
  lines[0] = dir.string() + "/MYLIST.CSV";
  writeParams();
  con.pushKey(27);
  EXPECT_EQ(runWithParams(), 16);
}

// Ctrl+C while a popup is open: all boxes vanish, the user's screen and cursor
// come back, exit code 16, and the spill file is gone.
TEST_F(StartupTest, BreakRestoresTheUserScreen) {
  struct Breaker : VirtualConsole {
    int reads = 0;
    int readKeyByte() override {
      // F1 opens the help popup; the next wait is interrupted.
      int n = reads++;
      // A function key arrives as two bytes, 0 and then its code, so F1 takes the first two reads
      // and the third is the wait that gets interrupted.
      if (n == 0) return 0;
      if (n == 1) return 59;
      raiseBreakForTest(SIGINT);
      return -1;
    }
  };
  // Fill the "user's" screen with something recognisable first.
  Breaker br;
  // Each row gets a different text, so a row put back in the wrong place shows up as well as one
  // not put back.
  for (int r = 0; r < 25; ++r) br.writeChars(r, 0, "user screen " + std::to_string(r));
  // Away from the corner, where a cursor that was merely reset would be likely to end up.
  br.setCursorPos(7, 9);
  std::vector<std::string> before = testing::textRows(br, 0, 0, 25, 80);
  // 200+ lines so a spill file exists.
  std::string big;
  for (int i = 0; i < 300; ++i) big += "\"x\",\"" + std::to_string(i) + "\"\r\n";
  writeFile(dir / "input.csv", big);
  writeParams();
  std::string param = p("PARAMS.TXT");
  char* argv[] = {const_cast<char*>("asciiconv"), param.data(), nullptr};
  // An interrupt ends with the same code as ESC on the main menu, so the checks on screen, cursor
  // and spill file below carry the proof of a full clean-up.
  EXPECT_EQ(runProgram(2, argv, br), 16);
  EXPECT_EQ(testing::textRows(br, 0, 0, 25, 80), before);
  EXPECT_EQ(br.cursorRow(), 7);
  EXPECT_EQ(br.cursorCol(), 9);
  EXPECT_FALSE(spillFileLeft());
  // The signal is recorded outside this test's own objects; left pending, it could interrupt a
  // later run in the same process.
  clearPendingSignal();
}

}  // namespace
}  // namespace ac
