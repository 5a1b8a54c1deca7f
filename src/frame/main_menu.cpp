#include "frame/main_menu.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "browse/browse.h"
#include "columnar/columnar_flow.h"
#include "delimited/delimited_flow.h"
#include "engine/store/store.h"
#include "frame/convert_box.h"
#include "frame/scan_box.h"
#include "frame/sheet_list.h"
#include "help/help.h"
#include "screen/menus.h"
#include "state/program_state.h"
#include "templates/template_screens.h"
#include "util/utf8.h"

namespace ac {

namespace {

constexpr int kMenuGroup = 10;
// The name is cut to 67 characters, but only 66 fit behind column 14; the 67th
// would wrap to the start of the next row, so it is left off.
constexpr int kNameWidth = 67;
constexpr int kNameColumn = 14;
// Where Screen lays out its status field, for a note in UTF-8.
constexpr int kStatusRow = 2;
constexpr int kStatusLabelColumn = 2;
constexpr int kStatusFieldColumn = 19;
constexpr size_t kStatusFieldWidth = 60;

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
    {kAttrText, 22, 40, "F3  to Choose the Workbook's Sheet"},
};

// These rows must match those of the three choices in kMainTexts, and their order must match the
// choice numbers below, since a bar's index is taken as the choice.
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

void showLineCount(ProgramState& st) {
  Screen& scr = st.screen;
  scr.fillRect(' ', 11, 1, 5, kNameColumn, 1, 11);  // the main frame's ground
  scr.putChars(5, kNameColumn, std::to_string(st.files.lineIndex.lineCount));
}

void buildMenu(BarList& bars) {
  // Runs before every key, so the old bars have to go first; otherwise each turn would append
  // three more.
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

// The main screen's note on the input: a workbook's sheet and rows, or the
// character set of a text file read as UTF-8 or Windows-1252.
std::string inputNote(const ProgramState& st) {
  if (st.files.workbook) return workbookSummary(*st.files.workbook);
  return std::string(charsetLabel(st.files.lineIndex.charset));
}

// The note in the status field; a sheet's name is UTF-8.
void showNote(Screen& scr, const std::string& note) {
  if (note.empty()) {
    scr.clearStatus();
    return;
  }
  // The field is laid out for the note's length in characters, then the
  // characters are written where it put them.
  const size_t chars = std::min(utf8Length(note), static_cast<size_t>(Screen::statusRowWidth()));
  scr.showStatus(std::string(chars, ' '));
  const int column = chars > kStatusFieldWidth ? kStatusLabelColumn : kStatusFieldColumn;
  scr.putFileText(kStatusRow, column, note, Charset::kUtf8, 1, static_cast<int>(chars));
}

bool anyMatch(const ConversionSetup& setup) {
  for (const FieldMatchup& m : setup.matchupList)
    if (m.inputFieldNumber > 0) return true;
  return false;
}

// A setup made for one sheet does not carry to another: the flows start anew
// and the delimited form guesses again.
void forgetSetup(ProgramState& st) {
  ConversionSetup& setup = st.setup;
  setup.matchupList.destroy();
  setup.inputFieldList.destroy();
  setup.columnList.destroy();
  setup.fileKind = FileKind::kNone;
  setup.separatorChar = setup.surroundChar = setup.commentChar = 0;
  setup.headerRecord = 0;
  setup.inputFieldCount = 0;
  st.templates.templateLoaded = 0;
  st.templates.setupChanged = 0;
  st.layoutGuessed = false;
}

struct Menu {
  ProgramState& st;
  BarList bars;
  int choice = kDelimitedChoice;
  std::optional<FlowEnd> end;  // set when the run ends
  std::string note = inputNote(st);
  std::vector<uint64_t> sheetRows;  // each sheet's, once F3 has counted them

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
    // Any other result leaves end empty, and the loop in mainMenu shows the menu again.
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
    // A choice of 0 or less names no bar; either arrow then starts at Delimited File.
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
      case key::kF3: chooseAnotherSheet(); break;
      default: st.screen.beep(kToneMenu); break;
    }
  }

  void chooseAnotherSheet() {
    Screen& scr = st.screen;
    if (!st.files.workbook) {
      scr.showStatus("F3 chooses a workbook's sheet; this file is text");
      scr.beep(kToneError);
      return;
    }
    // The workbook does not change while the run holds it: its sheets are counted once.
    if (sheetRows.empty()) {
      scr.messageBox("Counting the rows of each sheet");
      const Result counted = countWorkbookRows(st.files, sheetRows);
      scr.restoreRegion();
      if (!counted.ok()) {
        sheetRows.clear();
        scr.showStatus(counted.reason);
        scr.beep(kToneError);
        return;
      }
    }
    const std::optional<size_t> sheet = chooseSheet(st, sheetRows);
    if (!sheet || *sheet == st.files.workbook->sheet) return;
    if (anyMatch(st.setup)) {
      scr.messageBox("Another sheet forgets the fields matched so far.", "ENTER to read it, ESC to keep them");
      const int confirmed = scr.confirmKey();
      scr.restoreRegion();
      if (!confirmed) return;
    }
    forgetSetup(st);
    const Outcome scan = RescanWorkbookSheet(st, *sheet);
    if (scan == Outcome::kCancelled) end = FlowEnd{FlowResult::kEscaped};
    else if (scan != Outcome::kDone) end = FlowEnd{FlowResult::kFailed, scan};
    if (end) return;
    showLineCount(st);
    note = inputNote(st);
    showNote(scr, note);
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

  showLineCount(st);
  st.templates.templateLoaded = 0;

  // The note on the input comes back whenever no other message stands there.
  Menu menu{st};
  showNote(scr, menu.note);
  scr.flushKeys();
  while (!menu.end) {
    buildMenu(menu.bars);
    selectBar(scr, menu.bars, menu.choice, kMenuGroup, 1, 1);
    int k = scr.readKey();
    showNote(scr, menu.note);
    menu.onKey(k);
  }
  menu.bars.destroy();
  return *menu.end;
}

}  // namespace ac
