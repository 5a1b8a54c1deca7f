// A line of 4096 bytes or more on the parameter screen: the layout guess
// passes over it, and it cannot be the header record (the screen says so
// with the error tone and stays on the item).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delimited/delimited_flow.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::kErrorTone;
using testing::operator+;
using testing::times;

class LongHeaderTest : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runDelimitedFile(st()); }
};

TEST_F(LongHeaderTest, ALongLineIsRefusedAsTheHeaderRecord) {
  open("LAST,FIRST\r\n" + std::string(5000, 'n') + "\r\nSmith,John\r\n");
  runDry(times(3, key::kDown) + std::vector<int>{'2', key::kDown, key::kCtrlEnter});
  EXPECT_EQ(status(), "Line 2 is 4096 bytes or more; it cannot be the header record");
  EXPECT_EQ(testing::attrLetter(con().at(9, 27).attr), 'S');  // the header record's item, selected
  ASSERT_FALSE(con().tones().empty());
  EXPECT_EQ(con().tones().back(), kErrorTone);
}

// Three lines of two values by semicolon: a long line among them would
// bring them under the guess's 90%.
TEST_F(LongHeaderTest, TheLayoutGuessPassesOverALongLine) {
  open("a;b\r\n" + std::string(5000, 'n') + "\r\nc;d\r\ne;f\r\n");
  runDry({});
  EXPECT_NE(status().find("separator ';'"), std::string::npos) << status();
}

}  // namespace
}  // namespace ac
