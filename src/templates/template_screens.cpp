// The Template Selection list (to use or delete a template, or to pick a name
// for the save dialog), the Save Template dialog and the save that follows an
// accepted matchup.
#include "templates/template_screens.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/run/template_apply.h"
#include "help/help.h"
#include "screen/menus.h"
#include "screen/scroll_list.h"
#include "state/program_state.h"
#include "templates/store_session.h"
#include "util/interrupt.h"

namespace ac {

namespace {

// The first line of a confirmation, naming the template: on two lines even a
// 40-character name fits the box on the 80-column screen.
std::string namingLine(std::string_view lead, std::string_view name) {
  return std::string(lead) + "\"" + std::string(name) + "\"?";
}

// ---- Template Selection ----

constexpr int kListGroup = 1;
constexpr int kListTop = 4;
constexpr int kListRows = 17;
constexpr int kListLeft = 13;
constexpr int kListWidth = 54;
// The bar's last columns hold the kind, the field count and the header record
// as `asciiconv-batch --list` prints them; the name has the columns before.
constexpr int kFactsWidth = 15;
constexpr int kNameWidth = kListWidth - kFactsWidth - 1;
constexpr int kMarkColumn = kListLeft + kListWidth + 1;
constexpr int kListBottom = kListTop + kListRows - 1;
constexpr uint8_t kListAttr = 0x31;      // blue on cyan
constexpr uint8_t kListSelected = 0x13;  // cyan on blue
constexpr uint8_t kKeyAttr = 0x3E;       // yellow on cyan
constexpr uint8_t kNoticeAttr = 0x74;    // red on grey, as the save dialog's notice
constexpr int kListNoticeRow = 3;  // below the status row, which each key clears

const ScreenText kSelectionTexts[] = {
    {0x0E, 1, 31, "Template Selection"},
    {kKeyAttr, 22, 2, "Enter"},
    {kListAttr, 22, 7, "=Use selected template"},
    {kKeyAttr, 22, 46, "ESC"},
    {kListAttr, 22, 49, "=Return to previous screen"},
};
const ScreenText kDeleteTexts[] = {
    {kKeyAttr, 23, 2, "Del"},
    {kListAttr, 23, 7, "Delete selected template"},
};

class SelectionScreen {
 public:
  SelectionScreen(ProgramState& state, int listMode) : st(state), scr(state.screen), mode(listMode) {}

  void run() {
    for (int i = 0; i < kListRows; ++i) {
      SelectorBar bar;
      bar.group = kListGroup;
      bar.row = static_cast<int16_t>(kListTop + i);
      bar.column = kListLeft;
      bar.width = kListWidth;
      bar.normalAttr = kListAttr;
      bar.selectedAttr = kListSelected;
      bars.append(bar);
    }
    scr.openBox(1, 3, 0, 0, scr.rows(), scr.columns());
    scr.putTexts(kSelectionTexts);
    if (mode == 0) scr.putTexts(kDeleteTexts);

    total = st.templates.templateDirectory.count();
    lastFirstShown = std::max(1, total - (kListRows - 1));
    redraw();
    while (!done) {
      scr.clearStatus();
      const int k = scr.readKey();
      if (noticeShown) {
        scr.fillRect(' ', kListAttr % 16, kListAttr / 16, kListNoticeRow, 1, 1, scr.columns() - 2);
        noticeShown = false;
      }
      onKey(k);
    }
    finish();
  }

 private:
  void onKey(int k) {
    switch (k) {
      case key::kDown:
      case key::kUp:
      case key::kPgDn:
      case key::kPgUp: move(k); break;
      case key::kEnter: enter(); break;
      case key::kEsc: done = true; break;
      case key::kDel:
        if (mode == 0) remove();
        break;
      case key::kF1: ShowHelp(st, HelpTopic::kSelectingTemplate); break;
      default: scr.beep(kToneMenu); break;
    }
  }

  // Up, Down, PgUp and PgDn, a page being the list's rows.
  void move(int k) {
    ScrollList list(total, kListRows, kListRows);
    list.holdGreatestTop(lastFirstShown);
    switch (*list.onKey(k, firstShown, chosen)) {
      case ScrollList::Move::kNone: scr.beep(kToneMenu); break;
      case ScrollList::Move::kCursor:
        if (k == key::kDown) barDown(scr, bars, kListGroup, 1);
        else if (k == key::kUp) barUp(scr, bars, kListGroup, 1);
        else selectChosen();
        break;
      case ScrollList::Move::kScrollUp:
        scr.console().scrollUp(kListTop, kListLeft, kListBottom, kListLeft + kListWidth - 1, 1,
                               Cell{' ', kListAttr});
        writeBar(kListBottom, chosen);
        selectChosen();
        drawMarks();
        break;
      case ScrollList::Move::kScrollDown:
        scr.console().scrollDown(kListTop, kListLeft, kListBottom, kListLeft + kListWidth - 1, 1,
                                 Cell{' ', kListAttr});
        writeBar(kListTop, chosen);
        selectChosen();
        drawMarks();
        break;
      case ScrollList::Move::kPage: redraw(); break;
    }
  }

  void enter() {
    if (mode == 0 && refusedOnWorkbook()) return;
    // A template that cannot be read leaves the setup as it was; the choice still stands.
    if (mode == 0) LoadTemplate(st.templates, st.setup, st.files.programPath, chosen, TemplatePart::kAll);
    accepted = true;
    done = true;
  }

  // A workbook's text is delimited: a columnar template has no columns to cut there.
  bool refusedOnWorkbook() {
    const TemplateEntry* e = st.templates.templateDirectory.itemAt(chosen);
    if (!st.files.workbook || !e || fileKindOfEntry(*e) == FileKind::kDelimited) return false;
    // The status row lies under the list's box: the notice stands in the box until the next key.
    const int column = (scr.columns() - static_cast<int>(sizeof kColumnarTemplateOnWorkbook - 1)) / 2;
    scr.putText({kNoticeAttr, kListNoticeRow, static_cast<int16_t>(column), kColumnarTemplateOnWorkbook});
    noticeShown = true;
    scr.beep(kToneError);
    return true;
  }

  void remove() {
    scr.messageBox(namingLine("Delete the template ", chosenName()),
                   "ENTER to confirm deletion, ESC to cancel");
    int confirmed = scr.confirmKey();
    // The box is taken away before the answer is looked at, so both answers find the list as it
    // was.
    scr.restoreRegion();
    if (!confirmed) return;
    if (!DeleteTemplate(st, chosen)) return;  // the store could not be rewritten; the user has been told
    // Templates other instances saved meanwhile are in the directory now too.
    int left = st.templates.templateDirectory.count();
    // Nothing is left to select, so the screen closes; accepted is still false, and finish()
    // treats this like ESC.
    if (left == 0) {
      done = true;
      return;
    }
    // If the top row's template went, the window moves back two so that some names show above the
    // selection. With firstShown and chosen both 5 it starts at 3; from 1 or 2 it starts at 1.
    if (chosen == firstShown) firstShown = firstShown <= 2 ? 1 : firstShown - 2;
    // Keeps the number within the shorter list: after deleting the last of 20, the selection falls
    // on 19.
    chosen = std::max(std::min(chosen, left), 1);
    total = left;
    lastFirstShown = std::max(lastFirstShown - 1, 1);
    // The selected template always stays on one of the shown rows.
    if (chosen < firstShown) firstShown = chosen;
    // With chosen at 25 and firstShown at 5, the window would end at 21, so it is moved to 25 - 16
    // = 9. Without this, selectChosen() would ask for a bar that does not exist.
    if (chosen > firstShown + kListRows - 1) firstShown = chosen - (kListRows - 1);
    redraw();
  }

  const char* chosenName() const {
    const TemplateEntry* e = st.templates.templateDirectory.itemAt(chosen);
    return e ? e->name : "";
  }

  // A template's bar: its name, cut where it would reach the facts, and the facts.
  void writeBar(int row, int n) {
    const TemplateEntry* e = st.templates.templateDirectory.itemAt(n);
    if (!e) return;
    const std::string_view name(e->name, strnlen(e->name, sizeof e->name));
    if (name.size() <= static_cast<size_t>(kNameWidth)) {
      scr.putChars(row, kListLeft, name);
    } else {
      scr.putChars(row, kListLeft, name.substr(0, kNameWidth - 1));
      scr.console().writeUnicode(row, kListLeft + kNameWidth - 1, U"\u2026");
    }
    // Seven columns for each number, right-aligned, as wide as they can be.
    auto rightAligned = [](long v) {
      const std::string digits = std::to_string(v);
      return std::string(7 - std::min<size_t>(digits.size(), 7), ' ') + digits.substr(0, 7);
    };
    const std::string facts =
        static_cast<char>(e->kind) + rightAligned(e->fieldCount) + rightAligned(e->headerRecord);
    scr.putChars(row, kListLeft + kListWidth - kFactsWidth, facts);
  }

  void drawMarks() {
    drawMoreMarks(scr, kListTop, kListBottom, kMarkColumn, firstShown > 1, firstShown + kListRows - 1 < total,
                  kListAttr);
  }

  // Bars count from 1 at the top row: with firstShown 5 and chosen 7, bar 3 is selected.
  void selectChosen() { selectBar(scr, bars, chosen - firstShown + 1, kListGroup, 1, 1); }

  void redraw() {
    scr.fillRect(' ', kListAttr % 16, kListAttr / 16, kListTop, kListLeft, kListRows, kListWidth);
    for (int i = 0; i < kListRows && firstShown + i <= total; ++i) writeBar(kListTop + i, firstShown + i);
    selectChosen();
    drawMarks();
  }

  void finish() {
    ItemList<TemplateEntry>& dir = st.templates.templateDirectory;
    if (accepted) {
      // The cursor is how the caller learns of the choice: SaveDialog::pick() reads current()
      // after the screen has closed and takes null to mean that nothing was picked.
      dir.seek(chosen);
      st.templates.selectedTemplate = static_cast<int16_t>(chosen);
      if (mode == 0) {
        if (const TemplateEntry* e = dir.current()) applyTemplateEntry(*e, st.setup);
      }
    } else {
      dir.rewind(false);
    }
    scr.restoreRegion();
    bars.destroy();
  }

  ProgramState& st;
  Screen& scr;
  int mode;
  BarList bars;
  int firstShown = 1;
  int chosen = 1;
  int total = 0;
  int lastFirstShown = 1;
  bool done = false;
  bool accepted = false;
  bool noticeShown = false;
};

// ---- Save Template dialog ----

constexpr int kFieldRow = 10;
constexpr int kFieldColumn = 30;
constexpr int kNoticeRow = 9;
constexpr int kNoticeColumn = 19;
// Exactly the length of the notice in kNoTemplates, 33 characters; a longer text would not be
// erased completely by the next key.
constexpr int kNoticeWidth = 33;

const ScreenText kSaveTexts[] = {
    {0x0E, 8, 34, "Save Template"},
    {0x71, 10, 9, "Enter Template Name:"},
    {0x71, 12, 13, "Press F2 for a selection list of existing templates."},
    {0x71, 13, 13, "Press Enter to save the template."},
    {0x71, 14, 13, "Press ESC to exit without saving."},
};
const ScreenText kNoTemplates = {0x74, kNoticeRow, kNoticeColumn, "There are no templates to display"};

// Clears the whole array and copies at most kTemplateNameMax bytes, so the name ends in a zero
// even when it is cut, and no bytes of an earlier, longer name remain in the entry.
void copyName(char (&dest)[kTemplateNameMax + 1], const std::string& name) {
  std::memset(dest, 0, sizeof dest);
  std::memcpy(dest, name.data(), std::min(name.size(), static_cast<size_t>(kTemplateNameMax)));
}

class SaveDialog {
 public:
  SaveDialog(ProgramState& state, TemplateEntry& saved) : st(state), scr(state.screen), entry(saved) {}

  FlowResult run() {
    FormItem item;
    item.hasValue = 1;
    item.group = 1;
    item.row = kFieldRow;
    item.column = kFieldColumn;
    item.width = kTemplateNameMax;
    item.normalAttr = 0x71;
    item.selectedAttr = 0x17;
    item.kind = 3;
    item.maxLength = kTemplateNameMax;
    // The field works on value through this pointer, so value has to outlive the form; run()
    // destroys the form before it returns.
    item.text = &value;
    form.append(item);
    field = form.peekFirst();

    scr.openBox(1, 7, 7, 7, 10, 65);
    scr.putTexts(kSaveTexts);
    selectBar(scr, form, 1, 1, 1, 1);

    value = entry.name;
    original = value;
    field->cursorPos = 0;
    loadField(scr, field, edit);
    insertMode = 0;
    scr.setCursorShape(1);
    placeCursor();

    while (!result) {
      int k = scr.readKey();
      // Erased after the key is read and before it is handled, so a notice from pick() stays
      // visible until the next key.
      scr.fillRect(' ', 1, 7, kNoticeRow, kNoticeColumn, 1, kNoticeWidth);
      onKey(k);
      // Not done once the dialog has ended: after ESC, value still holds the typed text and would
      // overwrite the name that cancel() has just put back.
      if (!result) {
        copyName(entry.name, value);
        placeCursor();
      }
    }
    form.destroy();
    scr.restoreRegion();
    return *result;
  }

 private:
  void onKey(int k) {
    int16_t& pos = field->cursorPos;
    switch (k) {
      case key::kEnter: accept(); break;
      case key::kEsc: cancel(); break;
      case key::kIns: insertMode = scr.setCursorShape(insertMode); break;
      case key::kF2: pick(); break;
      case key::kF1: ShowHelp(st, HelpTopic::kSavingTemplate); break;
      case key::kBackspace:
        if (pos > 0) {
          --pos;
          removeAtCursor();
        }
        break;
      case key::kDel: removeAtCursor(); break;
      case key::kHome:
      case key::kCtrlHome: pos = 0; break;
      case key::kEnd:
      case key::kCtrlEnd: pos = static_cast<int16_t>(static_cast<int>(edit.length()) - 1); break;
      case key::kRight:
      case key::kCtrlRight: ++pos; break;
      case key::kLeft:
      case key::kCtrlLeft: --pos; break;
      default:
        // insertChar leaves the position to its caller in insert mode.
        if (typeChar(scr, edit, field, k, insertMode) && insertMode) ++pos;
        break;
    }
  }

  void accept() {
    if (value.empty()) {
      scr.beep(kToneRefused);
      return;
    }
    copyName(entry.name, value);
    ItemList<TemplateEntry>& dir = st.templates.templateDirectory;
    // The walk leaves the cursor on the equal name, or past the last entry.
    TemplateEntry* e = dir.moveFirst();
    while (e && compareTemplateNames(e->name, entry.name) != 0) e = dir.moveNext();
    // The name is taken. If the user declines, result stays empty and the dialog goes on with the
    // typed name still in the field; the next ENTER searches from the first entry again.
    if (e) {
      scr.messageBox(namingLine("Replace the template ", e->name),
                     "Press ENTER to replace, ESC to enter new name");
      int replace = scr.confirmKey();
      scr.restoreRegion();
      if (!replace) return;
    }
    scr.hideCursor();
    result = FlowResult::kAccepted;
  }

  void cancel() {
    // The entry already holds what was typed, because run() copies it after each key, so the name
    // it came with has to be restored.
    copyName(entry.name, original);
    st.templates.templateDirectory.rewind(false);
    result = FlowResult::kEscaped;
  }

  void pick() {
    ItemList<TemplateEntry>& dir = st.templates.templateDirectory;
    // Checked here because TemplateSelection() returns without drawing anything when the directory
    // is empty, and the user would not learn why.
    if (dir.empty()) {
      scr.putText(kNoTemplates);
      scr.beep(kToneRefused);
      return;
    }
    scr.hideCursor();
    TemplateSelection(st, 1);
    if (const TemplateEntry* e = dir.current()) {
      // The buffer is refilled with zeros at its full length and the name laid over its start, so
      // nothing of the text typed before remains behind a shorter name.
      edit.buf.assign(kTemplateNameMax + 1, '\0');
      edit.buf.replace(0, std::strlen(e->name), e->name);
      storeField(scr, field, edit);
      field->cursorPos = 0;
      insertMode = scr.setCursorShape(1);
    } else {
      // Nothing was picked, so the field keeps its text and the hidden cursor returns in its old
      // shape. The argument is the opposite of the mode to show, which is why insert mode passes
      // 0.
      scr.setCursorShape(insertMode ? 0 : 1);
    }
  }

  // Del: the character at the edit position goes; a position past the end
  // comes back to the end, where there is nothing to remove.
  void removeAtCursor() {
    int16_t& pos = field->cursorPos;
    int len = static_cast<int>(edit.length());
    if (len == 0) {
      pos = 0;
    } else if (pos >= len) {
      pos = static_cast<int16_t>(len);
    } else {
      // Erasing shortens the buffer by one, and the zero added at the end restores its length.
      // With "ABCD" and position 1, "ACD" remains.
      edit.buf.erase(static_cast<size_t>(pos), 1);
      edit.buf.push_back('\0');
    }
    storeField(scr, field, edit);
  }

  void placeCursor() {
    // The one place that limits the position; the key handlers may leave it one too low or too
    // high. The highest value is the field's last cell, so the cursor stays inside the field even
    // when the name fills it.
    field->cursorPos = static_cast<int16_t>(std::clamp<int>(field->cursorPos, 0, kTemplateNameMax - 1));
    scr.setCursorPos(kFieldRow, kFieldColumn + field->cursorPos);
  }

  ProgramState& st;
  Screen& scr;
  TemplateEntry& entry;
  BarList form;
  // Points into form and is valid until run() destroys the form.
  FormItem* field = nullptr;
  std::string value;
  std::string original;
  EditText edit;
  int insertMode = 0;
  std::optional<FlowResult> result;  // set when the dialog ends
};

}  // namespace

void TemplateSelection(ProgramState& st, int mode) {
  // Other instances may have saved or deleted templates since the start.
  if (mode == 0) LoadTemplateDirectory(st);
  else st.templates.templateDirectory.rewind(false);
  // In the picking mode the cursor has been rewound by now, so an early return cannot look like a
  // choice made earlier.
  if (st.templates.templateDirectory.empty()) return;
  SelectionScreen(st, mode).run();
}

FlowResult SaveTemplateDialog(ProgramState& st, TemplateEntry& entry) { return SaveDialog(st, entry).run(); }

void SaveTemplate(ProgramState& st) {
  const TemplateEntry* loaded = st.templates.templateLoaded
                                    ? st.templates.templateDirectory.itemAt(st.templates.selectedTemplate)
                                    : nullptr;
  TemplateEntry e;
  e.filePosition = 0;
  // A setup no flow has filled keeps the loaded template's kind; without one
  // it is stored as delimited (see entryKindOf).
  e.kind = st.setup.fileKind == FileKind::kNone && loaded ? loaded->kind : entryKindOf(st.setup.fileKind);
  e.headerRecord = st.setup.headerRecord;
  e.commentChar = st.setup.commentChar;
  e.separatorChar = st.setup.separatorChar;
  e.surroundChar = st.setup.surroundChar;
  e.fieldCount = st.setup.inputFieldCount;
  e.inputFieldCount = static_cast<uint16_t>(st.setup.inputFieldList.count());
  if (entryHoldsColumns(e)) e.fieldCount = static_cast<uint16_t>(st.setup.columnList.count());
  // Kept to 16 bits here; AddTemplate refuses a setup whose size does not fit.
  e.recordSize = static_cast<uint16_t>(templateRecordSize(e));
  // A setup that came from a template is offered under that template's name.
  if (loaded) std::memcpy(e.name, loaded->name, sizeof e.name);
  // The names to compare with are those in the store now, saved by other
  // instances too.
  LoadTemplateDirectory(st);

  if (SaveTemplateDialog(st, e) == FlowResult::kAccepted) {
    int at = st.templates.templateDirectory.cursorIndex();
    AddTemplate(st, e, at > 0 ? at : 0);
    // A break that came during the save ends the run before any conversion.
    checkBreak();
  }
  st.templates.templateLoaded = 0;
  st.templates.setupChanged = 0;
}

}  // namespace ac
