// The scan over plain inputs: progress, cancellation and the reasons a file
// is refused.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/lines/line_index.h"
#include "engine/lines/scan.h"
#include "testing/progress_recorder.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

using testing::EngineInput;
using testing::Recorder;

std::string lines(int32_t n) {
  return testing::makeLines(n, [](int32_t i) { return "A" + std::to_string(i) + ",B"; });
}

// A poll costs the screens a keyboard read, so the count goes out and the
// question is asked every kScanReportLines lines, not at each.
TEST(ScanLines, ReportsEveryThousandLinesWhileTheTotalIsUnknown) {
  static_assert(kScanReportLines == 1000);
  EngineInput fx(lines(2500), EngineInput::kIndexOpen);
  Recorder r;
  Result res = scanLines(fx.st.files.lineIndex, r, r);
  EXPECT_TRUE(res.ok());
  EXPECT_EQ(fx.st.files.lineIndex.lineCount, 2500);
  EXPECT_EQ(r.calls, (std::vector<std::pair<int32_t, int32_t>>{{1000, 0}, {2000, 0}}));
  EXPECT_EQ(r.polls, 3);  // before lines 1, 1001 and 2001
}

TEST(ScanLines, CancelledBetweenLinesCountsNothing) {
  EngineInput fx(lines(5000), EngineInput::kIndexOpen);
  Recorder r(3);
  Result res = scanLines(fx.st.files.lineIndex, r, r);
  EXPECT_EQ(res.outcome, Outcome::kCancelled);
  EXPECT_EQ(exitCode(res.outcome), 16);
  EXPECT_EQ(r.calls.back(), std::make_pair(2000, 0));  // it got that far, and no further
  EXPECT_EQ(fx.st.files.lineIndex.lineCount, 0);
  EXPECT_EQ(fx.st.files.lineIndex.longestLineLength, 0);
}

TEST(ScanLines, RefusedFilesSayWhy) {
  struct Case {
    std::string content;
    const char* reason;
  };
  const Case cases[] = {
      {"", "Input File is Empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EngineInput fx(c.content, EngineInput::kIndexOpen);
    QuietProgress quiet;
    NeverCancelled goOn;
    Result res = scanLines(fx.st.files.lineIndex, quiet, goOn);
    EXPECT_EQ(res.outcome, Outcome::kInputUnusable);
    EXPECT_EQ(res.reason, c.reason);
  }
}

}  // namespace
}  // namespace ac
