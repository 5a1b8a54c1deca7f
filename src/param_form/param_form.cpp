/*
 * Runs a form of grouped input items until the user accepts or escapes it. Each pass of the loop
 * reads a key, lets it move between groups or edit the current item, then redraws that item from
 * its stored value. One edit buffer serves all the items, so a move stores the old item before it
 * loads the next. Accepting first checks the items in group order, then refuses a header record
 * that is a long line; a refusal puts the user on the failing group.
 */
#include "param_form/param_form.h"

#include <algorithm>
#include <optional>

#include "browse/browse.h"
#include "engine/run/template_apply.h"
#include "help/help.h"
#include "state/program_state.h"

namespace ac {

// The item keeps the text and number pointers as given, so what they point to must outlive it.
// Validation reads group 1 through text and group 4 through number.
FormItem makeFormItem(int group, int row, int width, int kind, int maxLength, std::string* text,
                      int32_t* number) {
  FormItem item;
  item.hasValue = 1;
  item.group = static_cast<int16_t>(group);
  item.row = static_cast<int16_t>(row);
  item.column = 27;
  item.height = 1;
  item.width = static_cast<int16_t>(width);
  item.selected = 1;
  item.kind = static_cast<int16_t>(kind);
  item.maxLength = static_cast<int16_t>(maxLength);
  item.text = text;
  item.number = number;
  return item;
}

// Returns the first failing group with its status shown, or 0 when the form may be accepted. The
// outer loop makes the lowest group win whatever the order of the list.
int validateForm(Screen& scr, BarList& list, int32_t lineCount) {
  for (int g = 1; g <= 4; ++g) {
    for (FormItem& item : list) {
      if (!item.selected || !item.hasValue || item.group != g) continue;
      if (g == 1 && (!item.text || item.text->empty())) {
        scr.showStatus(kSeparatorRequired);
        return g;
      }
      // Without a number there is no value to name, so the general status is shown.
      if (g == 4 && (!item.number || !headerRecordValid(*item.number, lineCount))) {
        scr.showStatus(item.number ? invalidHeaderRecordStatus(*item.number, lineCount) : kHeaderRecordInvalid);
        return g;
      }
    }
  }
  return 0;
}

namespace {

constexpr int kLastGroup = kHeaderRecordGroup;
constexpr const char* kHowToAccept = "CTRL+ENTER or Ctrl+J accepts the values";

// Keeps references to the items and keys and a view of the status, so the caller's objects must
// last until run returns.
class ParamForm {
 public:
  ParamForm(ProgramState& st, BarList& items, const ParamFormKeys& keys, std::string_view status)
      : st_(st), scr_(st.screen), items_(items), keys_(keys), group_(keys.firstGroup), status_(status) {}

  FlowResult run() {
    for (FormItem& item : items_) loadField(scr_, &item, edit_);
    // The loop above left the last item in the shared buffer; the current one is loaded again so
    // that editing starts from its text.
    loadField(scr_, current(), edit_);
    current()->cursorPos = 0;
    scr_.setCursorShape(1);
    placeCursor();
    focusGroup(scr_, items_, group_);
    if (status_.empty()) scr_.clearStatus();
    else scr_.showStatus(status_);
    std::optional<FlowResult> result;
    while (!result) {
      int k = scr_.readKey();
      // Cleared before the key is handled, so a message the key raises stays up until the next
      // key.
      scr_.clearStatus();
      result = onKey(k);
      if (!result) showCurrent();
    }
    scr_.hideCursor();
    return *result;
  }

 private:
  // Looked up afresh from group_ on each call, so it changes as soon as group_ does. The result is
  // used without a null check: every group the user can reach needs an item.
  FormItem* current() { return selectedBar(items_, group_); }

  // Empty while the form goes on.
  std::optional<FlowResult> onKey(int k) {
    switch (k) {
      case key::kDown: goTo(group_ == kLastGroup ? keys_.firstGroup : group_ + 1); break;
      case key::kEnter:
        // Where the terminal sends ENTER for Ctrl+ENTER, the user would
        // otherwise go round the form for ever.
        if (group_ == kLastGroup) {
          goTo(keys_.firstGroup);
          scr_.showStatus(kHowToAccept);
        } else {
          goTo(group_ + 1);
        }
        break;
      case key::kUp: goTo(group_ == keys_.firstGroup ? kLastGroup : group_ - 1); break;
      case key::kCtrlEnter: return accept();
      case key::kEsc: return FlowResult::kEscaped;
      case key::kF1: aside([&] { ShowHelp(st_, keys_.helpTopic); }); break;
      case key::kF2: aside([&] { BrowseInputFile(st_, 11, 0, scr_.rows() - 11, 80, 0); }); break;
      case key::kF3: selectHeader(); break;
      case key::kTab:
        if (!keys_.tabSetsSeparator) return typed(k);
        if (!refusedAsLocked()) tab();
        break;
      case key::kLeft:
      case key::kRight:
        // Plain arrows move the cursor only in the header record group, the Ctrl arrows in any
        // group. Neither checks the range, as showCurrent clamps the position afterwards.
        if (group_ == kHeaderRecordGroup) moveCursor(k == key::kLeft ? -1 : 1);
        break;
      case key::kCtrlLeft: moveCursor(-1); break;
      case key::kCtrlRight: moveCursor(1); break;
      case key::kHome:
      case key::kCtrlHome: current()->cursorPos = 0; break;
      case key::kEnd: toLastChar(); break;
      case key::kCtrlEnd:
        if (!refusedAsLocked()) cutAt(pos());
        break;
      case key::kDel:
        if (!refusedAsLocked()) deleteAt(pos());
        break;
      case key::kBackspace:
        if (!refusedAsLocked() && pos() > 0) {
          // Steps back first, then deletes under the cursor: with "123" and the cursor at 2, the
          // "2" goes and "13" is left.
          --current()->cursorPos;
          deleteAt(pos());
        }
        break;
      default: return typed(k);
    }
    return std::nullopt;
  }

  std::optional<FlowResult> typed(int k) {
    if (!refusedAsLocked()) typeChar(scr_, edit_, current(), k, 0);
    return std::nullopt;
  }

  // An edit of a locked item is refused, saying why.
  bool refusedAsLocked() {
    // Bit g locks group g, so a mask of 2 locks group 1 alone.
    if (!(keys_.lockedGroups & (1u << group_))) return false;
    scr_.showStatus(keys_.lockedWhy);
    scr_.beep(kToneRefused);
    return true;
  }

  // An empty result keeps the form open, both for a failing group and for a long header record.
  std::optional<FlowResult> accept() {
    int failing = validateForm(scr_, items_, st_.files.lineIndex.lineCount);
    if (failing == 0) return refuseLongHeader() ? std::nullopt : std::optional(FlowResult::kAccepted);
    goTo(failing);
    scr_.beep(kToneRefused);
    return std::nullopt;
  }

  // True when the header record chosen is a long line: the form stays on it.
  bool refuseLongHeader() {
    for (const FormItem& item : items_) {
      if (item.group != kHeaderRecordGroup || !item.number) continue;
      if (!headerRecordIsLong(st_.files.lineIndex, *item.number)) return false;
      goTo(kHeaderRecordGroup);
      scr_.showStatus(longHeaderRecordStatus(*item.number));
      scr_.beep(kToneError);
      return true;
    }
    return false;
  }

  // The order matters: current() follows group_, so the buffer must be stored before group_
  // changes, or the old text would land in the new item.
  void goTo(int g) {
    dimSelected(scr_, items_, group_);
    paintBars(scr_, items_, g);
    storeField(scr_, current(), edit_);
    group_ = g;
    current()->cursorPos = 0;
    placeCursor();
    loadField(scr_, current(), edit_);
  }

  // Help, browse and header selection run over the form with the cursor hidden.
  template <class F>
  void aside(F run) {
    scr_.hideCursor();
    run();
    scr_.setCursorShape(1);
  }

  void selectHeader() {
    if (group_ != kHeaderRecordGroup) {
      scr_.beep(kToneMenu);
      return;
    }
    int32_t line = 0;
    aside([&] { line = SelectHeaderRecord(st_); });
    // Zero or less leaves the number as it was. A chosen line is written straight to the value,
    // and showCurrent then reloads the buffer from it.
    if (line > 0 && current()->number) *current()->number = line;
  }

  void tab() {
    // In group 1 the tab's display character replaces the whole value; in other groups the key
    // only moves the cursor.
    if (group_ == 1) edit(std::string(1, kTabDisplayChar));
    toLastChar();
  }

  std::string text() const { return edit_.str(); }
  int pos() { return current()->cursorPos; }
  void moveCursor(int by) { current()->cursorPos = static_cast<int16_t>(pos() + by); }
  void toLastChar() {
    current()->cursorPos = static_cast<int16_t>(std::max<int>(0, static_cast<int>(text().size()) - 1));
  }

  void cutAt(int at) {
    std::string t = text();
    // A position at or past the end changes nothing; "abcd" cut at 2 leaves "ab".
    if (at >= 0 && at < static_cast<int>(t.size())) edit(t.substr(0, static_cast<size_t>(at)));
  }

  void deleteAt(int at) {
    std::string t = text();
    if (at >= 0 && at < static_cast<int>(t.size())) edit(t.erase(static_cast<size_t>(at), 1));
  }

  // The edited text becomes the value at once, as typed characters do.
  void edit(const std::string& t) {
    size_t room = static_cast<size_t>(current()->maxLength);
    // The buffer is always maxLength characters and a NUL: with maxLength 3, "ab" is followed by
    // two NULs and "abcd" is cut to "abc".
    edit_.buf.assign(room + 1, '\0');
    edit_.buf.replace(0, std::min(t.size(), room), t, 0, room);
    storeField(scr_, current(), edit_);
  }

  // After every key the field shows its stored value and the cursor stands
  // inside it, where the next character will go.
  void showCurrent() {
    FormItem* item = current();
    loadField(scr_, item, edit_);
    // The last position is maxLength - 1, so a one-character item holds the cursor at 0.
    item->cursorPos = static_cast<int16_t>(std::clamp<int>(item->cursorPos, 0, item->maxLength - 1));
    placeCursor();
  }

  void placeCursor() {
    FormItem* item = current();
    scr_.setCursorPos(item->row, item->column + item->cursorPos);
  }

  ProgramState& st_;
  Screen& scr_;
  BarList& items_;
  const ParamFormKeys& keys_;
  int group_;
  std::string_view status_;
  EditText edit_;
};

}  // namespace

FlowResult runParamForm(ProgramState& st, BarList& items, const ParamFormKeys& keys,
                        std::string_view status) {
  return ParamForm(st, items, keys, status).run();
}

}  // namespace ac
