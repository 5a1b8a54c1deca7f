// Field names taken from the header of a Windows-1252 file show as its letters.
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

TEST(MatchupWindows1252, FieldNamesShowTheLettersOfTheSet) {
  testing::ShotConsole con;
  ProgramState st(con);
  st.screen.setup();
  st.files.lineIndex.charset = Charset::kWindows1252;
  // The second literal is split after \xDF because a hex escape takes in every hex digit that
  // follows, and the "e" would join it.
  for (const char* name : {"Num\xE9ro_de_t\xE9l\xE9phone",
                           "Stra\xDF"
                           "e \x80"}) {
    InputField f;
    std::snprintf(f.name, sizeof f.name, "%s", name);
    f.number = static_cast<int16_t>(st.setup.inputFieldList.count() + 1);
    st.setup.inputFieldList.append(f);
  }
  con.pushKeys({key::kEsc, key::kEsc});
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  ASSERT_FALSE(con.shots.empty());
  // Each byte is one character in this set: E9 shows as é, DF as ß and 80 as €. The 19-letter name
  // is padded with two blanks to fill the 21 columns.
  EXPECT_EQ(testing::region(con.shots[0], 5, 59, 2, 21),
            (testing::Grid{"Numéro_de_téléphone  ", "Straße €             "}));
}

}  // namespace
}  // namespace ac
