// A scratch folder set up as the host would: an input file, the three name
// tables, a parameter file naming them; then the whole program run on a
// console, in-process.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "screen/console.h"
#include "testing/files.h"

namespace ac::testing {

namespace fs = std::filesystem;

std::string upperName(std::string s);
// The running test's name, to give scratch folders names of their own.
std::string currentTestName();

class ScratchRun {
 public:
  // `tag` names the folder (unique per test); the folder is removed at the end.
  explicit ScratchRun(const std::string& tag);
  ~ScratchRun();

  std::string path(const std::string& name) const { return (dir / name).string(); }
  // Writes PARAMS.TXT from `lines` (CR LF ends), then `extra`.
  void writeParams(const std::string& extra = "");
  // The bundled name tables in place of the small ones.
  void useExampleTables();
  int run(Console& con);
  int run(Console& con, std::vector<std::string> args);
  bool spillFileLeft() const;

  fs::path dir;
  // The eight parameter lines; by default input.csv, the folder, out.txt,
  // log.txt, SALUT.TBL, SEPAR.TBL, SUFF.TBL, the folder.
  std::vector<std::string> lines;
};

}  // namespace ac::testing
