// Field names taken from the header of a UTF-8 file show as its characters.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "matchup/matchup.h"
#include "state/program_state.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

TEST(MatchupUtf8, FieldNamesFromAUtf8HeaderShowTheirCharacters) {
  testing::ShotConsole con;
  ProgramState st(con);
  st.screen.setup();
  st.files.lineIndex.charset = Charset::kUtf8;
  // 20 characters in 23 bytes, and a short one.
  for (const char* name : {"Num\xC3\xA9ro_de_t\xC3\xA9l\xC3\xA9phone_", "Soci\xC3\xA9t\xC3\xA9"}) {
    InputField f;
    std::snprintf(f.name, sizeof f.name, "%s", name);
    f.number = static_cast<int16_t>(st.setup.inputFieldList.count() + 1);
    st.setup.inputFieldList.append(f);
  }
  con.pushKeys({key::kEsc, key::kEsc});
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  ASSERT_FALSE(con.shots.empty());
  EXPECT_EQ(testing::region(con.shots[0], 5, 59, 3, 21),
            (testing::Grid{"Numéro_de_téléphone_ ", "Société              ", "                     "}));
}

}  // namespace
}  // namespace ac
