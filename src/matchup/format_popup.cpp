// The field format popups: a small menu of the layouts of one field kind.
#include <algorithm>
#include <cstring>
#include <vector>

#include "state/program_state.h"
#include "help/help.h"
#include "matchup/matchup.h"
#include "screen/menus.h"

namespace ac {

namespace {

struct PopupEntry {
  const char* text;
  int16_t kind;
  int16_t code;  // 0: a title line
};

// Rows of one kind stand together; the parsers rely on these codes.
constexpr PopupEntry kPopupEntries[] = {
    {"  SELECT A NAME FORMAT", 1, 0},
    {"    with or without", 1, 0},
    {"Salutation and/or Suffix", 1, 0},
    {"First Middle Last", 1, 1},
    {"First Middle", 1, 6},
    {"First", 1, 7},
    {"Last First Middle", 1, 2},
    {"Last Middle First", 1, 5},
    {"Last", 1, 8},
    {"Middle", 1, 10},
    {"Middle Last", 1, 11},
    {"Middle Last First", 1, 12},
    {"Middle First", 1, 13},
    {"Middle First Last", 1, 14},
    {"SELECT A CITY/STATE FORMAT", 2, 0},
    {"  with or without commas", 2, 0},
    {"City ST ZIPCODE", 2, 1},
    {"City ST", 2, 2},
    {"State ZIPCODE", 2, 3},
    {"NO POPUP FOR PHONE NUMBERS", 4, 0},
    {"   SELECT A DATE FORMAT:", 3, 0},
    {" with or without delimiters", 3, 0},
    {"MM/DD/YYnn   w/or/wo delimiter", 3, 1},
    {"YYyy/MM/DD   w/or/wo delimiter", 3, 2},
    {"YYyy/DD/MM   w/or/wo delimiter", 3, 3},
    {"MMMmmmmm DD, YYYY", 3, 4},
    {"DD MMMmmmm YYYY", 3, 5},
};

constexpr int kPopupGroup = 1;
constexpr uint8_t kChoiceAttr = 0x70;
constexpr uint8_t kChosenAttr = 0x0F;

}  // namespace

int formatPopup(ProgramState& st, int kind, std::string_view status) {
  Screen& scr = st.screen;
  const PopupEntry* first = std::find_if(std::begin(kPopupEntries), std::end(kPopupEntries),
                                         [&](const PopupEntry& e) { return e.kind == kind; });
  const PopupEntry* last = std::find_if(first, std::end(kPopupEntries),
                                        [&](const PopupEntry& e) { return e.kind != kind; });
  int n = static_cast<int>(last - first);
  int titles = 0;
  int widest = 0;
  for (const PopupEntry* e = first; e != last; ++e) {
    if (e->code == 0) ++titles;
    widest = std::max(widest, static_cast<int>(std::strlen(e->text)));
  }
  if (n == titles) return 1;

  int height = n + 4;
  int width = widest + 4;
  int top = scr.rows() / 2 - height / 2;
  int left = scr.columns() / 2 - width / 2;
  if (status.empty()) scr.clearStatus();
  else scr.showStatus(status);
  scr.openBox(0, 7, top, left, height, width);
  scr.putChars(top + height - 1, left + 2, "F1 = HELP");

  BarList bars;
  int titleRow = top + 1;
  int choiceRow = top + titles + 2;
  std::vector<int> codes;
  for (const PopupEntry* e = first; e != last; ++e) {
    if (e->code == 0) {
      scr.putChars(titleRow++, left + 1, e->text);
      continue;
    }
    scr.putChars(choiceRow, left + 2, e->text);
    SelectorBar bar;
    bar.group = kPopupGroup;
    bar.row = static_cast<int16_t>(choiceRow++);
    bar.column = static_cast<int16_t>(left + 2);
    bar.width = static_cast<int16_t>(widest);
    bar.normalAttr = kChoiceAttr;
    bar.selectedAttr = kChosenAttr;
    bars.append(bar);
    codes.push_back(e->code);
  }
  selectBar(scr, bars, 1, kPopupGroup, 1, 1);

  for (;;) {
    int k = scr.readKey();
    switch (k) {
      case key::kDown: barDown(scr, bars, kPopupGroup, 1); break;
      case key::kUp: barUp(scr, bars, kPopupGroup, 1); break;
      case key::kF1: ShowHelp(st, kind + 4); break;
      case key::kEsc:
        scr.restoreRegion();
        return -1;
      case key::kEnter:
      case key::kCtrlEnter: {
        int chosen = selectedIndex(bars, kPopupGroup);
        scr.restoreRegion();
        return codes[static_cast<size_t>(chosen - 1)];
      }
      default: scr.beep(kToneMenu); break;
    }
  }
}

}  // namespace ac
