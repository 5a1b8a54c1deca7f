// The column marks where the terminal shows no colours: touching columns
// must still read as separate ones.
#include <gtest/gtest.h>

#include <string>

#include "columnar/mark_columns.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

class MarkColumnsMonoTest : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return markColumns(st(), st().setup.columnList); }
};

TEST_F(MarkColumnsMonoTest, EverySecondColumnTakesTheDarkShadeWithoutColours) {
  const std::string light = "\u2591", dark = "\u2593";
  struct Case {
    bool colours;
    std::string marks;
  };
  const Case cases[] = {
      {true, light + light + light + light + light + light + light + " " + light + light + light},
      {false, light + light + light + dark + dark + dark + dark + " " + light + light + light},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colours ? "colours" : "monochrome");
    open("AAABBBB CCC\r\nDDDEEEE FFF\r\n");
    con().setColours(c.colours);
    st().setup.columnList = {};
    insertColumn({1, 3}, st().setup.columnList);
    insertColumn({4, 7}, st().setup.columnList);
    insertColumn({9, 11}, st().setup.columnList);
    runDry({});
    EXPECT_EQ(testing::rowText(con(), 5), c.marks);
    // The intensities alternate either way, for the terminals that show them.
    EXPECT_NE(con().at(5, 0).attr, con().at(5, 3).attr);
    EXPECT_EQ(con().at(5, 0).attr, con().at(5, 8).attr);
  }
}

}  // namespace
}  // namespace ac
