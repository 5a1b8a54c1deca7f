// The INVALID MATCHUP box: the field's name cut to fit, and the key that
// closes it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/charset.h"
#include "help/help_text.h"
#include "matchup/matchup.h"
#include "state/program_state.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

using testing::Grid;
using testing::region;
using testing::ShotConsole;

struct BoxRun {
  std::vector<Grid> shots;
  size_t box = 0;  // the shot with the box up
};

// Field 1 named `name` fed to CITY, then offered to LAST NAME; `close` is
// the key pressed on the box, then ESC until the screen is left.
BoxRun offerToLastName(const std::string& name, Charset charset, int close) {
  // The walk starts on the first target. Eight Downs reach the ninth, CITY, and two ENTERs match
  // field 1 to it; eight Ups go back to LAST NAME, where the second ENTER is refused.
  ShotConsole con;
  ProgramState st(con);
  st.screen.setup();
  // The box counts and draws the field's name by this charset.
  st.files.lineIndex.charset = charset;
  InputField f;
  std::strncpy(f.name, name.c_str(), sizeof f.name - 1);
  f.number = 1;
  st.setup.inputFieldList.append(f);
  std::vector<int> keys;
  for (int i = 0; i < 8; ++i) keys.push_back(key::kDown);
  keys.insert(keys.end(), {key::kEnter, key::kEnter});
  for (int i = 0; i < 8; ++i) keys.push_back(key::kUp);
  keys.insert(keys.end(), {key::kEnter, key::kEnter});
  BoxRun run;
  // Shots and keys run in step, so the 20 keys before `close` put the box in shot 20.
  run.box = keys.size();
  // Two ESCs leave the screen, one to ask and one to confirm. F1 opens help, which takes the
  // third; after other keys that one stays unread.
  keys.insert(keys.end(), {close, key::kEsc, key::kEsc, key::kEsc});
  for (int k : keys) con.pushKey(k);
  EXPECT_EQ(matchupScreen(st), FlowResult::kEscaped);
  run.shots = con.shots;
  return run;
}

TEST(InvalidMatchupBox, TheFieldNameGivesWayToTheScreenWidth) {
  // These words take 71 characters. A row of 80 less borders and margins has room for 76, so 5 are
  // left for the name: "ABCDE".
  const std::string fed = " is matched to the city/state/ZIP fields: a field feeds one group only.";
  struct Case {
    const char* what;
    std::string name;
    Charset charset;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"fits", "Town", Charset::kPc, "Town"},
      {"cut", "ABCDEFGHIJKLMNOPQRST", Charset::kPc, "ABCDE"},
      {"counted in characters", "\xC3\x89\xC3\x89\xC3\x89\xC3\x89", Charset::kUtf8,
       "\xC3\x89\xC3\x89\xC3\x89\xC3\x89"},
      {"cut between characters",
       "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89", Charset::kUtf8,
       "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BoxRun run = offerToLastName(c.name, c.charset, 'x');
    const std::string row = c.shown + fed;
    const int chars = static_cast<int>(charCount(row, Charset::kUtf8));
    // The name's row is the longest in these cases, at least 75 characters against 69 in the key
    // hints, so it sets the box width.
    const int width = chars + 4;
    const int left = (80 - width) / 2;
    // Six rows centred on 25 start at row 9, and the name stands two below.
    EXPECT_EQ(region(run.shots.at(run.box), 11, left, 1, width), (Grid{"│ " + row + " │"}));
  }
}

TEST(InvalidMatchupBox, F1ClosesItOnTheHelpForMatchupErrors) {
  std::string topicLine = helpCatalogue().firstPage(HelpTopic::kMatchupErrors)->blocks[0];
  while (!topicLine.empty() && topicLine.front() == '\n') topicLine.erase(0, 1);
  // An empty text is found in every row, which would make the F1 case pass without any help on the
  // screen.
  ASSERT_FALSE(topicLine.empty());
  struct Case {
    int key;
    bool help;
  };
  for (const Case& c : {Case{key::kF1, true}, Case{'x', false}, Case{key::kEnter, false}}) {
    SCOPED_TRACE(c.key);
    const BoxRun run = offerToLastName("Town", Charset::kPc, c.key);
    // The shot after the box is the next key read: by the help viewer after F1, by the matchup
    // screen otherwise.
    bool shown = false;
    for (const std::string& row : run.shots.at(run.box + 1))
      shown = shown || row.find(topicLine) != std::string::npos;
    EXPECT_EQ(shown, c.help) << topicLine;
    // The box is gone either way.
    for (const std::string& row : run.shots.at(run.box + 1))
      EXPECT_EQ(row.find("PRESS ANY KEY TO CONTINUE"), std::string::npos);
  }
}

}  // namespace
}  // namespace ac
