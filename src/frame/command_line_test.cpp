// `asciiconv --help` and `--version` as a script or a package check runs
// them: no terminal, the answer on standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "testing/scratch_run.h"

namespace ac {
namespace {

using testing::readFile;

const std::string kProgram = std::string(ASCIICONV_BINARY_DIR) + "/asciiconv";

struct Outcome {
  int code = -1;
  std::string out, err;
};

// `args` and `stdoutTo` are fixed texts of the tests, safe to give the shell.
Outcome runProgram(const std::string& args, const std::string& stdoutTo = "") {
  testing::ScratchRun scratch("command-line-" + testing::currentTestName());
  std::string out = stdoutTo.empty() ? scratch.path("out.txt") : stdoutTo;
  std::string err = scratch.path("err.txt");
  std::string cmd = kProgram + " " + args + " </dev/null >" + out + " 2>" + err;
  int st = std::system(cmd.c_str());
  Outcome o;
  if (WIFEXITED(st)) o.code = WEXITSTATUS(st);
  if (stdoutTo.empty()) o.out = readFile(out);
  o.err = readFile(err);
  return o;
}

TEST(CommandLine, VersionAndHelpAnswerWithoutATerminal) {
  Outcome v = runProgram("--version");
  EXPECT_EQ(v.code, 0);
  EXPECT_TRUE(std::regex_match(v.out, std::regex("asciiconv [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << v.out;
  EXPECT_EQ(v.err, "");

  Outcome h = runProgram("--help");
  EXPECT_EQ(h.code, 0);
  EXPECT_EQ(h.out.rfind("Usage: asciiconv PARAMFILE\n", 0), 0u) << h.out;
  for (const char* word : {"--version", "eight lines", "Exit codes", "asciiconv(1)"})
    EXPECT_NE(h.out.find(word), std::string::npos) << word;
  EXPECT_EQ(h.err, "");
}

// Only the one argument is an option: anything else stays the host's call,
// which needs a terminal.
TEST(CommandLine, OtherArgumentsAreNotOptions) {
  for (const char* args : {"--version extra", "--help --version", "-h", "--HELP", "./--help"}) {
    SCOPED_TRACE(args);
    Outcome o = runProgram(args);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "asciiconv: standard input and output must be a terminal\n");
  }
}

TEST(CommandLine, AFailedWriteIsAnError) {
  Outcome o = runProgram("--help", "/dev/full");
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "asciiconv: cannot write to standard output\n");
}

}  // namespace
}  // namespace ac
