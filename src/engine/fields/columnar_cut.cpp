/*
 * Cuts a columnar line by character positions in its charset, and searches and extends the column
 * list. CharPositions maps positions to slices of the line, so the values are views into it until
 * cutColumnarLine copies them.
 */
#include <algorithm>

#include "engine/fields/columnar_cut.h"
#include "util/text.h"

namespace ac {

int cutColumnarLine(const std::string& line, ValueList& out, const ColumnList& columns, Charset charset,
                    CutValues* cut) {
  out.destroy();
  ValueViews views;
  cutColumnarViews(line, views, columns, charset, cut);
  for (std::string_view v : views) out.append(std::string(v));
  return 0;
}

void cutColumnarViews(std::string_view line, ValueViews& out, const ColumnList& columns, Charset charset,
                      CutValues* cut) {
  out.clear();
  if (cut) cut->clear();
  const CharPositions chars(line, charset);
  const int length = static_cast<int>(chars.count());
  for (const ColumnDef& c : columns) {
    if (c.first > length) break;
    int first = std::max<int>(c.first, 1);
    int last = std::min<int>(c.last, length);
    // A column whose last is below its first gets width 0 and still adds an empty value, so later
    // values keep their numbers.
    const int width = std::max(last - first + 1, 0);
    std::string_view column = chars.slice(static_cast<size_t>(first - 1), static_cast<size_t>(width));
    // Tests the whole column before the next line shortens it; size() + 1 is the 1-based number of
    // the value about to be added.
    if (cut && cutDropsText(column, charset)) cut->push_back(static_cast<int>(out.size()) + 1);
    out.push_back(trimView(column.substr(0, charBytes(column, kValueMax, charset)), 'B', ' '));
  }
}

ColumnDef* findColumnAt(int position, ColumnList& columns) {
  for (ColumnDef* c = columns.moveFirst(); c; c = columns.moveNext())
    if (c->first <= position && position <= c->last) return c;
  return nullptr;
}

void insertColumn(const ColumnDef& column, ColumnList& columns) {
  for (ColumnDef* c = columns.moveFirst(); c; c = columns.moveNext()) {
    // With columns 1-5 and 11-15 in the list, 6-10 goes in before 11-15.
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
  // Offset -3 gives (-4 + 10) % 10 = 6, so the ruler starts with '7'.
  int start = ((offset - 1) % 10 + 10) % 10;
  for (int c = 0; c < width; ++c) ruler += kTens[(start + c) % 10];
  return ruler;
}

}  // namespace ac
