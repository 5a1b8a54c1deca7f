// Pieces shared by the browse viewer and header record selection: the help
// rows of the scrolling keys, the column limit and the drawing of one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/screen.h"

namespace ac {

struct ProgramState;

namespace browse_view {

// The four rows of scrolling keys; rows count from the first help row.
inline constexpr ScreenText kScrollHelp[] = {
    {kAttrText, 0, 0, "\x18\x19"},
    {kAttrText, 0, 11, "Scroll Up/Down 1 line         HOME       Column 1"},
    {kAttrText, 1, 0, "PgUp/PgDn  Scroll Up/Down 1 page         CTRL+PGUP  Top"},
    {kAttrText, 2, 0, "\x1b\x1a"},
    {kAttrText, 2, 11, "Scroll Left/Right 1 column    END        Last Column"},
    {kAttrText, 3, 0, "CTRL+"},
    {kAttrText, 3, 6, "\x1b\x1a"},
    {kAttrText, 3, 11, "Scroll Left/Right 1 page      CTRL+PGDN  Bottom"},
};

// Draws a table of texts whose rows count from `top`.
void putTextsFrom(Screen& scr, const ScreenText* items, size_t n, int top);

// The first column kept within 1 .. longest - width + 1, or 1 when the
// longest line fits the view.
int limitColumn(int column, int longest, int width);

// Writes line `line` from position `firstColumn` on, at most `width`
// characters, on a row already blanked in its colours; a missing line or
// one shorter than `firstColumn` leaves the row blank.
void drawLine(ProgramState& st, int row, int left, int width, int32_t line, int firstColumn);

}  // namespace browse_view
}  // namespace ac
