// F1 on the screens opened from others (browse, the header list, the
// preview) opens their own help topic, through the whole program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen.h"
#include "screen/virtual_console.h"
#include "testing/keys.h"
#include "testing/scratch_run.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

// The first text row of a help page, without its border and centring blanks.
std::string helpHeading(const testing::Grid& shot) {
  const std::string& row = shot[3];
  const std::string border = "\u2551";
  if (row.rfind(border, 0) != 0) return "(no help window)";
  std::string inner = row.substr(border.size(), row.size() - 2 * border.size());
  inner.erase(0, inner.find_first_not_of(' '));
  inner.erase(inner.find_last_not_of(' ') + 1);
  return inner;
}

TEST(HelpFromScreens, F1OpensTheTopicOfTheScreenInFront) {
  struct Case {
    const char* screen;
    std::vector<int> keys;
    const char* heading;
  };
  const Case cases[] = {
      {"browse from the main menu", {key::kF2, key::kF1}, "Browsing the File"},
      {"header list of the delimited parameters",
       {key::kEnter, key::kDown, key::kDown, key::kDown, key::kF3, key::kF1},
       "Header Record"},
      {"preview of the matchup screen",
       {key::kEnter, key::kCtrlEnter, key::kEnter, key::kEnter, key::kF6, key::kF1},
       "Preview and Suggested Matches"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    testing::ScratchRun scratch("help-keys-" + testing::currentTestName());
    scratch.writeParams();
    testing::ShotConsole con;
    for (int k : c.keys) con.pushKey(k);
    // The help's first key read finds the script dry.
    EXPECT_THROW(scratch.run(con), KeyScriptExhausted);
    ASSERT_FALSE(con.shots.empty());
    EXPECT_EQ(helpHeading(con.shots.back()), c.heading);
    EXPECT_EQ(helpHeading(con.shots[con.shots.size() - 2]), "(no help window)");
  }
}

}  // namespace
}  // namespace ac
