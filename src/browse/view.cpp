/*
 * Draws help tables and single file lines for the scrolling views and limits how far they scroll
 * sideways.
 */
#include "browse/view.h"

#include <algorithm>
#include <string_view>

#include "engine/lines/line_index.h"
#include "state/program_state.h"
#include "state/run_stop.h"

namespace ac::browse_view {

void putTextsFrom(Screen& scr, const ScreenText* items, size_t n, int top) {
  for (size_t i = 0; i < n; ++i) {
    ScreenText t = items[i];
    t.row = static_cast<int16_t>(top + t.row);
    scr.putText(t);
  }
}

int limitColumn(int column, int longest, int width) {
  if (longest <= width) return 1;
  // A longest line of 90 in a view of 80 allows first columns 1 to 11.
  return std::clamp(column, 1, longest - width + 1);
}

void drawLine(ProgramState& st, int row, int left, int width, int32_t line, int firstColumn) {
  const std::string* read = readLineOrStop(st, line);
  if (!read) return;
  st.screen.putFileText(row, left, *read, st.files.lineIndex.charset, firstColumn, width);
}

}  // namespace ac::browse_view
