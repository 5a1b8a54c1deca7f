// Whole screen regions as readable grids: text rows (UTF-8 glyphs) and a map
// of attribute letters, so a test states what the screen should look like.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/console.h"
#include "testing/repeat.h"

namespace ac::testing {

// Screen rows top to bottom: UTF-8 glyphs, or one attribute letter a cell.
using Grid = std::vector<std::string>;

// Letters for the attributes of the screens, one each, so every screen's map
// reads alike; any other attribute shows as '?'.
//   k 0x07 start screen           B 0x1B labels, blue ground
//   Y 0x1E titles                 W 0x1F texts and fields
//   S 0x70 selected bar, popups   G 0x2F boxes, help window
//   D 0x08 screen dimmed under a box
//   H 0x0F chosen line (popups, help keys, header bar, matchup row)
//   s 0x13 hints, the matchup's other column, the selected template
//   R 0x4F invalid matchup box
//   c 0x31 marking page, template list    X 0x3F marking cursor cell
//   y 0x3E template key names             t 0x0E template titles
//   g 0x71 save dialog                    f 0x17 template name field
//   r 0x74 template notice
//   T 0x2E help title                     b 0x20 help key bar
char attrLetter(uint8_t attr);

// Rows top .. top + height - 1, columns left .. left + width - 1.
Grid textRows(const Console& con, int top, int left, int height, int width);
Grid attrRows(const Console& con, int top, int left, int height, int width);
// The same region cut from rows kept earlier (text or letters), by glyphs.
Grid region(const Grid& rows, int top, int left, int height, int width);
// One row as text, trailing blanks cut (for quick checks of a line).
std::string rowText(const Console& con, int row, int left = 0, int width = Console::kColumns);

}  // namespace ac::testing

// EXPECT that a region matches; a failure prints both grids side by side.
#define EXPECT_GRID(con, top, left, rows)                                                       \
  EXPECT_EQ(::ac::testing::textRows((con), (top), (left), static_cast<int>((rows).size()),      \
                                    (rows).empty() ? 0 : ::ac::testing::glyphCount((rows)[0])), \
            (rows))
#define EXPECT_ATTRS(con, top, left, rows)                                                    \
  EXPECT_EQ(::ac::testing::attrRows((con), (top), (left), static_cast<int>((rows).size()),    \
                                    (rows).empty() ? 0 : static_cast<int>((rows)[0].size())), \
            (rows))

namespace ac::testing {
// Number of UTF-8 characters in a string.
int glyphCount(const std::string& s);
}  // namespace ac::testing
