// F4 on the matchup screen says what it removed, or that there was nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "matchup/matchup.h"
#include "state/program_state.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

using testing::region;
using testing::ShotConsole;

struct Match {
  int target;
  int field;
  std::vector<int> popup;  // the answer to a format popup, if one opens
};

struct Case {
  const char* what;
  std::vector<Match> matches;
  std::vector<int> keys;  // from target 1 with the target column focused; F4 last
  std::string status;
  int menuTones;
};

std::string statusOf(const testing::Grid& text) {
  std::string row = region(text, 2, 19, 1, 60).at(0);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST(RemoveMatchStatus, SaysWhatF4Removed) {
  // Targets: 1 LAST NAME, 2 MIDDLE NAME, 3 FIRST NAME, 4 SALUTATION,
  // 5 NAME SUFFIX, 6 ADDRESS 1. Fields: 1 Full Name, 2 Address.
  const std::vector<Match> fiveNames = {
      {1, 1, {}}, {2, 1, {key::kEnter}}, {3, 1, {}}, {4, 1, {}}, {5, 1, {}}};
  const std::vector<Case> cases = {
      {"a target's match",
       {{3, 1, {}}},
       {key::kDown, key::kDown, key::kF4},
       "Match of FIRST NAME removed",
       0},
      {"a target with none", {}, {key::kDown, key::kDown, key::kF4}, "FIRST NAME has no match", 1},
      {"a field's group", fiveNames, {key::kEnter, key::kF4}, "Matches of Full Name removed: 5 fields", 0},
      {"a field's one match", {{6, 2, {}}}, {key::kEnter, key::kF4}, "Match of Address removed", 0},
      {"a field with none", {{6, 1, {}}}, {key::kEnter, key::kDown, key::kF4}, "Address has no match", 1},
  };
  for (const Case& c : cases) {
    ShotConsole con;
    ProgramState st(con);
    st.screen.setup();
    for (const char* name : {"Full Name", "Address"}) {
      InputField f;
      std::strncpy(f.name, name, kFieldNameMax);
      f.number = static_cast<int16_t>(st.setup.inputFieldList.count() + 1);
      st.setup.inputFieldList.append(f);
    }
    size_t pushed = 0;
    auto press = [&](int k, int times = 1) {
      for (int i = 0; i < times; ++i, ++pushed) con.pushKey(k);
    };
    for (const Match& m : c.matches) {
      press(key::kDown, m.target - 1);
      press(key::kEnter);
      press(key::kDown, m.field - 1);
      press(key::kEnter);
      for (int k : m.popup) press(k);
      press(key::kUp, m.target - 1);
    }
    for (int k : c.keys) press(k);
    const size_t removed = pushed;
    press(key::kEsc, 2);
    EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped) << c.what;

    EXPECT_EQ(statusOf(con.shots.at(removed)), c.status) << c.what;
    int tones = 0;
    for (const VirtualConsole::Tone& t : con.tones()) tones += t == testing::kMenuTone;
    EXPECT_EQ(tones, c.menuTones + 1) << c.what;  // and ESC's prompt
  }
}

}  // namespace
}  // namespace ac
