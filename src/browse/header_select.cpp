/*
 * Lets the user pick a line of the input file with a highlighted bar and returns its number, or 0
 * after ESC. SelectHeaderRecord lays out the screen, then passes keys to a Selector until onKey
 * gives a result that is not negative. The selected line is not stored but follows from the first
 * line shown and the bar's row, so apply changes both together. It moves the bar alone where it
 * can, and otherwise rewrites the rows of the view.
 */
#include <algorithm>
#include <iterator>
#include <string>

#include "browse/browse.h"
#include "browse/view.h"
#include "engine/lines/line_index.h"
#include "help/help.h"
#include "state/program_state.h"

namespace ac {

namespace {

constexpr int kStatusRow = 4;
constexpr int kViewTop = 5;

constexpr ScreenText kSelectHelp[] = {
    {kAttrText, 0, 0, "Select the header record, and press ENTER"},
    {kAttrText, 1, 0, "Press ESC to return without selecting"},
};

struct Selector {
  ProgramState& st;
  Screen& scr;
  int width;
  int rows;
  int32_t lastFirstLine = 1;
  // Lowest row the bar may reach: the bottom of the view, or the row of the last line in a shorter
  // file.
  int lastBarRow = kViewTop;
  int32_t firstLine = 0;  // nothing shown yet
  int firstColumn = 0;
  int barRow = kViewTop;
  bool shown = false;

  int32_t lineCount() const { return st.files.lineIndex.lineCount; }
  int32_t selected() const { return firstLine + barRow - kViewTop; }

  void paintBar(int row, int fg, int bg) { scr.paintRect(fg, bg, row, 0, 1, width); }

  void apply(int32_t newLine, int newColumn, int newBar) {
    newLine = std::min(newLine, lastFirstLine);
    if (newLine != firstLine && shown && lineCount() > rows) LineIndexReleaseTexts(st.files.lineIndex);
    newLine = std::max(newLine, int32_t{1});
    // Near the end of the file the bar never stands below its last line.
    if (lineCount() - newLine < rows)
      newBar = std::max(kViewTop, std::min(newBar, kViewTop + static_cast<int>(lineCount() - newLine)));

    scr.console().writeNChar(kStatusRow, 2, ' ', 74);
    // Uses the new, already limited position, because firstLine and barRow still hold the old one
    // here.
    scr.putChars(kStatusRow, 2, "Line selected: " + std::to_string(newLine + newBar - kViewTop));

    if (newBar != barRow || !shown) {
      // Normal colours go on before the bar's: on the first draw both calls hit the same row, and
      // the other order would wipe out the bar.
      paintBar(barRow, 0, 7);
      paintBar(newBar, 15, 0);
      barRow = newBar;
      // A move of the bar alone leaves the texts as they are, so it ends here without a redraw or
      // a beep.
      if (shown && newLine == firstLine && newColumn == firstColumn) return;
    }
    newColumn = browse_view::limitColumn(newColumn, st.files.lineIndex.longestLineLength, width);
    if (shown && newLine == firstLine && newColumn == firstColumn) {
      scr.beep(kToneMenu);
      return;
    }
    firstLine = newLine;
    firstColumn = newColumn;
    for (int r = 0; r < rows; ++r) {
      int row = kViewTop + r;
      // Blanks the characters without giving colours, since the bar is already painted by now and
      // has to survive the redraw.
      scr.console().writeNChar(row, 0, ' ', width);
      if (firstLine + r <= lineCount()) browse_view::drawLine(st, row, 0, width, firstLine + r, firstColumn);
    }
    shown = true;
  }

  // The line number once ENTER or ESC ends the selection, else -1.
  int32_t onKey(int k) {
    // The bar travels inside the view first; the file scrolls under it only once it stands on the
    // edge row.
    int atTop = barRow == kViewTop;
    int atBottom = barRow == lastBarRow;
    switch (k) {
      case key::kUp:
        if (atTop) apply(firstLine - 1, firstColumn, barRow);
        else apply(firstLine, firstColumn, barRow - 1);
        break;
      case key::kDown:
        if (atBottom) apply(firstLine + 1, firstColumn, barRow);
        else apply(firstLine, firstColumn, barRow + 1);
        break;
      case key::kPgUp:
        // The first press takes the bar to the top row, and only the next one turns the page.
        if (!atTop) apply(firstLine, firstColumn, kViewTop);
        else if (firstLine == 1) scr.beep(kToneMenu);
        else apply(firstLine - rows, firstColumn, barRow);
        break;
      case key::kPgDn:
        // Mirrors PgUp. The last page has to be caught here, because apply would see the bar jump
        // from bottom to top and accept the key instead of beeping.
        if (!atBottom) apply(firstLine, firstColumn, lastBarRow);
        else if (firstLine >= lastFirstLine) scr.beep(kToneMenu);
        else apply(firstLine + rows, firstColumn, kViewTop);
        break;
      case key::kCtrlPgUp: apply(1, firstColumn, kViewTop); break;
      case key::kCtrlPgDn: apply(lineCount(), firstColumn, kViewTop); break;
      case key::kLeft: apply(firstLine, firstColumn - 1, barRow); break;
      case key::kRight: apply(firstLine, firstColumn + 1, barRow); break;
      case key::kCtrlLeft: apply(firstLine, firstColumn - width, barRow); break;
      case key::kCtrlRight: apply(firstLine, firstColumn + width, barRow); break;
      case key::kHome: apply(firstLine, 1, barRow); break;
      case key::kEnd: apply(firstLine, st.files.lineIndex.longestLineLength, barRow); break;
      case key::kEnter: return selected();
      case key::kF1: ShowHelp(st, HelpTopic::kHeaderRecord); break;
      case key::kEsc: return 0;
      default: scr.beep(kToneMenu); break;
    }
    return -1;
  }
};

}  // namespace

int32_t SelectHeaderRecord(ProgramState& st) {
  Screen& scr = st.screen;
  const int screenRows = scr.rows();
  const int width = scr.columns();
  // Five rows above the view and seven from helpTop down are kept free: 25 screen rows leave 13,
  // on rows 5 to 17.
  const int viewRows = screenRows - 12;
  const int helpTop = screenRows - 7;

  scr.saveRegion(-1, 0, 0, 0);
  scr.hideCursor();
  scr.fillRect(' ', 11, 1, kStatusRow, 0, 1, width);
  scr.fillRect(' ', 0, 7, kViewTop, 0, viewRows, width);
  scr.fillRect(' ', 15, 1, helpTop, 0, 6, width);
  browse_view::putTextsFrom(scr, kSelectHelp, std::size(kSelectHelp), helpTop);
  // Follows the two rows of selection help; its own four rows complete the six filled above.
  browse_view::putTextsFrom(scr, browse_view::kScrollHelp, std::size(browse_view::kScrollHelp), helpTop + 2);

  Selector sel{st, scr, width, viewRows};
  sel.lastFirstLine = std::max<int32_t>(1, st.files.lineIndex.lineCount - viewRows + 1);
  // On 25 rows a file of 4 lines gives row 8, and one of 13 or more gives row 17. std::clamp needs
  // its lower bound not above the upper, so the screen must have at least 13 rows.
  sel.lastBarRow = static_cast<int>(
      std::clamp<int32_t>(kViewTop + st.files.lineIndex.lineCount - 1, kViewTop, screenRows - 8));
  LineIndexGet(st.files.lineIndex, 1);
  scr.flushKeys();

  int32_t result = sel.onKey(key::kCtrlPgUp);
  while (result < 0) result = sel.onKey(scr.readKey());

  LineIndexReleaseTexts(st.files.lineIndex);
  scr.restoreRegion();
  return result;
}

}  // namespace ac
