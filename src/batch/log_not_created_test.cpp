// A log that cannot be created, in both programs: the run ends with 13 and
// the host finds the earlier import file as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/outcome.h"
#include "engine/run/job.h"
#include "engine/store/store.h"
#include "batch/test_monthly_template.h"
#include "screen/virtual_console.h"
#include "testing/scratch_run.h"

namespace ac {
namespace {

using testing::QuietJob;
using testing::readFile;
using testing::saveMonthlyTemplate;
using testing::writeFile;

// Runs the same two-line conversion once through runTemplateJob and once through a scripted
// console, each in its own scratch directory, then holds both to one set of checks on exit code,
// import file bytes and spill file.
TEST(LogNotCreated, BothProgramsLeaveTheEarlierImportFile) {
  const std::string earlier = "an earlier import\r\n";
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "the batch program" : "the full-screen program");
    testing::ScratchRun scratch(std::string("log-not-created-") + (batch ? "batch" : "screens"));
    writeFile(scratch.dir / "input.csv", "Ann,Reno\r\nBob,Elko\r\n");
    writeFile(scratch.dir / "out.txt", earlier);
    // The folder in this path is not created here, so opening the log fails; the line must be
    // changed before writeParams writes the parameter file.
    scratch.lines[3] = scratch.path("no such folder/log.txt");
    scratch.writeParams();
    int code = -1;
    if (batch) {
      saveMonthlyTemplate(scratch.dir.string());
      TemplateJob job;
      job.paramFile = scratch.path("PARAMS.TXT");
      job.templateName = "Monthly";
      QuietJob progress;
      code = exitCode(runTemplateJob(job, progress).outcome);
    } else {
      // No keys are queued and no template is saved, so 13 has to come without any screen being
      // answered.
      VirtualConsole con;
      code = scratch.run(con);
    }
    EXPECT_EQ(code, 13);
    EXPECT_EQ(readFile(scratch.dir / "out.txt"), earlier);
    EXPECT_FALSE(scratch.spillFileLeft());
  }
}

}  // namespace
}  // namespace ac
