// Back from the matchup screen, the delimited pass run again keeps a match
// only where its field is still the same field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "delimited/test_flow_with_log.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::operator+;
using testing::rowText;
using testing::times;

class RerunKeepsMatchesTest : public testing::DelimitedFlowWithLog {};

// From target 1 with the target column focused: target `t` to field `f`,
// back on target 1.
std::vector<int> matchKeys(int t, int f) {
  return times(t - 1, key::kDown) + std::vector<int>{key::kEnter} + times(f - 1, key::kDown) +
         std::vector<int>{key::kEnter} + times(t - 1, key::kUp);
}

TEST_F(RerunKeepsMatchesTest, KeepsAMatchWhereItsFieldIsTheSame) {
  // Line 2 names field 2 otherwise and the others as line 1 does, but for
  // blanks and case.
  const std::string file =
      "SALUTATION;LAST;FIRST\r\n"
      " salutation;SURNAME;First\r\n"
      "Mr;Smith;John\r\n";
  // From the form's first item; ends back on it.
  const std::vector<int> header1 = {key::kDown,  key::kDown, key::kDown, key::kF3,
                                    key::kEnter, key::kUp,   key::kUp,   key::kUp};
  const std::vector<int> header2 = {key::kDown,  key::kDown, key::kDown, key::kF3, key::kDown,
                                    key::kEnter, key::kUp,   key::kUp,   key::kUp};
  const std::vector<int> otherSurround = {key::kDown, '\'', key::kUp};
  const std::vector<int> salutationToOne = matchKeys(4, 1);
  const std::vector<int> bothMatches = salutationToOne + matchKeys(1, 2);
  struct Case {
    const char* what;
    std::vector<int> first;    // the form's keys before the first matchup
    std::vector<int> matches;  // made on it
    std::vector<int> second;   // the form's keys before the second
    int salutation;            // SALUTATION's field after it, 0 for none
    int lastName;
    int32_t header;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"another separator renames the fields",
       header1 + std::vector<int>{';'},
       bothMatches,
       {','},
       0,
       0,
       1,
       "2 matches dropped: their fields are gone"},
      {"the same names", header1 + std::vector<int>{';'}, bothMatches, otherSurround, 1, 2, 1, ""},
      {"another header names field 2 otherwise", header1 + std::vector<int>{';'}, bothMatches, header2, 1, 0,
       2, "1 match dropped: its field is gone"},
      {"no header, another field count",
       {},
       salutationToOne,
       {';'},
       0,
       0,
       0,
       "1 match dropped: its field is gone"},
      {"no header, the same field count", {';'}, bothMatches, otherSurround, 1, 2, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(file);
    runDry(c.first + std::vector<int>{key::kCtrlEnter} + c.matches + std::vector<int>{key::kEsc, key::kEsc} +
           c.second + std::vector<int>{key::kCtrlEnter});
    EXPECT_EQ(st().setup.headerRecord, c.header);
    EXPECT_EQ(st().setup.matchupList.itemAt(4)->inputFieldNumber, c.salutation);
    EXPECT_EQ(st().setup.matchupList.itemAt(1)->inputFieldNumber, c.lastName);
    EXPECT_EQ(rowText(con(), 2, 19, 60), c.status);
  }
}

}  // namespace
}  // namespace ac
