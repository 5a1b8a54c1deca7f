/*
 * Shows a popup listing the workbook's sheets with their row counts and returns the one picked.
 * chooseSheet() turns away the cases with nothing to list, then a SheetList lives for that one
 * call: run() lays out the box, opens on the sheet in use and loops on keys until ENTER,
 * Ctrl+ENTER or ESC. Keys other than these and F1 go through move() to a ScrollList, and redraw()
 * paints the rows from top1_ and current_, which hold the scroll state.
 */
#include "frame/sheet_list.h"

#include <algorithm>
#include <string>

#include "help/help.h"
#include "screen/menus.h"
#include "screen/scroll_list.h"
#include "state/program_state.h"
#include "util/utf8.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr int kListGroup = 1;
constexpr int kMostRows = 12;
// Sheet names are at most 31 characters in .xlsx; longer .ods names are cut.
constexpr int kNameWidth = 31;
constexpr int kCountWidth = 18;  // "2,147,483,647 rows"
constexpr int kBarWidth = kNameWidth + 2 + kCountWidth;
constexpr uint8_t kBarAttr = 0x70;
constexpr uint8_t kChosenAttr = 0x0F;
constexpr char kTitle[] = "Sheets of the workbook";
constexpr char kKeys[] = "ENTER = Read the sheet   ESC = Return   F1 = HELP";

std::string rowsText(uint64_t n) { return countText(n, " row", " rows"); }

class SheetList {
 public:
  SheetList(ProgramState& st, const std::vector<uint64_t>& rows)
      : st_(st), scr_(st.screen), rows_(rows), count_(static_cast<int>(rows.size())) {}

  std::optional<size_t> run() {
    const int shown = std::min(count_, kMostRows);
    const bool scrolls = count_ > shown;
    const int width = std::max<int>(kBarWidth + (scrolls ? kMoreMarkWidth + 1 : 0), sizeof kKeys - 1) + 4;
    // Four rows besides the list: the top edge, the title, a blank row and the bottom edge, which
    // carries the keys.
    const int height = shown + 4;
    top_ = (scr_.rows() - height) / 2;
    left_ = (scr_.columns() - width) / 2;
    shown_ = shown;
    scr_.openBox(0, 7, top_, left_, height, width);
    scr_.putChars(top_ + 1, left_ + (width - static_cast<int>(sizeof kTitle - 1)) / 2, kTitle);
    scr_.putChars(top_ + height - 1, left_ + 2, kKeys);
    for (int i = 0; i < shown; ++i) {
      SelectorBar bar;
      bar.group = kListGroup;
      bar.row = static_cast<int16_t>(firstRow() + i);
      bar.column = static_cast<int16_t>(left_ + 2);
      bar.width = kBarWidth;
      bar.normalAttr = kBarAttr;
      bar.selectedAttr = kChosenAttr;
      bars_.append(bar);
    }
    current_ = static_cast<int>(std::min(st_.files.workbook->sheet, rows_.size() - 1)) + 1;
    // Puts the current sheet on the last visible row where it can: with 20 sheets, 12 rows and
    // sheet 15 current, top1_ is 15 - 12 + 1 = 4. The clamp gives 1 when everything fits.
    top1_ = std::clamp(current_ - shown + 1, 1, std::max(1, count_ - shown + 1));
    redraw();

    std::optional<size_t> chosen;
    for (bool done = false; !done;) {
      const int k = scr_.readKey();
      switch (k) {
        case key::kEnter:
        case key::kCtrlEnter:
          chosen = static_cast<size_t>(current_ - 1);
          done = true;
          break;
        case key::kEsc: done = true; break;
        case key::kF1: ShowHelp(st_, HelpTopic::kWorkbooks); break;
        default: move(k); break;
      }
    }
    bars_.destroy();
    scr_.restoreRegion();
    return chosen;
  }

 private:
  int firstRow() const { return top_ + 3; }  // under the title and a blank row

  void move(int k) {
    ScrollList list(count_, shown_, shown_);
    const std::optional<ScrollList::Move> moved = list.onKey(k, top1_, current_);
    if (!moved || *moved == ScrollList::Move::kNone) {
      scr_.beep(kToneMenu);
      return;
    }
    redraw();
  }

  void redraw() {
    const std::vector<SheetInfo>& sheets = st_.files.workbook->book->sheets();
    for (int i = 0; i < shown_; ++i) {
      const int row = firstRow() + i;
      const size_t n = static_cast<size_t>(top1_ + i - 1);
      scr_.fillRect(' ', kBarAttr % 16, kBarAttr / 16, row, left_ + 2, 1, kBarWidth);
      const std::string name = n < sheets.size() ? sheets[n].name : "";
      scr_.putFileText(row, left_ + 2, name, Charset::kUtf8, 1, kNameWidth);
      const std::string count = rowsText(rows_[n]);
      scr_.putChars(row, left_ + 2 + kBarWidth - static_cast<int>(count.size()), count);
    }
    // The bars stay on their screen rows while the sheets scroll, so the sheet becomes a row
    // number: sheet 15 with top1_ at 4 is bar 12.
    selectBar(scr_, bars_, current_ - top1_ + 1, kListGroup, 1, 1);
    if (count_ > shown_)
      drawMoreMarks(scr_, firstRow(), firstRow() + shown_ - 1, left_ + 2 + kBarWidth + 1, top1_ > 1,
                    top1_ + shown_ - 1 < count_, 0x70);
  }

  ProgramState& st_;
  Screen& scr_;
  const std::vector<uint64_t>& rows_;
  int count_;
  int shown_ = 0;
  int top_ = 0, left_ = 0;
  int top1_ = 1;     // the sheet on the list's first row, 1-based
  int current_ = 1;  // the sheet under the bar, 1-based
  BarList bars_;
};

}  // namespace

std::optional<size_t> chooseSheet(ProgramState& st, const std::vector<uint64_t>& rows) {
  // run() reads the workbook and takes rows.size() - 1, which would wrap round for an empty list.
  // The caller gets the same empty result as for ESC.
  if (!st.files.workbook || rows.empty()) return std::nullopt;
  return SheetList(st, rows).run();
}

}  // namespace ac
