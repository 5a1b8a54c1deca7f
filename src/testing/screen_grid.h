// Whole screen regions as readable grids: text rows (UTF-8 glyphs) and a map
// of attribute letters, so a test states what the screen should look like.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/console.h"

namespace ac::testing {

// Letters for the attributes of the screens; any other attribute shows as '?'.
//   k 0x07  B 0x1B  Y 0x1E  W 0x1F  S 0x70  G 0x2F  D 0x08
char attrLetter(uint8_t attr);

// Rows top .. top + height - 1, columns left .. left + width - 1.
std::vector<std::string> textRows(const Console& con, int top, int left, int height, int width);
std::vector<std::string> attrRows(const Console& con, int top, int left, int height, int width);
// One row as text, trailing blanks cut (for quick checks of a line).
std::string rowText(const Console& con, int row, int left = 0, int width = Console::kColumns);

}  // namespace ac::testing

// EXPECT that a region matches; a failure prints both grids side by side.
#define EXPECT_GRID(con, top, left, rows)                                                   \
  EXPECT_EQ(::ac::testing::textRows((con), (top), (left), static_cast<int>((rows).size()),  \
                                    (rows).empty() ? 0 : ::ac::testing::glyphCount((rows)[0])), \
            (rows))
#define EXPECT_ATTRS(con, top, left, rows)                                                  \
  EXPECT_EQ(::ac::testing::attrRows((con), (top), (left), static_cast<int>((rows).size()),  \
                                    (rows).empty() ? 0 : static_cast<int>((rows)[0].size())), \
            (rows))

namespace ac::testing {
// Number of UTF-8 characters in a string.
int glyphCount(const std::string& s);
}  // namespace ac::testing
