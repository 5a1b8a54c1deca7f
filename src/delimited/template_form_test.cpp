// A delimited template accepted unchanged on the form leaves the setup as the
// batch job makes it from the same template: the batch program converts as
// the screens do.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "delimited/delimited_flow.h"
#include "engine/core/progress.h"
#include "engine/lines/line_index.h"
#include "engine/run/template_apply.h"
#include "state/program_state.h"
#include "testing/engine_input.h"
#include "testing/fixtures.h"
#include "testing/keys.h"

namespace ac {
namespace {

class DelimitedTemplateForm : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runDelimitedFile(st()); }
};

class QuietProgress final : public Progress {
 public:
  void advance(int32_t, int32_t) override {}
};

TEST_F(DelimitedTemplateForm, AcceptedAsLoadedItIsTheBatchJobsSetup) {
  // The unpaired quote splits only without a surround character; the second
  // line is a comment only with `*`.
  const char file[] = "NAME,CITY\r\n* comment\r\n\"unpaired,x\r\nSmith,Ames\r\n";
  struct Case {
    const char* what;
    uint8_t surround, comment;
  } cases[] = {
      {"both set", '"', '*'},
      {"blank surround", ' ', '*'},
      {"blank comment indicator", '"', ' '},
      {"none", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateEntry e;
    e.kind = 'D';
    e.separatorChar = ',';
    e.surroundChar = c.surround;
    e.commentChar = c.comment;
    e.headerRecord = 1;
    e.fieldCount = 2;

    open(file);
    useTemplate(e);
    runDry({key::kCtrlEnter});  // on the matchup screen

    testing::EngineInput batch(file);
    ASSERT_EQ(batch.scanStatus, 0);
    FILE* log = std::tmpfile();
    QuietProgress quiet;
    NeverCancelled goOn;
    const Result r = prepareTemplateSetup(batch.st.files.lineIndex, batch.st.setup, e, log, quiet, goOn);
    std::fclose(log);
    ASSERT_TRUE(r.ok()) << r.reason;

    const ConversionSetup& screens = st().setup;
    EXPECT_EQ(screens.fileKind, batch.st.setup.fileKind);
    EXPECT_EQ(screens.separatorChar, batch.st.setup.separatorChar);
    EXPECT_EQ(screens.surroundChar, batch.st.setup.surroundChar);
    EXPECT_EQ(screens.commentChar, batch.st.setup.commentChar);
    EXPECT_EQ(screens.headerRecord, batch.st.setup.headerRecord);
    std::vector<int32_t> batchSkipped;
    for (int32_t n = 1; n <= batch.st.files.lineIndex.lineCount; ++n)
      if (LineIndexGet(batch.st.files.lineIndex, n)->skip) batchSkipped.push_back(n);
    EXPECT_EQ(skippedLines(), batchSkipped);
  }
}

}  // namespace
}  // namespace ac
