/*
 * Turns console cells into strings a test can compare, one string a row. textRows and attrRows
 * share the walk in cellRows and differ only in how a cell is rendered. A glyph may take several
 * bytes, so region and glyphCount step by UTF-8 character, which also suits the one-byte letters
 * of attribute rows.
 */
#include "testing/screen_grid.h"

#include "util/cp437.h"

namespace ac::testing {

char attrLetter(uint8_t attr) {
  switch (attr) {
    case 0x07: return 'k';
    case 0x1B: return 'B';
    case 0x1E: return 'Y';
    case 0x16: return 'o';  // the marks' other intensity
    case 0x1F: return 'W';
    case 0x70: return 'S';
    case 0x2F: return 'G';
    case 0x08: return 'D';
    case 0x0F: return 'H';
    case 0x13: return 's';
    case 0x4F: return 'R';
    case 0x31: return 'c';
    case 0x3F: return 'X';
    case 0x3E: return 'y';
    case 0x0E: return 't';
    case 0x71: return 'g';
    case 0x17: return 'f';
    case 0x74: return 'r';
    case 0x2E: return 'T';
    case 0x20: return 'b';
    default: return '?';
  }
}

namespace {

// Bytes in the UTF-8 sequence that starts with `lead`.
size_t glyphBytes(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// Each cell of the region as `show` gives it.
template <class Show>
Grid cellRows(const Console& con, int top, int left, int height, int width, Show show) {
  Grid rows;
  for (int r = top; r < top + height; ++r) {
    std::string line;
    for (int c = left; c < left + width; ++c) line += show(con.at(r, c));
    rows.push_back(line);
  }
  return rows;
}

// A nonzero Unicode value wins; with zero the glyph comes from the cell's code page 437 byte.
std::string glyphOf(const Cell& cell) {
  if (!cell.uc) return cp437ToUtf8(cell.ch);
  std::string s;
  appendUtf8(s, cell.uc);
  return s;
}

}  // namespace

Grid textRows(const Console& con, int top, int left, int height, int width) {
  return cellRows(con, top, left, height, width, glyphOf);
}

Grid attrRows(const Console& con, int top, int left, int height, int width) {
  return cellRows(con, top, left, height, width, [](const Cell& cell) { return attrLetter(cell.attr); });
}

// `rows` must hold at least top + height entries; a line that ends before the last column gives a
// shorter part.
Grid region(const Grid& rows, int top, int left, int height, int width) {
  Grid out;
  for (int r = top; r < top + height; ++r) {
    const std::string& line = rows[static_cast<size_t>(r)];
    std::string part;
    int col = 0;
    for (size_t i = 0; i < line.size(); ++col) {
      // col counts glyphs, i counts bytes: in "é=" the first glyph fills bytes 0 and 1, so '=' is
      // column 1 at byte 2.
      size_t n = glyphBytes(static_cast<unsigned char>(line[i]));
      if (col >= left && col < left + width) part += line.substr(i, n);
      i += n;
    }
    out.push_back(part);
  }
  return out;
}

std::string rowText(const Console& con, int row, int left, int width) {
  std::string line;
  for (int c = left; c < left + width; ++c) line += glyphOf(con.at(row, c));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Continuation bytes look like 10xxxxxx and are skipped, so E2 95 90 counts as one.
int glyphCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace ac::testing
