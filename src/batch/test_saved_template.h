// A delimited or columnar template saved straight into the store, and the
// batch program run over a scratch folder as a shell would run it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/records.h"
#include "engine/store/store.h"
#include "testing/scratch_run.h"

namespace ac::testing {

// Builds a small saved template and runs the batch program against it, so a test can state both in
// a few lines. saveTemplate turns a Saved into a setup and a template entry and adds them to the
// store in a folder. runBatchIn then starts the real program through the shell and hands back its
// exit code and both output streams. A test saves its template before the run that names it.
struct Saved {
  char kind = 'D';
  uint8_t separator = ',';
  int32_t headerRecord = 1;
  std::vector<std::string> names;
  std::vector<std::pair<int, int>> matches;  // (target, field)
  uint16_t savedOn = 0;                      // delimited: the pass's largest field count
  std::vector<ColumnDef> columns;
  std::vector<std::pair<int, int16_t>> formats;  // (field, format code), as the format popup sets them
};

// Fields are numbered from 1 in the order of `names`, so a match or format naming field 2 means
// the second name. Every match must name a field that exists, since its item is written through
// directly.
inline void saveTemplate(const std::string& programDir, const char* name, const Saved& t) {
  ConversionSetup setup;
  buildFreshMatchups(setup.matchupList);
  int n = 0;
  for (const std::string& fieldName : t.names) {
    InputField f;
    std::snprintf(f.name, sizeof f.name, "%s", fieldName.c_str());
    f.number = static_cast<int16_t>(++n);
    for (auto [field, code] : t.formats)
      if (field == n) f.formatChosen = f.formatCode = code;
    setup.inputFieldList.append(f);
  }
  for (auto [target, field] : t.matches) {
    setup.matchupList.itemAt(target)->inputFieldNumber = static_cast<int16_t>(field);
    InputField* f = setup.inputFieldList.itemAt(field);
    // The field takes its target's kind, so a field matched to a date target becomes a date
    // without the test saying so.
    f->kind = setup.matchupList.itemAt(target)->kind;
    ++f->matchCount;
  }
  for (const ColumnDef& c : t.columns) setup.columnList.append(c);
  TemplateEntry e;
  std::strncpy(e.name, name, kTemplateNameMax);
  e.kind = t.kind;
  e.headerRecord = t.headerRecord;
  e.inputFieldCount = static_cast<uint16_t>(t.names.size());
  // Three columns store 3 whatever `savedOn` holds; a delimited template stores `savedOn` itself,
  // which may differ from the number of names.
  e.fieldCount = t.kind == 'C' ? static_cast<uint16_t>(t.columns.size()) : t.savedOn;
  e.separatorChar = t.kind == 'C' ? ' ' : t.separator;
  e.surroundChar = t.kind == 'C' ? ' ' : '"';
  e.commentChar = '*';
  TemplateSession ts;
  // A failed assertion returns from this helper only; the calling test runs on.
  ASSERT_TRUE(AddTemplate(ts, setup, programDir, e, 0));
}

inline const std::string kBatchProgram = std::string(ASCIICONV_BINARY_DIR) + "/asciiconv-batch";

struct BatchRan {
  int code;
  std::string out, err;
};

inline BatchRan runBatchIn(const ScratchRun& scratch, const std::vector<std::string>& args) {
  std::string command = kBatchProgram;
  // Single quotes keep an argument with spaces, such as From workbook, in one piece; an argument
  // must not itself contain a single quote.
  for (const std::string& a : args) command += " '" + a + "'";
  const std::string outPath = scratch.path("batch.out"), errPath = scratch.path("batch.err");
  command += " </dev/null >'" + outPath + "' 2>'" + errPath + "'";
  const int status = std::system(command.c_str());
  // The code is -1 when the shell did not exit normally.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(outPath), readFile(errPath)};
}

}  // namespace ac::testing
