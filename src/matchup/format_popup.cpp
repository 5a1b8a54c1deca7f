// The field format popups: a small menu of the layouts of one field kind,
// listed from the parsers' format tables.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "engine/parse/city_state_zip_parser.h"
#include "engine/parse/date_parser.h"
#include "engine/parse/name_parser.h"

#include "help/help.h"
#include "matchup/matchup.h"
#include "screen/menus.h"
#include "state/program_state.h"

namespace ac {

namespace {

// The lines above a kind's choices.
constexpr const char* kNameTitles[] = {"  SELECT A NAME FORMAT", "    with or without",
                                       "Salutation and/or Suffix"};
constexpr const char* kCityTitles[] = {"SELECT A CITY/STATE FORMAT", "  with or without commas"};
constexpr const char* kPhoneTitles[] = {"NO POPUP FOR PHONE NUMBERS"};
constexpr const char* kDateTitles[] = {"   SELECT A DATE FORMAT:", " with or without delimiters"};

// The text is a pointer into the parser's table, not a copy, so the table must outlive the popup.
struct Choice {
  const char* text;
  int code;
};

struct Popup {
  std::span<const char* const> titles;
  std::vector<Choice> choices;
  HelpTopic help = HelpTopic::kFormatOverview;
};

// The titles and the choices of `kind`, the choices from its parser's table.
Popup popupOf(FieldKind kind) {
  // A kind that takes no table keeps an empty choice list, which formatPopup reads as nothing to
  // ask.
  Popup p;
  // Generic because the tables may differ in row type; a row needs just a label and a code. Table
  // order is kept, so bar n stands for row n.
  auto take = [&p](const auto& table) {
    for (const auto& row : table) p.choices.push_back({row.label, row.code});
  };
  switch (kind) {
    case FieldKind::kName:
      p.titles = kNameTitles;
      p.help = HelpTopic::kNameFormat;
      take(kNameFormats);
      break;
    case FieldKind::kCityStateZip:
      p.titles = kCityTitles;
      p.help = HelpTopic::kCityStateFormat;
      take(kCityStateZipFormats);
      break;
    case FieldKind::kTelephone: p.titles = kPhoneTitles; break;
    case FieldKind::kDate:
      p.titles = kDateTitles;
      p.help = HelpTopic::kDateFormat;
      take(kDateFormats);
      break;
    case FieldKind::kNonParsed: break;
  }
  return p;
}

constexpr int kPopupGroup = 1;
constexpr uint8_t kChoiceAttr = 0x70;
constexpr uint8_t kChosenAttr = 0x0F;

}  // namespace

int formatPopup(ProgramState& st, FieldKind kind, std::string_view status) {
  Screen& scr = st.screen;
  const Popup popup = popupOf(kind);
  // Leaves before the status, the screen or the keyboard is touched, so a caller can ask for any
  // kind and go on with code 1.
  if (popup.choices.empty()) return 1;
  const int titles = static_cast<int>(popup.titles.size());
  const int n = titles + static_cast<int>(popup.choices.size());
  int widest = 0;
  for (const char* t : popup.titles) widest = std::max(widest, static_cast<int>(std::strlen(t)));
  for (const Choice& c : popup.choices) widest = std::max(widest, static_cast<int>(std::strlen(c.text)));

  // Two borders, a blank row under the titles and one under the choices make the 4. Names have 3
  // titles and 11 choices: height 18, and on 25 rows top is 12 - 9 = 3.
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
  // Skips the border, the titles and the blank row: with top 3 and 3 titles the choices start on
  // row 8.
  int choiceRow = top + titles + 2;
  for (const char* t : popup.titles) scr.putChars(titleRow++, left + 1, t);
  for (const Choice& c : popup.choices) {
    scr.putChars(choiceRow, left + 2, c.text);
    SelectorBar bar;
    bar.group = kPopupGroup;
    bar.row = static_cast<int16_t>(choiceRow++);
    bar.column = static_cast<int16_t>(left + 2);
    // The bars share the widest text's width, so the highlight keeps its size as it moves.
    bar.width = static_cast<int16_t>(widest);
    bar.normalAttr = kChoiceAttr;
    bar.selectedAttr = kChosenAttr;
    bars.append(bar);
  }
  selectBar(scr, bars, 1, kPopupGroup, 1, 1);

  for (;;) {
    int k = scr.readKey();
    switch (k) {
      case key::kDown: barDown(scr, bars, kPopupGroup, 1); break;
      case key::kUp: barUp(scr, bars, kPopupGroup, 1); break;
      // The loop goes on after help, with the bar where it was.
      case key::kF1: ShowHelp(st, popup.help); break;
      case key::kEsc: scr.restoreRegion(); return -1;
      case key::kEnter:
      case key::kCtrlEnter: {
        // Bars count from 1 and the vector from 0, hence the - 1 below: three Downs select bar 4,
        // which is choices[3]. Both ways out restore the region that the box covered.
        int chosen = selectedIndex(bars, kPopupGroup);
        scr.restoreRegion();
        return popup.choices[static_cast<size_t>(chosen - 1)].code;
      }
      default: scr.beep(kToneMenu); break;
    }
  }
}

}  // namespace ac
