// The column marking screen.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "columnar/mark_columns.h"
#include "engine/fields/column_proposal.h"
#include "engine/fields/columnar_cut.h"
#include "engine/fields/kept_matches.h"
#include "engine/fields/report_junk.h"
#include "engine/lines/line_index.h"
#include "help/help.h"
#include "matchup/matchup.h"
#include "state/program_state.h"
#include "state/run_stop.h"
#include "templates/store_session.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr int kRulerRow = 4;
constexpr int kMarksRow = 5;
constexpr int kFirstDataRow = 6;
constexpr uint8_t kAttrData = 0x31;
constexpr uint8_t kAttrCursorCell = 0x3F;
constexpr uint8_t kMarkChar = 0xB0;
// Neighbouring columns alternate between the two intensities of the marks'
// colours, so that two touching columns read as two.
constexpr uint8_t kAttrMarks[] = {0x1E, 0x16};
// Without colours the two intensities may look alike: every second column's
// marks take the dark shade instead.
constexpr uint8_t kMarkCharAlt = 0xB2;
constexpr int kHelpWidth = 79;

struct HelpLine {
  const char* text;
  const char* key;  // right-aligned so that it ends in the line's last character
};
// drawFrame() draws the first nine or all ten of these, so the template line has to stay last, and
// a new line changes the counts there.
const HelpLine kHelpLines[] = {
    {"Help:", "F1"},
    {"To Begin Mark: Position cursor on the first character in data field", "F2"},
    {"To End Mark  : TAB or \x1A to end of data field", "F3"},
    {"Continue marking all columns in this manner until end of record is reached", ""},
    {"To Redefine a column: Move cursor into column", "F4"},
    {"To move Forward (right) through columns", "TAB"},
    {"To move Backward (left)", "SHIFT+TAB"},
    {"To Process file when all columns are marked", "CTRL+ENTER"},
    {"To Exit without processing", "ESC"},
    {"To reset to the template settings", "F5"},  // only while a template is loaded
};

// Pads the gap so that the line is 79 characters long: "Help:" and "F1" get 72 blanks between
// them, and F1 stands in columns 77 and 78. Text and key together must fit in 79, since the
// subtraction is unsigned.
std::string helpText(const HelpLine& line) {
  std::string text = line.text;
  std::string keyName = line.key;
  if (keyName.empty()) return text;
  return text + std::string(kHelpWidth - text.size() - keyName.size(), ' ') + keyName;
}

// What a key gives while the screen goes on.
constexpr std::optional<FlowResult> kStay;

class ColumnMarker {
 public:
  ColumnMarker(ProgramState& st, ColumnList& columns, const std::vector<ColumnDef>* matchedBy)
      : st_(st),
        scr_(st.screen),
        columns_(columns),
        matchedBy_(matchedBy),
        pageHeight_(st.screen.rows() - 18),
        width_(st.screen.columns()) {}

  FlowResult run() {
    scr_.saveRegion(-1, 0, 0, 0);
    scr_.hideCursor();
    setupOnEntry_ = st_.templates.setupChanged;
    drawFrame();
    scr_.flushKeys();
    junk_ = ReportJunk::ofFile(st_.files.lineIndex, st_.setup.headerRecord);
    startOnFirstDataLine();
    if (columns_.empty()) message_ = "F8 proposes columns";
    std::optional<FlowResult> result = kStay;
    while (result == kStay) {
      // Goes first, because the last key may have left offset_ or row_ out of range and the status
      // text and the ruler depend on the position. Clearing message_ once it is shown lets a
      // message set by the next key last for one pass.
      updateView();
      scr_.showStatus(statusText());
      message_.clear();
      scr_.putChars(kRulerRow, 0, buildRuler(offset_, width_));
      result = onKey(scr_.readKey());
    }
    LineIndexReleaseTexts(st_.files.lineIndex);
    scr_.restoreRegion();
    scr_.clearStatus();
    return *result;
  }

 private:
  void drawFrame() {
    int rows = scr_.rows();
    scr_.fillRect(' ', 1, 3, kFirstDataRow, 0, pageHeight_, width_);
    scr_.fillRect(' ', 15, 1, rows - 12, 0, 12, width_);
    scr_.showStatus("Marking Columns");
    int lines = st_.templates.templateLoaded ? 10 : 9;
    for (int i = 0; i < lines; ++i) {
      std::string text = helpText(kHelpLines[i]);
      scr_.putText({kAttrText, static_cast<int16_t>(rows - 10 + i), 0, text.c_str()});
    }
    scr_.paintRect(11, 1, kRulerRow, 0, 1, width_);
    scr_.fillRect(' ', 14, 1, kMarksRow, 0, 1, width_);
  }

  // The cursor on the first line after the header record that holds data,
  // rather than on the report's title.
  void startOnFirstDataLine() {
    int32_t line = firstDataLine(st_.files.lineIndex, st_.setup.headerRecord, st_.setup.commentChar, junk_);
    line = std::max(line, 1);
    if (line <= pageHeight_) {
      top_ = 1;
      row_ = kFirstDataRow + line - 1;
    } else {
      top_ = line;
      row_ = kFirstDataRow;
    }
  }

  // A message of the last key stays until the next one; a mark being made
  // asks for its end; otherwise the column under the cursor is named.
  std::string statusText() const {
    if (!message_.empty()) return message_;
    if (pending_) return "Position cursor on column end, press F3";
    int n = 0;
    // Takes the first match in list order, as findColumnAt() does, so the column named is the one
    // F4 removes.
    for (const ColumnDef& c : columns_) {
      ++n;
      if (c.first <= position() && position() <= c.last)
        return "Column " + std::to_string(n) + ": positions " + std::to_string(c.first) + "-" +
               std::to_string(c.last);
    }
    return "Position cursor on column start, press F2";
  }

  std::optional<FlowResult> onKey(int k) {
    switch (k) {
      case key::kUp: rowUp(); break;
      case key::kDown: rowDown(); break;
      case key::kPgUp: pageUp(); break;
      case key::kPgDn: pageDown(); break;
      case key::kCtrlPgUp:
        top_ = 1;
        row_ = kFirstDataRow;
        break;
      case key::kCtrlPgDn:
        top_ = st_.files.lineIndex.lineCount - pageHeight_ + 1;
        row_ = kFirstDataRow;
        break;
      case key::kLeft: stepLeft(); break;
      case key::kRight: stepRight(); break;
      case key::kCtrlLeft: edgeLeft(); break;
      case key::kCtrlRight: edgeRight(); break;
      case key::kHome:
        offset_ = 1;
        col_ = 0;
        break;
      case key::kEnd: toEnd(); break;
      case key::kTab:
        if (!toNeighbourColumn(true)) wordForward();
        break;
      case key::kShiftTab:
        if (!toNeighbourColumn(false)) wordBack();
        break;
      case key::kF1: ShowHelp(st_, HelpTopic::kMarkingColumns); break;
      case key::kF2: beginColumn(); break;
      case key::kF3: endColumn(); break;
      case key::kF4: removeColumn(); break;
      case key::kF5: resetToTemplate(); break;
      case key::kF8: proposeFromFile(); break;
      case key::kCtrlEnter: return FlowResult::kAccepted;
      case key::kEsc: return confirmExit() ? FlowResult::kEscaped : kStay;
      default: refuse(); break;
    }
    return kStay;
  }

  // ---- moves ----

  int lastDataRow() const { return kFirstDataRow + pageHeight_ - 1; }
  // Positions count from 1 and col_ from 0, so offset 7 and col_ 68 give 75. Marks are stored in
  // these positions and do not depend on the view.
  int position() const { return offset_ + col_; }

  void rowUp() {
    if (row_ > kFirstDataRow) --row_;
    else --top_;
  }
  void rowDown() {
    if (row_ < lastDataRow()) ++row_;
    else ++top_;
  }
  void pageUp() {
    if (row_ != kFirstDataRow) row_ = kFirstDataRow;
    else top_ -= pageHeight_;
  }
  // Goes to the last row with text first and turns the page on the next press. lastRowDrawn_ comes
  // from the latest updateView(), so a short page stops on its last line.
  void pageDown() {
    if (row_ != lastRowDrawn_) {
      row_ = lastRowDrawn_;
    } else {
      top_ += pageHeight_;
      row_ = kFirstDataRow;
    }
  }
  void stepLeft() {
    if (col_ > 0) --col_;
    else --offset_;
  }
  void stepRight() {
    if (col_ < width_ - 1) ++col_;
    else ++offset_;
  }
  void edgeLeft() {
    if (col_ != 0) col_ = 0;
    else offset_ -= width_;
  }
  void edgeRight() {
    if (col_ != width_ - 1) col_ = width_ - 1;
    else offset_ += width_;
  }
  // Aims at the longest line of the file, not the one under the cursor: 100 characters at width 80
  // give offset 21 and position 100. A file narrower than the screen ends at position 80, beyond
  // its text.
  void toEnd() {
    col_ = width_ - 1;
    offset_ = st_.files.lineIndex.longestLineLength - width_ + 1;
  }

  // Inside a marked column, with no mark being made, to the next (or the
  // previous) column's start: a value of several words is one press away.
  // False where the word moves apply.
  bool toNeighbourColumn(bool forward) {
    const int p = position();
    const ColumnDef* under = pending_ ? nullptr : findColumnAt(p, columns_);
    if (!under) return false;
    const int current = under->first;
    std::optional<int> target;
    for (const ColumnDef& c : columns_) {
      if (forward ? c.first > p && (!target || c.first < *target)
                  : c.first < current && (!target || c.first > *target))
        target = c.first;
    }
    if (!target) return false;
    showPosition(*target);
    return true;
  }

  // The cursor on `target`, the view moved only when it is out of sight.
  void showPosition(int target) {
    if (target < offset_) {
      offset_ = target;
      col_ = 0;
    } else if (target <= offset_ + width_ - 1) {
      col_ = target - offset_;
    } else {
      offset_ = std::min(target, std::max(1, st_.files.lineIndex.longestLineLength - width_ + 1));
      col_ = target - offset_;
    }
  }

  // The characters of the line under the cursor, one a position.
  const std::u32string& cursorLine() const { return pageChars_[static_cast<size_t>(row_ - kFirstDataRow)]; }

  // To the last blank before the next word, so that F3 there ends the field
  // and the cursor then stands on the next one.
  void wordForward() {
    const std::u32string& line = cursorLine();
    int len = static_cast<int>(line.size());
    auto blank = [&](int p) { return line[static_cast<size_t>(p - 1)] == U' '; };
    int p = position();
    if (p > len) {
      toEnd();
      return;
    }
    // On the blank before a word, where a TAB stops, the search starts on that word. In "AAA BBB
    // CCC" position 4 leads to 5, over BBB to 8 and on to 9, giving 8; starting at 4 itself would
    // give 4 again and the cursor would be stuck.
    int i = (blank(p) && p + 1 <= len && !blank(p + 1)) ? p + 1 : p;
    while (i <= len && !blank(i)) ++i;
    while (i <= len && blank(i)) ++i;
    if (i > len) {
      toEnd();
      return;
    }
    int target = i - 1;
    // A target out of view becomes the left edge if a full view still fits from there. With 200
    // characters at width 80, 90 becomes the offset; 180 would run past the end, so the offset is
    // 121 and col_ 59.
    if (target >= offset_ && target <= offset_ + width_ - 1) {
      col_ = target - offset_;
    } else if (target + width_ - 1 <= st_.files.lineIndex.longestLineLength) {
      offset_ = target;
      col_ = 0;
    } else {
      offset_ = st_.files.lineIndex.longestLineLength - width_ + 1;
      col_ = target - offset_;
    }
  }

  // Back to the blank before the previous word; a cursor beyond the line's
  // end searches from its last character.
  void wordBack() {
    const std::u32string& line = cursorLine();
    auto blank = [&](int p) { return line[static_cast<size_t>(p - 1)] == U' '; };
    // Three passes follow: out of the current word, over the gap, over the previous word. From 10
    // in "AAA BBB CCC" they stop at 8, 7 and 4. Without a blank further left, or on an empty line,
    // they end at 0, which becomes 1.
    int i = std::min(position(), static_cast<int>(line.size()));
    while (i >= 1 && !blank(i)) --i;
    while (i >= 1 && blank(i)) --i;
    while (i >= 1 && !blank(i)) --i;
    int target = std::max(i, 1);
    if (target < offset_) {
      offset_ = target;
      col_ = 0;
    } else {
      col_ = target - offset_;
    }
  }

  // ---- columns ----

  // Asked before a mark may fall inside an existing column; the box is gone
  // again after the answer.
  bool confirmRedefine() {
    scr_.messageBox("Redefine the existing column? ESC=NO, ENTER=YES");
    int yes = scr_.confirmKey();
    scr_.restoreRegion();
    return yes != 0;
  }

  // Removes the column under `position` when there is one and the user agrees.
  // False when the user said no.
  bool clearWayAt(int p) {
    if (!findColumnAt(p, columns_)) return true;
    if (!confirmRedefine()) return false;
    // findColumnAt() made this column the current one. It goes at once, even if the mark that
    // replaces it is not finished, which is why the flag is set here too.
    columns_.removeCurrent();
    st_.templates.setupChanged = 1;
    return true;
  }

  // Another F2 while a start is pending just moves the start. A "no" to the question drops the
  // start, whereas endColumn() keeps it so that F3 can be pressed elsewhere.
  void beginColumn() {
    int p = position();
    if (!clearWayAt(p)) {
      pending_ = false;
      refuse();
      return;
    }
    pending_ = true;
    pendingStart_ = p;
  }

  void endColumn() {
    if (!pending_) {
      refuse();
      return;
    }
    int q = position();
    if (!clearWayAt(q)) {
      refuse();
      return;
    }
    ColumnDef column;
    column.first = static_cast<int16_t>(std::min(pendingStart_, q));
    column.last = static_cast<int16_t>(std::max(pendingStart_, q));
    insertColumn(column, columns_);
    pending_ = false;
    st_.templates.setupChanged = 1;
    // On to the next position, where F2 can start a touching column without hitting this one.
    stepRight();
  }

  // Asks no question, unlike F2 and F3 inside a column. A pending start is dropped as well.
  void removeColumn() {
    if (!findColumnAt(position(), columns_)) {
      refuse();
      return;
    }
    columns_.removeCurrent();
    pending_ = false;
    st_.templates.setupChanged = 1;
  }

  void resetToTemplate() {
    if (!st_.templates.templateLoaded) {
      refuse();
      return;
    }
    // A template that cannot be read leaves the marks as they are.
    LoadTemplate(st_.templates, st_.setup, st_.files.programPath, st_.templates.selectedTemplate,
                 TemplatePart::kColumns);
    st_.templates.setupChanged = setupOnEntry_;
    offset_ = 1;
    reloadPage_ = true;
  }

  // Marks already made are replaced only when the user agrees: a proposal
  // changes columns, and a changed column loses its matches.
  void proposeFromFile() {
    const ColumnProposal p =
        proposeColumns(st_.files.lineIndex, st_.setup.headerRecord, st_.setup.commentChar, junk_);
    reloadPage_ = true;  // the proposal read lines of its own
    ColumnList proposed;
    for (const ColumnDef& c : p.columns) insertColumn(c, proposed);
    int dropped = 0;
    if (!columns_.empty() && !p.columns.empty()) {
      if (!confirmReplace()) return;
      dropped = matchesDroppedBy(proposed);
      columns_.destroy();
    }
    for (const ColumnDef& c : proposed) insertColumn(c, columns_);
    if (!p.columns.empty()) st_.templates.setupChanged = 1;
    pending_ = false;
    message_ = count(p.columns.size(), " column", " columns") + " proposed from " +
               count(static_cast<size_t>(p.linesUsed), " line", " lines");
    if (dropped > 0) message_ += "; " + droppedMatchesText(dropped);
  }

  static std::string count(size_t n, const char* one, const char* many) { return countText(n, one, many); }

  bool confirmReplace() {
    const auto marked = static_cast<size_t>(columns_.count());
    const std::string what = marked == 1 ? "the column" : "the " + count(marked, " columns", " columns");
    scr_.messageBox("Replace " + what + " with a proposal? ENTER replaces, ESC keeps");
    const int replace = scr_.confirmKey();
    scr_.restoreRegion();
    return replace != 0;
  }

  // The matches whose columns are marked now and not in `proposed`.
  int matchesDroppedBy(const ColumnList& proposed) const {
    if (!matchedBy_) return 0;
    const FieldRenumbering now = renumberByColumn(*matchedBy_, columns_);
    const FieldRenumbering then = renumberByColumn(*matchedBy_, proposed);
    int dropped = 0;
    for (const FieldMatchup& m : st_.setup.matchupList) {
      const auto n = static_cast<size_t>(m.inputFieldNumber);
      if (n > 0 && n < now.size() && now[n] != 0 && then[n] == 0) ++dropped;
    }
    return dropped;
  }

  bool confirmExit() {
    scr_.messageBox("ESC to exit mapping, ENTER to continue");
    int goOn = scr_.confirmKey();
    scr_.restoreRegion();
    return goOn == 0;
  }

  void refuse() { scr_.beep(kToneMenu); }

  // ---- drawing ----

  void updateView() {
    // The inner max keeps the bounds in order, as std::clamp needs, when the file is smaller than
    // the view.
    top_ = std::clamp(top_, 1, std::max(1, st_.files.lineIndex.lineCount - pageHeight_ + 1));
    offset_ = std::clamp(offset_, 1, std::max(1, st_.files.lineIndex.longestLineLength - width_ + 1));
    if (top_ != pageTop_ || reloadPage_) readPage();
    int shown = std::clamp(st_.files.lineIndex.lineCount - top_ + 1, 0, pageHeight_);
    // An empty file counts as one row, so that the cursor has row 6 to stand on; three lines give
    // row 8.
    lastRowDrawn_ = kFirstDataRow + std::max(shown, 1) - 1;
    row_ = std::clamp(row_, kFirstDataRow, lastRowDrawn_);
    drawMarks();
    drawLines();
    paintHighlights();
  }

  void readPage() {
    if (st_.files.lineIndex.lineCount > pageHeight_) LineIndexReleaseTexts(st_.files.lineIndex);
    page_.assign(static_cast<size_t>(pageHeight_), std::string());
    pageChars_.assign(static_cast<size_t>(pageHeight_), std::u32string());
    for (int i = 0; i < pageHeight_; ++i) {
      // Copied out: the entry may leave the window before the page is drawn.
      const auto at = static_cast<size_t>(i);
      if (const std::string* text = readLineOrStop(st_, top_ + i)) page_[at] = *text;
      pageChars_[at] = lineChars(page_[at], st_.files.lineIndex.charset);
    }
    pageTop_ = top_;
    reloadPage_ = false;
  }

  void drawMarks() {
    Console& con = scr_.console();
    con.writeNChar(kMarksRow, 0, ' ', width_);
    con.writeNAttr(kMarksRow, 0, kAttrMarks[0], width_);
    const bool colours = con.hasColours();
    int n = 0;
    for (const ColumnDef& column : columns_) {
      const bool second = n++ % 2 == 1;
      const uint8_t attr = kAttrMarks[second ? 1 : 0];
      const uint8_t mark = second && !colours ? kMarkCharAlt : kMarkChar;
      int from = std::max<int>(column.first, offset_);
      int to = std::min<int>(column.last, offset_ + width_ - 1);
      if (from > to) continue;
      con.writeNChar(kMarksRow, from - offset_, mark, to - from + 1);
      con.writeNAttr(kMarksRow, from - offset_, attr, to - from + 1);
    }
  }

  void drawLines() {
    Console& con = scr_.console();
    for (int i = 0; i < pageHeight_; ++i) {
      int row = kFirstDataRow + i;
      con.writeNChar(row, 0, ' ', width_);
      scr_.putFileText(row, 0, page_[static_cast<size_t>(i)], st_.files.lineIndex.charset, offset_, width_);
    }
  }

  void paintHighlights() {
    Console& con = scr_.console();
    con.writeNAttr(kRulerRow, 0, kAttrLabel, width_);
    for (int i = 0; i < pageHeight_; ++i) {
      int row = kFirstDataRow + i;
      con.writeNAttr(row, 0, row == row_ ? kAttrText : kAttrData, width_);
    }
    // Painted after the rows, which would cover it. The console cursor is hidden, so these two
    // cells are what shows the position.
    con.writeNAttr(kRulerRow, col_, kAttrCursorCell, 1);
    con.writeNAttr(row_, col_, kAttrCursorCell, 1);
  }

  ProgramState& st_;
  Screen& scr_;
  ColumnList& columns_;
  const std::vector<ColumnDef>* const matchedBy_;
  const int pageHeight_;
  const int width_;
  int top_ = 1;
  int pageTop_ = 0;  // the top line whose texts page_ holds; 0 before the first read
  bool reloadPage_ = true;
  std::vector<std::string> page_;
  std::vector<std::u32string> pageChars_;  // the same lines by position
  int offset_ = 1;
  int row_ = kFirstDataRow;
  int col_ = 0;
  int lastRowDrawn_ = kFirstDataRow;
  bool pending_ = false;
  int pendingStart_ = 0;
  int16_t setupOnEntry_ = 0;
  ReportJunk junk_;
  std::string message_;  // shown in the status field until the next key
};

}  // namespace

FlowResult markColumns(ProgramState& st, ColumnList& columns, const std::vector<ColumnDef>* matchedBy) {
  return ColumnMarker(st, columns, matchedBy).run();
}

}  // namespace ac
