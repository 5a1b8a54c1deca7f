/*
 * Shows the input file in a scrolling view, with a status row above it and help rows below, until
 * ESC. BrowseInputFile fits the view to the screen and feeds keys to a Viewer, whose onKey turns a
 * key into a wished line and column. moveTo then limits that position and either redraws or beeps
 * when nothing would change. Lines and columns count from 1, and texts held by the shared line
 * index are released on moves and on leaving.
 */
#include "browse/browse.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "browse/view.h"
#include "engine/lines/line_index.h"
#include "help/help.h"
#include "state/program_state.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr int kHelpRows = 4;
constexpr ScreenText kExitHelp = {kAttrText, 0, 65, "ESC  Exit"};
// Foreground 0 on background 7 as one attribute byte, the same colours the full redraw passes to
// fillRect, so a row opened by a scroll matches the others.
constexpr uint8_t kViewAttr = 0x70;

int digits(long value) { return static_cast<int>(std::to_string(value).size()); }

// The number right-aligned to `width`; a number with more digits than that
// is shown whole.
std::string aligned(long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) >= width) return text;
  std::string out;
  rightAlign(text, out, width);
  return out;
}

enum class Move { kNone, kScrollDown, kScrollUp, kFull };

// Built as an aggregate from the first six fields, so their order must match the initializer in
// BrowseInputFile.
struct Viewer {
  ProgramState& st;
  Screen& scr;
  int top, left, rows, width;
  int32_t lastFirstLine = 1;
  int32_t firstLine = 0;  // nothing shown yet
  int firstColumn = 0;
  bool shown = false;

  int32_t lineCount() const { return st.files.lineIndex.lineCount; }
  int longest() const { return st.files.lineIndex.longestLineLength; }

  void drawStatus() {
    // Numbers are padded to the digits of the largest value, so the text keeps its places while
    // scrolling: with a longest line of 90, column 1 takes two cells.
    int lineDigits = digits(lineCount());
    int columnDigits = digits(longest());
    std::string text = "Line " + aligned(firstLine, lineDigits) + " to " +
                       aligned(std::min<int32_t>(firstLine + rows - 1, lineCount()), lineDigits) + " of " +
                       std::to_string(lineCount()) + "    Column " + aligned(firstColumn, columnDigits) +
                       " to " + aligned(std::min(firstColumn + width - 1, longest()), columnDigits) + " of " +
                       std::to_string(longest());
    // Clears the previous status first, since a shorter text would leave its tail standing.
    scr.console().writeNChar(top - 1, 2, ' ', 74);
    scr.putChars(top - 1, 2, text);
  }

  void drawRow(int row, int32_t line) { browse_view::drawLine(st, row, left, width, line, firstColumn); }

  void draw(Move how) {
    Console& con = scr.console();
    Cell blank{' ', kViewAttr};
    switch (how) {
      case Move::kScrollDown:
        // The rows still in view are moved on the screen, so just the line that enters needs
        // drawing. This holds only when the first line changed by exactly one.
        con.scrollDown(top, left, top + rows - 1, left + width - 1, 1, blank);
        drawRow(top, firstLine);
        break;
      case Move::kScrollUp:
        con.scrollUp(top, left, top + rows - 1, left + width - 1, 1, blank);
        drawRow(top + rows - 1, firstLine + rows - 1);
        break;
      default:
        // drawLine expects a blanked row, and the loop stops at the last line, so the rows below a
        // short file stay blank.
        scr.fillRect(' ', 0, 7, top, left, rows, width);
        for (int r = 0; r < rows && firstLine + r <= lineCount(); ++r) drawRow(top + r, firstLine + r);
        break;
    }
  }

  // Applies a key's new position: limits, tone when blocked, redraw.
  void moveTo(int32_t newLine, int newColumn, Move how) {
    // A file that fits the view keeps its texts, as its first line can never leave 1.
    if (newLine != firstLine && shown && lineCount() > rows) LineIndexReleaseTexts(st.files.lineIndex);
    newLine = std::clamp(newLine, int32_t{1}, lastFirstLine);
    newColumn = browse_view::limitColumn(newColumn, longest(), width);
    if (shown && newLine == firstLine && newColumn == firstColumn) {
      scr.beep(kToneMenu);
      return;
    }
    firstLine = newLine;
    firstColumn = newColumn;
    drawStatus();
    // The first draw has no earlier rows to scroll, so it is a full one whatever the key asked
    // for.
    draw(shown ? how : Move::kFull);
    shown = true;
  }

  // False when the key leaves the viewer.
  bool onKey(int k) {
    switch (k) {
      case key::kUp: moveTo(firstLine - 1, firstColumn, Move::kScrollDown); break;
      case key::kDown: moveTo(firstLine + 1, firstColumn, Move::kScrollUp); break;
      case key::kPgUp: moveTo(firstLine - rows, firstColumn, Move::kFull); break;
      case key::kPgDn: moveTo(firstLine + rows, firstColumn, Move::kFull); break;
      case key::kCtrlPgUp: moveTo(1, firstColumn, Move::kFull); break;
      // Asks for a line past the limit on purpose; moveTo brings it back to the first line of the
      // last full page.
      case key::kCtrlPgDn: moveTo(lineCount(), firstColumn, Move::kFull); break;
      case key::kLeft: moveTo(firstLine, firstColumn - 1, Move::kFull); break;
      case key::kRight: moveTo(firstLine, firstColumn + 1, Move::kFull); break;
      case key::kCtrlLeft: moveTo(firstLine, firstColumn - width, Move::kFull); break;
      case key::kCtrlRight: moveTo(firstLine, firstColumn + width, Move::kFull); break;
      case key::kHome: moveTo(firstLine, 1, Move::kFull); break;
      case key::kEnd: moveTo(firstLine, longest(), Move::kFull); break;
      case key::kF1: ShowHelp(st, HelpTopic::kBrowse); break;
      case key::kEsc: return false;
      default: scr.beep(kToneMenu); break;
    }
    return true;
  }
};

}  // namespace

FlowResult BrowseInputFile(ProgramState& st, int viewTop, int viewLeft, int viewRows, int viewWidth,
                           int repaintFrame) {
  Screen& scr = st.screen;
  viewTop = std::max(viewTop, 4);
  // Keeps four rows free for the help: with 25 screen rows and a top of 4, at most 17 rows remain,
  // and the help starts at row 21.
  if (viewTop + viewRows >= scr.rows() - kHelpRows) viewRows = scr.rows() - viewTop - kHelpRows;
  // Must come before saveRegion, as this return restores nothing.
  if (viewRows < 1 || viewWidth < 1) return FlowResult::kViewTooSmall;

  scr.saveRegion(-1, 0, 0, 0);
  if (repaintFrame) scr.drawMainFrame();
  scr.fillRect(' ', 0, 7, viewTop, viewLeft, viewRows, viewWidth);
  scr.fillRect(' ', 11, 1, viewTop - 1, 0, 1, scr.columns());
  int helpTop = viewTop + viewRows;
  scr.fillRect(' ', 15, 1, helpTop, 0, kHelpRows, viewWidth);
  browse_view::putTextsFrom(scr, browse_view::kScrollHelp, std::size(browse_view::kScrollHelp), helpTop);
  browse_view::putTextsFrom(scr, &kExitHelp, 1, helpTop);

  Viewer v{st, scr, viewTop, viewLeft, viewRows, viewWidth};
  // The last page ends on the last line: 100 lines in 17 rows give 84, showing 84 to 100. A file
  // shorter than the view gives 1.
  v.lastFirstLine = std::max<int32_t>(1, st.files.lineIndex.lineCount - viewRows + 1);
  LineIndexGet(st.files.lineIndex, 1);
  scr.flushKeys();

  // Draws the first page through the normal key path; with nothing shown yet, moveTo cannot take
  // it for a blocked move.
  v.onKey(key::kCtrlPgUp);
  while (v.onKey(scr.readKey())) {
  }

  LineIndexReleaseTexts(st.files.lineIndex);
  scr.restoreRegion();
  return FlowResult::kEscaped;
}

}  // namespace ac
