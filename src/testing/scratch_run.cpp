/*
 * Builds a folder of small input files under the system's temporary directory and runs the whole
 * program on it inside the test process. The constructor writes the tables and fills `lines`,
 * which a test may change. writeParams() then has to put them on disk before run(con), which
 * passes only that file's path.
 */
#include "testing/scratch_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "frame/run.h"

namespace ac::testing {

std::string upperName(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Call only while a test is running: current_test_info() is null otherwise.
std::string currentTestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

ScratchRun::ScratchRun(const std::string& tag) {
  dir = fs::temp_directory_path() / ("asciiconv-" + std::to_string(::getpid()) + "-" + tag);
  // Files left under the same process id and tag would otherwise mix with this run's.
  fs::remove_all(dir);
  fs::create_directories(dir);
  writeFile(dir / "input.csv", "\"A\",\"B\"\r\n\"1\",\"2\"\r\n");
  writeFile(dir / "SALUT.TBL", "MR\r\nMRS\r\nDR\r\n");
  writeFile(dir / "SEPAR.TBL", "VAN DER\r\nVAN\r\nDE LA\r\n");
  writeFile(dir / "SUFF.TBL", "JR\r\nSR\r\nIII\r\n");
  lines = {path("input.csv"), dir.string(),      path("out.txt"),  path("log.txt"),
           path("SALUT.TBL"), path("SEPAR.TBL"), path("SUFF.TBL"), dir.string()};
}

ScratchRun::~ScratchRun() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

void ScratchRun::writeParams(const std::string& extra) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  writeFile(dir / "PARAMS.TXT", text + extra);
}

void ScratchRun::useExampleTables() {
  writeFile(dir / "SALUT.TBL", exampleFile("SALUTAT.TBL"));
  writeFile(dir / "SEPAR.TBL", exampleFile("SEPARAT.TBL"));
  writeFile(dir / "SUFF.TBL", exampleFile("SUFFIXES.TBL"));
}

int ScratchRun::run(Console& con) { return run(con, {"asciiconv", path("PARAMS.TXT")}); }

int ScratchRun::run(Console& con, std::vector<std::string> args) {
  // The pointers refer to the strings in `args`, a by-value copy that outlives the call; the count
  // leaves out the closing null.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return runProgram(static_cast<int>(args.size()), argv.data(), con);
}

bool ScratchRun::spillFileLeft() const {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("@TF", 0) == 0) return true;
  return false;
}

}  // namespace ac::testing
