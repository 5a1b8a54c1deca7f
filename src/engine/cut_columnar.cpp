/*
 * Cuts fixed-width lines into trimmed values by 1-based columns whose last position is included,
 * and keeps, searches and draws a ruler for the column list. cutColumnarLine copies the views that
 * cutColumnarViews makes; the views themselves need the line to stay alive.
 */
#include <algorithm>

#include "engine/columns.h"
#include "util/text.h"

namespace ac {

int cutColumnarLine(const std::string& line, ValueList& out, const ColumnList& columns) {
  out.destroy();
  ValueViews views;
  cutColumnarViews(line, views, columns);
  for (std::string_view v : views) out.append(std::string(v));
  return 0;
}

void cutColumnarViews(std::string_view line, ValueViews& out, const ColumnList& columns) {
  out.clear();
  const int length = static_cast<int>(line.size());
  for (const ColumnDef& c : columns) {
    // Ends the whole cut, so columns later in the list give no value even if they start earlier.
    if (c.first > length) break;
    int first = std::max<int>(c.first, 1);
    int last = std::min<int>(c.last, length);
    int n = std::min(last - first + 1, kValueMax);
    // A last below first would otherwise reach substr as a huge size_t.
    if (n < 0) n = 0;
    out.push_back(trimView(line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(n)), 'B', ' '));
  }
}

ColumnDef* findColumnAt(int position, ColumnList& columns) {
  for (ColumnDef* c = columns.moveFirst(); c; c = columns.moveNext())
    if (c->first <= position && position <= c->last) return c;
  return nullptr;
}

void insertColumn(const ColumnDef& column, ColumnList& columns) {
  for (ColumnDef* c = columns.moveFirst(); c; c = columns.moveNext()) {
    if (c->first > column.last) {
      columns.insertBefore(column);
      return;
    }
  }
  columns.append(column);
}

std::string buildRuler(int offset, int width) {
  static const char kTens[] = "123456789+";
  std::string ruler;
  // Keeps start in 0 to 9 for offsets below 1: offset 0 gives (-1 + 10) % 10 = 9, the '+'.
  int start = ((offset - 1) % 10 + 10) % 10;
  for (int c = 0; c < width; ++c) ruler += kTens[(start + c) % 10];
  return ruler;
}

}  // namespace ac
