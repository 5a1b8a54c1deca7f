// A fresh MatchupList.
#include <gtest/gtest.h>

#include "engine/records.h"
#include "matchup/matchup.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"

namespace ac {
namespace {

TEST(MatchupList, FreshListFollowsTheCatalogue) {
  VirtualConsole con;
  ProgramState st(con);
  buildMatchupList(st);
  // Stops the test on a short list, since the checks below dereference entries up to 43.
  ASSERT_EQ(st.setup.matchupList.count(), kTargetCount);
  int n = 0;
  for (const FieldMatchup& m : st.setup.matchupList) {
    ++n;
    SCOPED_TRACE(n);
    // Target numbers start at 1 and the array at 0, so target 1 is entry 0.
    const TargetDef& t = TargetCatalogue[n - 1];
    EXPECT_STREQ(m.targetName, t.name);
    EXPECT_EQ(m.targetNumber, n);
    EXPECT_EQ(m.inputFieldNumber, 0);
    EXPECT_EQ(m.kind, t.kind);
    EXPECT_EQ(m.part, t.part);
    EXPECT_EQ(m.alwaysAsk, t.alwaysAsk);
  }
  EXPECT_STREQ(st.setup.matchupList.itemAt(4)->targetName, "SALUTATION");
  // Parts cross here: target 4 is part 5 and target 5 is part 4, so a part can't be worked out
  // from the target number.
  EXPECT_EQ(st.setup.matchupList.itemAt(4)->part, 5);
  EXPECT_STREQ(st.setup.matchupList.itemAt(5)->targetName, "NAME SUFFIX");
  EXPECT_EQ(st.setup.matchupList.itemAt(5)->part, 4);
  EXPECT_STREQ(st.setup.matchupList.itemAt(43)->targetName, "COMMENT 15");

  // Building again, as a second visit to the matchup screen does, starts over.
  st.setup.matchupList.itemAt(9)->inputFieldNumber = 2;
  // The rebuild must drop the 2 just set and must not append a second set of targets.
  buildMatchupList(st);
  ASSERT_EQ(st.setup.matchupList.count(), kTargetCount);
  for (const FieldMatchup& m : st.setup.matchupList) EXPECT_EQ(m.inputFieldNumber, 0);
}

}  // namespace
}  // namespace ac
