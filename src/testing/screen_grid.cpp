#include "testing/screen_grid.h"

#include "screen/cp437.h"

namespace ac::testing {

char attrLetter(uint8_t attr) {
  switch (attr) {
    case 0x07: return 'k';
    case 0x1B: return 'B';
    case 0x1E: return 'Y';
    case 0x1F: return 'W';
    case 0x70: return 'S';
    case 0x2F: return 'G';
    case 0x08: return 'D';
    default: return '?';
  }
}

std::vector<std::string> textRows(const Console& con, int top, int left, int height, int width) {
  std::vector<std::string> rows;
  for (int r = top; r < top + height; ++r) {
    std::string line;
    for (int c = left; c < left + width; ++c) line += cp437ToUtf8(con.at(r, c).ch);
    rows.push_back(line);
  }
  return rows;
}

std::vector<std::string> attrRows(const Console& con, int top, int left, int height, int width) {
  std::vector<std::string> rows;
  for (int r = top; r < top + height; ++r) {
    std::string line;
    for (int c = left; c < left + width; ++c) line += attrLetter(con.at(r, c).attr);
    rows.push_back(line);
  }
  return rows;
}

std::string rowText(const Console& con, int row, int left, int width) {
  std::string line;
  for (int c = left; c < left + width; ++c) line += cp437ToUtf8(con.at(row, c).ch);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

int glyphCount(const std::string& s) {
  int n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace ac::testing
