// Back from the matchup screen, the delimited form decides whether the pass
// runs again: the comment indicator alone is reason enough, as it decides
// which lines are data.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "delimited/delimited_flow.h"
#include "state/program_state.h"
#include "testing/files.h"
#include "testing/fixtures.h"
#include "delimited/test_flow_with_log.h"
#include "testing/keys.h"

namespace ac {
namespace {

using testing::operator+;
using testing::times;

using DelimitedPassAgain = testing::DelimitedFlowWithLog;

TEST_F(DelimitedPassAgain, OnlyTheCommentIndicatorChangedMarksTheLinesAgain) {
  open("#note,x\r\na,b\r\n");
  // Accepted with `*`; ESC, ESC from the matchup screen back to the form.
  runDry({key::kCtrlEnter, key::kEsc, key::kEsc});
  EXPECT_EQ(st().setup.commentChar, '*');
  EXPECT_EQ(skippedLines(), std::vector<int32_t>{});

  // The comment indicator made `#`, the rest left as it was, accepted again.
  const std::vector<int> keys = std::vector<int>{key::kCtrlEnter, key::kEsc, key::kEsc} +
                                times(2, key::kDown) + std::vector<int>{'#', key::kCtrlEnter};
  open("#note,x\r\na,b\r\n");
  runDry(keys);
  EXPECT_EQ(st().setup.commentChar, '#');
  EXPECT_EQ(skippedLines(), (std::vector<int32_t>{1}));
  EXPECT_EQ(st().setup.inputFieldCount, 2);
  EXPECT_EQ(log(), "");
}

}  // namespace
}  // namespace ac
