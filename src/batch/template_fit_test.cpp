// A template that does not fit the file ends the batch run with exit 8 and one
// line, the earlier import file and log as they were; --any-layout converts
// anyway, and a header line that does not split converts with none.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "batch/batch.h"
#include "batch/test_saved_template.h"
#include "engine/store/store.h"
#include "testing/scratch_run.h"
#include "util/text.h"

namespace ac {
namespace {

using testing::readFile;
using testing::saveTemplate;
using testing::writeFile;
using Ran = testing::BatchRan;

Ran runBatch(const testing::ScratchRun& scratch, const std::vector<std::string>& args) {
  return testing::runBatchIn(scratch, args);
}

const std::string kEarlierImport = "an earlier import\r\n";
const std::string kEarlierLog = "an earlier log\r\n";

class BatchFit : public ::testing::Test {
 protected:
  BatchFit() : scratch("batch-fit-" + testing::currentTestName()) { scratch.useExampleTables(); }

  // The run over `file`, the output and the log holding an earlier run's.
  Ran run(const std::string& file, std::vector<std::string> args) {
    writeFile(scratch.dir / "input.csv", file);
    scratch.writeParams();
    writeFile(scratch.dir / "out.txt", kEarlierImport);
    writeFile(scratch.dir / "log.txt", kEarlierLog);
    args.insert(args.begin(), scratch.path("PARAMS.TXT"));
    return runBatch(scratch, args);
  }
  std::string output() const { return readFile(scratch.dir / "out.txt"); }
  std::string log() const { return readFile(scratch.dir / "log.txt"); }

  testing::ScratchRun scratch;
};

const std::vector<std::pair<int, int>> kNameAddressPhone = {
    {target::kLastName, 1}, {target::kAddress1, 2}, {target::kPhone, 3}};

TEST_F(BatchFit, EachMisfitIs8WithItsLineAndTouchesNothing) {
  const std::string dir = scratch.dir.string();
  saveTemplate(dir, "Header", {.names = {"Name", "Address", "Phone"}, .matches = kNameAddressPhone, .savedOn = 3});
  saveTemplate(dir, "Wide", {.names = {"Name", "Address", "Phone", "Fax"},
                             .matches = {{target::kLastName, 1}, {target::kFaxPhone, 4}}, .savedOn = 4});
  saveTemplate(dir, "Tabs", {.separator = '\t', .headerRecord = 0, .names = {"FIELD_1", "FIELD_2", "FIELD_3"},
                             .matches = kNameAddressPhone, .savedOn = 3});
  saveTemplate(dir, "Narrow", {.headerRecord = 0, .names = {"FIELD_1", "FIELD_2"},
                               .matches = {{target::kLastName, 1}}, .savedOn = 2});
  saveTemplate(dir, "Columns", {.kind = 'C', .headerRecord = 0, .names = {"FIELD_1", "FIELD_2"},
                                .matches = {{target::kLastName, 1}, {target::kCity, 2}},
                                .columns = {{1, 10}, {41, 60}}});
  saveTemplate(dir, "Cut", {.kind = 'C', .headerRecord = 0, .names = {"FIELD_1", "FIELD_2", "FIELD_3"},
                            .matches = {{target::kLastName, 1}, {target::kCity, 2}},
                            .columns = {{1, 4}, {5, 9}, {10, 14}}});
  struct Case {
    const char* templateName;
    std::string file;
    std::string line;
  };
  const Case cases[] = {
      {"Header", "Name,E-mail,Phone\r\nSmith,a@b.c,555\r\n",
       "field 2 is 'E-mail' in the file and 'Address' in the template"},
      {"Wide", "Name,Address\r\nSmith,1 Elm\r\n",
       "the file's header has 2 fields; the template's matches reach field 4"},
      {"Tabs", "Smith,1 Elm,555\r\nJones,2 Oak,556\r\n",
       "the file's records have 1 field; the template's matches reach field 3"},
      {"Narrow", "Smith,1 Elm,555\r\nJones,2 Oak,556\r\n",
       "the file's records have 3 fields; the template was saved on at most 2"},
      {"Columns", "Smith,1 Elm,Boston\r\nJones,2 Oak,Salem\r\n",
       "the file's lines end before the template's column 2 at position 41"},
      {"Cut", "Smith,1 Elm,Boston\r\nJo,22 Oak St,Salem\r\n",
       "the file's values run across the template's columns on 2 of the first 2 lines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateName);
    Ran r = run(c.file, {c.templateName});
    EXPECT_EQ(r.code, 8);
    EXPECT_EQ(r.err, "asciiconv-batch: the template does not fit the file: " + c.line + " (exit code 8)\n");
    EXPECT_EQ(output(), kEarlierImport);
    EXPECT_EQ(log(), kEarlierLog);
    EXPECT_FALSE(scratch.spillFileLeft());
    // --any-layout converts by field number and column position.
    Ran any = run(c.file, {"--any-layout", c.templateName});
    EXPECT_EQ(any.code, 0) << any.err;
    EXPECT_NE(output(), kEarlierImport);
    EXPECT_NE(log(), kEarlierLog);
  }
}

// An export that gained a column at its end still fits, and converts as it
// did before the column came.
TEST_F(BatchFit, AnExtraColumnAtTheEndConvertsAsBefore) {
  saveTemplate(scratch.dir.string(), "Header",
               {.names = {"Name", "Address", "Phone"}, .matches = kNameAddressPhone, .savedOn = 3});
  ASSERT_EQ(run("Name,Address,Phone\r\nSmith,1 Elm,555-0142\r\n", {"Header"}).code, 0);
  const std::string before = output();
  Ran r = run("NAME,address,Phone,Notes\r\nSmith,1 Elm,555-0142,a note\r\n", {"Header"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(output(), before);
  EXPECT_NE(before.find("Smith"), std::string::npos);
}

// The name tables are read before the fit is known: their messages wait and
// reach the log only once it is created.
TEST_F(BatchFit, TheNameTablesMessagesWaitForTheLog) {
  saveTemplate(scratch.dir.string(), "Header",
               {.names = {"Name", "Address", "Phone"}, .matches = kNameAddressPhone, .savedOn = 3});
  writeFile(scratch.dir / "SALUT.TBL", "MR\r\nX\r\nDR\r\n");
  Ran misfit = run("Name,E-mail,Phone\r\nSmith,a@b.c,555\r\n", {"Header"});
  EXPECT_EQ(misfit.code, 8);
  EXPECT_EQ(log(), kEarlierLog);
  Ran fits = run("Name,Address,Phone\r\nSmith,1 Elm,555-0142\r\n", {"Header"});
  EXPECT_EQ(fits.code, 0) << fits.err;
  EXPECT_EQ(log(),
            "Name Salutations file (" + upperAscii(scratch.path("SALUT.TBL")) +
                ")\n  contains a single-character alpha value (X) in record 2.  It is ignored.\n");
}

TEST_F(BatchFit, ListTakesNoAnyLayout) {
  Ran r = run("a,b\r\n", {"--list", "--any-layout"});
  EXPECT_EQ(r.code, 4);
  EXPECT_EQ(r.err.rfind("asciiconv-batch: --list takes only PARAMFILE\n", 0), 0u) << r.err;
  EXPECT_EQ(r.out, "");
}

// The lines above the header record are left out of a template's run, as a
// new setup leaves them out on the screens.
TEST_F(BatchFit, TheLinesAboveTheHeaderAreLeftOut) {
  saveTemplate(scratch.dir.string(), "Second",
               {.headerRecord = 2, .names = {"Name", "Addr", "Note"},
                .matches = {{target::kLastName, 1}, {target::kAddress1, 2}}, .savedOn = 3});
  Ran r = run("Report of 2026-01-04\r\nName,Addr,Note\r\nSmith,1 Elm,x\r\n", {"Second"});
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string import = output();
  EXPECT_EQ(import.find("Report"), std::string::npos) << import;
  EXPECT_EQ(std::count(import.begin(), import.end(), '\n'), 1) << import;
}

// A header line that does not split: said on standard error, and the file
// converted with no header record, its lines from the first on as data.
TEST_F(BatchFit, AHeaderLineThatDoesNotSplitConvertsWithNone) {
  saveTemplate(scratch.dir.string(), "Second",
               {.headerRecord = 2, .names = {"A", "B"},
                .matches = {{target::kLastName, 1}, {target::kAddress1, 2}}, .savedOn = 3});
  Ran r = run("A,\"open\r\nx\",B\r\nSmith,1,2\r\n", {"Second"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "asciiconv-batch: the header record 2 does not split: converted with no header record\n");
  // Lines 1 and 2 are one record across lines, as the screens join them.
  const std::string import = output();
  EXPECT_EQ(std::count(import.begin(), import.end(), '\n'), 2) << import;
  EXPECT_EQ(import.rfind("A,", 0), 0u) << import;
  EXPECT_NE(import.find("Smith"), std::string::npos) << import;
}

}  // namespace
}  // namespace ac
