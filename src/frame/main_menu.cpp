#include "frame/main_menu.h"

#include <algorithm>
#include <optional>
#include <string>

#include "browse/browse.h"
#include "columnar/columnar_flow.h"
#include "delimited/delimited_flow.h"
#include "engine/store/store.h"
#include "frame/convert_box.h"
#include "frame/scan_box.h"
#include "help/help.h"
#include "screen/menus.h"
#include "state/program_state.h"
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
    {kAttrText, 7, 14, fileKindRow(FileKind::kDelimited)->menuName},
    {kAttrText, 9, 14, fileKindRow(FileKind::kColumnar)->menuName},
    {kAttrText, 11, 14, "Saved Template"},
    {kAttrLabel, 13, 14, kArrowsText},
    {kAttrLabel, 14, 14, "Press ENTER to process the file."},
    {kAttrText, 22, 2, "F1  Help"},
    {kAttrText, 23, 2, "F2  to Browse the Input File"},
    {kAttrText, 24, 2, "ESC to Return without conversion"},
};

constexpr int kChoiceRows[] = {7, 9, 11};
// The menu's choices, as the bars' indexes.
constexpr int kDelimitedChoice = 1;
constexpr int kColumnarChoice = 2;
constexpr int kTemplateChoice = 3;

// The flow of each stored kind, and its choice on the menu.
struct KindFlow {
  FileKind kind;
  int choice;
  FlowResult (*run)(ProgramState&);
};
constexpr KindFlow kKindFlows[] = {
    {FileKind::kDelimited, kDelimitedChoice, runDelimitedFile},
    {FileKind::kColumnar, kColumnarChoice, runColumnarFile},
};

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
  int choice = kDelimitedChoice;
  std::optional<FlowEnd> end;  // set when the run ends

  // An accepted flow converts the file, which ends the run; an escaped one
  // comes back to the menu.
  void enter() {
    FlowResult flow = FlowResult::kEscaped;
    choice = selectedIndex(bars, kMenuGroup);
    switch (choice) {
      case kDelimitedChoice:
        st.templates.templateLoaded = 0;
        flow = runDelimitedFile(st);
        break;
      case kColumnarChoice:
        st.templates.templateLoaded = 0;
        flow = runColumnarFile(st);
        break;
      case kTemplateChoice: flow = runTemplateChoice(); break;
      default: st.screen.beep(kToneMenu); break;
    }
    if (flow == FlowResult::kAccepted) end = convertFile(st, st.files.outputStream, st.files.logStream);
  }

  FlowResult runTemplateChoice() {
    TemplateSelection(st, 0);
    FlowResult flow = FlowResult::kEscaped;
    if (st.templates.templateLoaded) {
      const TemplateEntry* entry = st.templates.templateDirectory.itemAt(st.templates.selectedTemplate);
      // A template whose entry is not found is taken as columnar.
      const FileKind kind = entry ? fileKindOfEntry(*entry) : FileKind::kColumnar;
      for (const KindFlow& f : kKindFlows) {
        if (f.kind != kind) continue;
        flow = f.run(st);
        choice = f.choice;
      }
    } else if (st.templates.templateDirectory.count() == 0) {
      choice = kDelimitedChoice;
      st.screen.showStatus("No templates are saved yet");
    }
    return flow;
  }

  void move(bool down) {
    if (choice > 0) {
      if (down) barDown(st.screen, bars, kMenuGroup, 1);
      else barUp(st.screen, bars, kMenuGroup, 1);
      choice = selectedIndex(bars, kMenuGroup);
    } else {
      choice = kDelimitedChoice;
      selectBar(st.screen, bars, kDelimitedChoice, kMenuGroup, 1, 1);
    }
  }

  void onKey(int k) {
    switch (k) {
      case key::kEnter:
      case key::kCtrlEnter: enter(); break;
      case key::kUp: move(false); break;
      case key::kDown: move(true); break;
      case key::kEsc: end = FlowEnd{FlowResult::kEscaped}; break;
      case key::kF1: ShowHelp(st, HelpTopic::kMainMenu); break;
      case key::kF2: BrowseInputFile(st, 4, 0, 17, 80, 1); break;
      default: st.screen.beep(kToneMenu); break;
    }
  }
};

}  // namespace

FlowEnd mainMenu(ProgramState& st) {
  Screen& scr = st.screen;
  scr.drawMainFrame();
  scr.putTexts(kMainTexts);
  scr.putChars(4, kNameColumn,
               st.files.inputFileName.substr(0, std::min(kNameWidth, scr.columns() - kNameColumn)));

  const Outcome scan = ScanInputFile(st);
  if (scan == Outcome::kCancelled) return {FlowResult::kEscaped};
  if (scan != Outcome::kDone) return {FlowResult::kFailed, scan};

  scr.putChars(5, 14, std::to_string(st.files.lineIndex.lineCount));
  // The character set the file is read in, for a UTF-8 file; it comes back
  // whenever no other message stands there.
  const std::string_view charsetNote = charsetLabel(st.files.lineIndex.charset);
  if (!charsetNote.empty()) scr.showStatus(charsetNote);
  scr.flushKeys();
  st.templates.templateLoaded = 0;

  Menu menu{st};
  while (!menu.end) {
    buildMenu(menu.bars);
    selectBar(scr, menu.bars, menu.choice, kMenuGroup, 1, 1);
    int k = scr.readKey();
    if (charsetNote.empty()) scr.clearStatus();
    else scr.showStatus(charsetNote);
    menu.onKey(k);
  }
  menu.bars.destroy();
  return *menu.end;
}

}  // namespace ac
