// The field format popups on the virtual console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/program_state.h"
#include "help/help_text.h"
#include "matchup/matchup.h"
#include "matchup/records.h"
#include "screen/virtual_console.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using Grid = std::vector<std::string>;
using Tone = VirtualConsole::Tone;
using testing::textRows;

// S: the popup's grey, H: the chosen line (white on black).
char letter(uint8_t attr) {
  switch (attr) {
    case 0x70: return 'S';
    case 0x0F: return 'H';
    case 0x1B: return 'B';
    case 0x1F: return 'W';
    default: return '?';
  }
}

// Keeps the screen as it looked whenever a key was waited for; the first of
// them is the popup as it opened.
class FirstKeyConsole : public VirtualConsole {
 public:
  int readKeyByte() override {
    if (!midKey_) {
      texts.push_back(textRows(*this, 0, 0, 25, 80));
      if (!taken) {
        taken = true;
        text = texts.back();
        for (int r = 0; r < 25; ++r) {
          std::string line;
          for (int c = 0; c < 80; ++c) line += letter(at(r, c).attr);
          attrs.push_back(line);
        }
      }
    }
    int b = VirtualConsole::readKeyByte();
    midKey_ = (b == 0 || b == 224) && !midKey_;
    return b;
  }
  bool taken = false;
  Grid text, attrs;
  std::vector<Grid> texts;

 private:
  bool midKey_ = false;
};

Grid cut(const Grid& rows, int top, int left, int height, int width) {
  Grid out;
  for (int r = top; r < top + height; ++r) {
    const std::string& line = rows[static_cast<size_t>(r)];
    std::string part;
    int col = 0;
    for (size_t i = 0; i < line.size();) {
      unsigned char c = static_cast<unsigned char>(line[i]);
      size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (col >= left && col < left + width) part += line.substr(i, n);
      i += n;
      ++col;
    }
    out.push_back(part);
  }
  return out;
}

class FormatPopupTest : public ::testing::Test {
 protected:
  FormatPopupTest() : st(con) {
    st.screen.setup();
    st.screen.drawMainFrame();
    st.screen.showStatus("left over");
  }
  FirstKeyConsole con;
  ProgramState st;
};

TEST_F(FormatPopupTest, KindsWithoutChoicesShowNothing) {
  const Grid before = textRows(con, 0, 0, 25, 80);
  for (int kind : {int{kTelephoneKind}, int{kNonParsed}, 9}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(formatPopup(st, kind), 1);
  }
  EXPECT_EQ(textRows(con, 0, 0, 25, 80), before);
  EXPECT_EQ(con.keysRead(), 0u);
  EXPECT_EQ(st.screen.saveStack().count(), 1);
}

TEST_F(FormatPopupTest, NamePopupAsShown) {
  con.pushKey(key::kEnter);
  EXPECT_EQ(formatPopup(st, kNameKind), format::kFirstMiddleLast);
  std::string rule;
  for (int i = 0; i < 26; ++i) rule += "─";
  EXPECT_EQ(cut(con.text, 3, 26, 18, 28), (Grid{
                                              "┌" + rule + "┐",
                                              "│  SELECT A NAME FORMAT    │",
                                              "│    with or without       │",
                                              "│Salutation and/or Suffix  │",
                                              "│                          │",
                                              "│ First Middle Last        │",
                                              "│ First Middle             │",
                                              "│ First                    │",
                                              "│ Last First Middle        │",
                                              "│ Last Middle First        │",
                                              "│ Last                     │",
                                              "│ Middle                   │",
                                              "│ Middle Last              │",
                                              "│ Middle Last First        │",
                                              "│ Middle First             │",
                                              "│ Middle First Last        │",
                                              "│                          │",
                                              "└─F1 = HELP" + rule.substr(0, 16 * 3) + "┘",
                                          }));
  Grid attrs(18, std::string(28, 'S'));
  attrs[5] = "SS" + std::string(24, 'H') + "SS";
  EXPECT_EQ(cut(con.attrs, 3, 26, 18, 28), attrs);
  EXPECT_EQ(testing::rowText(con, 2, 19, 60), "");  // the status field was cleared
  // Closed again: the frame shows through where the popup was.
  EXPECT_EQ(testing::rowText(con, 8, 0, 80), "");
  EXPECT_EQ(st.screen.saveStack().count(), 1);
}

TEST_F(FormatPopupTest, Geometry) {
  struct Case {
    int kind;
    int top, left, height, width;
    int titles;
  };
  const Case cases[] = {{kNameKind, 3, 26, 18, 28, 3},
                        {kCityStateZipKind, 8, 25, 9, 30, 2},
                        {kDateKind, 7, 23, 11, 34, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    con.taken = false;
    con.text.clear();
    con.attrs.clear();
    con.pushKey(key::kEsc);
    EXPECT_EQ(formatPopup(st, c.kind), -1);
    int bottom = c.top + c.height - 1, right = c.left + c.width - 1;
    EXPECT_EQ(cut(con.text, c.top, c.left, 1, 1), (Grid{"┌"}));
    EXPECT_EQ(cut(con.text, c.top, right, 1, 1), (Grid{"┐"}));
    EXPECT_EQ(cut(con.text, bottom, c.left, 1, 11), (Grid{"└─F1 = HELP"}));
    EXPECT_EQ(cut(con.text, bottom, right, 1, 1), (Grid{"┘"}));
    // Nothing of the box outside its rectangle: the ring around it is as it
    // is again now that the popup is closed.
    Grid now;
    for (int r = 0; r < 25; ++r) {
      std::string line;
      for (int col = 0; col < 80; ++col) line += letter(con.at(r, col).attr);
      now.push_back(line);
    }
    for (int r : {c.top - 1, bottom + 1})
      EXPECT_EQ(cut(con.attrs, r, c.left - 1, 1, c.width + 2), cut(now, r, c.left - 1, 1, c.width + 2));
    EXPECT_EQ(cut(con.attrs, c.top, c.left - 1, c.height, 1), cut(now, c.top, c.left - 1, c.height, 1));
    EXPECT_EQ(cut(con.attrs, c.top, right + 1, c.height, 1), cut(now, c.top, right + 1, c.height, 1));
    // Grey throughout but for the first choice's bar, as wide as the longest text.
    Grid box(static_cast<size_t>(c.height), std::string(static_cast<size_t>(c.width), 'S'));
    box[static_cast<size_t>(c.titles + 2)] = "SS" + std::string(static_cast<size_t>(c.width - 4), 'H') + "SS";
    EXPECT_EQ(cut(con.attrs, c.top, c.left, c.height, c.width), box);
  }
}

TEST_F(FormatPopupTest, KeysChooseACode) {
  struct Case {
    const char* what;
    int kind;
    std::vector<int> keys;
    int expected;
    int beeps;
  };
  const Case cases[] = {
      {"ENTER at once", kNameKind, {key::kEnter}, format::kFirstMiddleLast, 0},
      {"three Downs", kNameKind, {key::kDown, key::kDown, key::kDown, key::kEnter}, format::kLastFirstMiddle, 0},
      {"Up from the first name wraps", kNameKind, {key::kUp, key::kEnter}, format::kMiddleFirstLast, 0},
      {"Up from the first date wraps", kDateKind, {key::kUp, key::kEnter}, format::kDateDMonthNameY, 0},
      {"Down past the last city wraps", kCityStateZipKind, {key::kDown, key::kDown, key::kDown, key::kEnter},
       format::kCityStZip, 0},
      {"Ctrl+ENTER accepts", kCityStateZipKind, {key::kDown, key::kCtrlEnter}, format::kCitySt, 0},
      {"letters and digits only beep", kDateKind, {'a', '5', key::kTab, key::kDown, key::kEnter}, format::kDateYMD, 3},
      {"ESC", kNameKind, {key::kDown, key::kEsc}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    con.clearTones();
    st.screen.clearStatus();
    const Grid before = textRows(con, 0, 0, 25, 80);
    for (int k : c.keys) con.pushKey(k);
    EXPECT_EQ(formatPopup(st, c.kind), c.expected);
    EXPECT_EQ(con.keysLeft(), 0u);
    EXPECT_EQ(con.tones(), std::vector<Tone>(static_cast<size_t>(c.beeps), Tone{220, 100}));
    EXPECT_EQ(textRows(con, 0, 0, 25, 80), before);
    EXPECT_EQ(st.screen.saveStack().count(), 1);
  }
}

// The first row of a help topic, as the viewer shows it.
std::string firstHelpLine(int topic) {
  std::string line = helpCatalogue().topics[static_cast<size_t>(topic - 1)]->blocks[0];
  while (!line.empty() && line.front() == '\n') line.erase(0, 1);
  return line;
}

bool showsLine(const Grid& screen, const std::string& line) {
  for (const std::string& row : screen)
    if (row.find(line) != std::string::npos) return true;
  return false;
}

TEST_F(FormatPopupTest, F1ShowsTheKindsHelpTopic) {
  struct Case {
    int kind;
    int topic;
    int second;  // the code of the second choice
  };
  const Case cases[] = {{kNameKind, 5, format::kFirstMiddle},
                        {kCityStateZipKind, 6, format::kCitySt},
                        {kDateKind, 7, format::kDateYMD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    con.texts.clear();
    con.taken = false;
    con.pushKeys({key::kDown, key::kF1, key::kEsc, key::kEnter});
    EXPECT_EQ(formatPopup(st, c.kind), c.second);
    ASSERT_EQ(con.texts.size(), 4u);
    EXPECT_FALSE(showsLine(con.texts[1], firstHelpLine(c.topic)));
    EXPECT_TRUE(showsLine(con.texts[2], firstHelpLine(c.topic)));
    // Back from help, the popup is as it was.
    EXPECT_EQ(con.texts[3], con.texts[1]);
  }
}

}  // namespace
}  // namespace ac
