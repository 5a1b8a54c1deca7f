// A line of 4096 bytes or more cannot be the header record: the parameter
// screen says so with the error tone and stays on the item.
#include <gtest/gtest.h>

#include <string>

#include "columnar/columnar_flow.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::kErrorTone;

class LongHeaderTest : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runColumnarFile(st()); }
};

TEST_F(LongHeaderTest, ALongLineIsRefusedAsTheHeaderRecord) {
  open("LAST      FIRST\r\n" + std::string(5000, 'n') + "\r\nSmith     John\r\n");
  runDry({key::kDown, '2', key::kUp, key::kCtrlEnter});
  EXPECT_EQ(status(), "Line 2 is 4096 bytes or more; it cannot be the header record");
  EXPECT_EQ(testing::attrLetter(con().at(6, 27).attr), 'S');  // the header record's item, selected
  ASSERT_FALSE(con().tones().empty());
  EXPECT_EQ(con().tones().back(), kErrorTone);
}

}  // namespace
}  // namespace ac
