// Back from the matchup screen to the marking and forward again: a name
// column that stays keeps the name format chosen for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "columnar/columnar_flow.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::operator+;
using testing::rowText;
using testing::times;

class KeptFormatFlowTest : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runColumnarFile(st()); }
};

// NAME 1-18, ADDRESS 19-26 as F8 proposes them.
const char kNamesAndNotes[] =
    "NAME              ADDRESS\r\n"
    "Mr. John A. Smith 12 Elm\r\n"
    "Dr Alan Brooks    7 Oak St\r\n";

TEST_F(KeptFormatFlowTest, ANameColumnKeepsItsFormatWhenTheLastColumnChanges) {
  // Header record 1, F8's columns, F7's matches (First Middle Last for NAME),
  // then back to the marking with the cursor on ADDRESS.
  const std::vector<int> form = {key::kDown, '1', key::kCtrlEnter};
  const std::vector<int> matched = {key::kF8, key::kCtrlEnter, key::kF7, key::kEnter};
  const std::vector<int> back = {key::kEsc, key::kEsc, key::kHome};
  const std::vector<int> toMarking = form + matched + back + times(18, key::kRight);
  struct Case {
    const char* name;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"removed", {key::kF4}},
      {"made one position wide", {key::kF2, key::kEnter, key::kF3}},
  };
  for (const Case& c : cases) {
    open(kNamesAndNotes);
    runDry(toMarking + c.keys + std::vector<int>{key::kCtrlEnter});
    const InputField* name = st().setup.inputFieldList.itemAt(1);
    ASSERT_NE(name, nullptr) << c.name;
    EXPECT_EQ(name->matchCount, 5) << c.name;
    EXPECT_EQ(name->kind, FieldKind::kName) << c.name;
    EXPECT_EQ(name->formatChosen, 1) << c.name;
    EXPECT_EQ(name->formatCode, 1) << c.name;
    EXPECT_EQ(st().setup.matchupList.itemAt(target::kSalutation)->inputFieldNumber, 1) << c.name;
    EXPECT_EQ(rowText(con(), 2, 19, 60), "1 match dropped: its field is gone") << c.name;
  }
}

}  // namespace
}  // namespace ac
