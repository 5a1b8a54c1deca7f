#include "frame/main_menu.h"

#include <algorithm>
#include <string>

#include "browse/browse.h"
#include "columnar/columnar_flow.h"
#include "frame/convert_box.h"
#include "delimited/delimited_flow.h"
#include "state/program_state.h"
#include "help/help.h"
#include "frame/scan_box.h"
#include "screen/menus.h"
#include "templates/template_screens.h"

namespace ac {

namespace {

constexpr int kMenuGroup = 10;
// The name is cut to 67 characters, but only 66 fit behind column 14; the 67th
// would wrap to the start of the next row, so it is left off.
constexpr int kNameWidth = 67;
constexpr int kNameColumn = 14;

const char kArrowsText[] = "Use the \x18\x19 keys to select a file type.";

const ScreenText kMainTexts[] = {
    {kAttrLabel, 4, 2, "File Name :"},
    {kAttrLabel, 5, 2, "Line Count:"},
    {kAttrText, 7, 14, "Delimited File"},
    {kAttrText, 9, 14, "Columnar File"},
    {kAttrText, 11, 14, "Saved Template"},
    {kAttrLabel, 13, 14, kArrowsText},
    {kAttrLabel, 14, 14, "Press ENTER to process the file."},
    {kAttrText, 22, 2, "F1  Help"},
    {kAttrText, 23, 2, "F2  to Browse the Input File"},
    {kAttrText, 24, 2, "ESC to Return without conversion"},
};

constexpr int kChoiceRows[] = {7, 9, 11};

void buildMenu(BarList& bars) {
  bars.destroy();
  for (int row : kChoiceRows) {
    SelectorBar bar;
    bar.group = kMenuGroup;
    bar.row = static_cast<int16_t>(row);
    bar.column = 14;
    bar.height = 1;
    bar.width = 17;
    bars.append(bar);
  }
}

struct Menu {
  ProgramState& st;
  BarList bars;
  int choice = 1;
  int status = 0;
  int fileKind = 0;
  bool convert = false;

  void enter() {
    convert = false;
    choice = selectedIndex(bars, kMenuGroup);
    switch (choice) {
      case 1:
        st.templates.templateLoaded = 0;
        status = runDelimitedFile(st, fileKind, convert);
        break;
      case 2:
        st.templates.templateLoaded = 0;
        status = runColumnarFile(st, fileKind, convert);
        break;
      case 3:
        runTemplateChoice();
        break;
      default:
        st.screen.beep(kToneMenu);
        break;
    }
    if (convert) status = convertFile(st, st.files.outputStream, st.files.logStream);
  }

  void runTemplateChoice() {
    fileKind = 0;
    TemplateSelection(st, 0);
    if (st.templates.templateLoaded) {
      const TemplateEntry* entry = st.templates.templateDirectory.itemAt(st.templates.selectedTemplate);
      if (entry && entry->kind == 'D') {
        status = runDelimitedFile(st, fileKind, convert);
        choice = 1;
      } else {
        status = runColumnarFile(st, fileKind, convert);
        choice = 2;
      }
    } else if (st.templates.templateDirectory.count() == 0) {
      choice = 1;
    }
  }

  void move(bool down) {
    if (choice > 0) {
      if (down) barDown(st.screen, bars, kMenuGroup, 1);
      else barUp(st.screen, bars, kMenuGroup, 1);
      choice = selectedIndex(bars, kMenuGroup);
    } else {
      choice = 1;
      selectBar(st.screen, bars, 1, kMenuGroup, 1, 1);
    }
  }

  void onKey(int k) {
    switch (k) {
      case key::kEnter:
      case key::kCtrlEnter: enter(); break;
      case key::kUp: move(false); break;
      case key::kDown: move(true); break;
      case key::kEsc: status = 16; break;
      case key::kF1: ShowHelp(st, 1); break;
      case key::kF2: BrowseInputFile(st, 4, 0, 17, 80, 1); break;
      default: st.screen.beep(kToneMenu); break;
    }
  }
};

}  // namespace

int mainMenu(ProgramState& st) {
  Screen& scr = st.screen;
  scr.drawMainFrame();
  scr.putTexts(kMainTexts);
  scr.putChars(4, kNameColumn,
               st.files.inputFileName.substr(0, std::min(kNameWidth, scr.columns() - kNameColumn)));

  int scan = ScanInputFile(st);
  if (scan != 0) return scan;

  scr.putChars(5, 14, std::to_string(st.files.lineIndex.lineCount));
  // The character set the file is read in, for a UTF-8 file; it comes back
  // whenever no other message stands there.
  const std::string_view charsetNote = charsetLabel(st.files.lineIndex.charset);
  if (!charsetNote.empty()) scr.showStatus(charsetNote);
  scr.flushKeys();
  st.templates.templateLoaded = 0;

  Menu menu{st};
  while (menu.status == 0) {
    buildMenu(menu.bars);
    selectBar(scr, menu.bars, menu.choice, kMenuGroup, 1, 1);
    int k = scr.readKey();
    if (charsetNote.empty()) scr.clearStatus();
    else scr.showStatus(charsetNote);
    menu.onKey(k);
  }
  menu.bars.destroy();
  return menu.status;
}

}  // namespace ac
