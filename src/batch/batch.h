// asciiconv-batch: a saved template applied to the file of a parameter file
// and the file converted, as the full-screen program does when the user
// picks the template and accepts every screen unchanged; no terminal needed.
// A template that does not fit the file ends the run untouched, unless the
// user asks for any layout.
#pragma once

#include <cstdio>
#include <string>

namespace ac {

struct BatchOptions {
  std::string paramFile;
  std::string templateName;  // in the terminal's character set
  bool list = false;         // print the store's templates instead
  long preview = -1;         // >= 0: the first N records to standard output, no file written
  bool quiet = false;        // no progress line
  bool anyLayout = false;    // convert with a template that does not fit the file
  std::string sheet;         // a workbook's sheet, by name or number (empty: the first with data)
};

// The exit code: 0, 4, 8, 12, 13, 14, 15, 16, 17, 18, 20, 21. Listings and
// previews go to `out`; progress (when `err` is a terminal) and the reason
// of an error go to `err`.
int runBatch(const BatchOptions& options, FILE* out, FILE* err);

// The program's command line: parses, answers --help and --version, runs.
int batchMain(int argc, char** argv);

}  // namespace ac
