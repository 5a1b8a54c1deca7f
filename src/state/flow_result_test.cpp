// How the way a run ends becomes the exit code the host reads.
#include "state/flow_result.h"

#include <gtest/gtest.h>

namespace ac {
namespace {

TEST(FlowEndExitCode, ResultsAndFailuresGiveTheHostsCodes) {
  struct Case {
    FlowEnd end;
    int code;
  };
  const Case cases[] = {
      {{FlowResult::kConverted}, 0},
      {{FlowResult::kAccepted}, 0},
      {{FlowResult::kEscaped}, 16},
      {{FlowResult::kViewTooSmall}, 32},
      // A failed step ends the run with its own outcome's code.
      {{FlowResult::kFailed, Outcome::kInputUnusable}, 8},
      {{FlowResult::kFailed, Outcome::kInputChanged}, 8},
      {{FlowResult::kFailed, Outcome::kOutputFailed}, 12},
      {{FlowResult::kFailed, Outcome::kLogFailed}, 13},
      {{FlowResult::kFailed, Outcome::kCancelled}, 16},
      {{FlowResult::kFailed, Outcome::kLineIndexFailed}, 18},
      // Only a failure reads the outcome.
      {{FlowResult::kConverted, Outcome::kOutputFailed}, 0},
      {{FlowResult::kEscaped, Outcome::kLineIndexFailed}, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(exitCode(c.end), c.code) << c.end;
}

}  // namespace
}  // namespace ac
