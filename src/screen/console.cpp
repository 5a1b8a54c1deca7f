/*
 * Reads, writes and scrolls cells in one row-major array. The run functions turn row and column
 * into a linear position and test it cell by cell, so a run continues on the next row and its
 * parts off the grid are skipped. The scrolls clip to a rectangle first and then copy within it.
 * Nothing here moves the cursor or calls present(), so both are left to the caller.
 */
#include "screen/console.h"

#include <algorithm>

#include "util/cp437.h"

namespace ac {

namespace {
constexpr int kCells = Console::kColumns * Console::kRows;
}

void Console::readCells(int row, int col, Cell* out, int n) const {
  // Only the linear position is checked, not the column: row 0, column 80 is position 80, the
  // start of row 1.
  int pos = row * kColumns + col;
  for (int i = 0; i < n; ++i, ++pos) out[i] = (pos >= 0 && pos < kCells) ? cells_[pos] : Cell{};
}

void Console::writeCells(int row, int col, const Cell* in, int n) {
  int pos = row * kColumns + col;
  for (int i = 0; i < n; ++i, ++pos)
    if (pos >= 0 && pos < kCells) cells_[pos] = in[i];
}

void Console::writeChars(int row, int col, std::string_view text) {
  int pos = row * kColumns + col;
  for (unsigned char c : text) {
    // Clearing uc matters, or the cell would keep an earlier Unicode character beside its new
    // byte.
    if (pos >= 0 && pos < kCells) cells_[pos].ch = c, cells_[pos].uc = 0;
    ++pos;
  }
}

void Console::writeUnicode(int row, int col, std::u32string_view text) {
  int pos = row * kColumns + col;
  for (char32_t c : text) {
    if (pos >= 0 && pos < kCells) {
      // ASCII skips the table lookup. A negative code means no equivalent: ch becomes '?' and uc
      // keeps the character.
      const int code = c < 0x80 ? static_cast<int>(c) : unicodeToCp437(c);
      cells_[pos].ch = static_cast<uint8_t>(code >= 0 ? code : '?');
      cells_[pos].uc = code >= 0 ? 0 : c;
    }
    ++pos;
  }
}

void Console::writeNChar(int row, int col, uint8_t ch, int n) {
  int pos = row * kColumns + col;
  for (int i = 0; i < n; ++i, ++pos)
    if (pos >= 0 && pos < kCells) cells_[pos].ch = ch, cells_[pos].uc = 0;
}

void Console::writeNAttr(int row, int col, uint8_t attr, int n) {
  int pos = row * kColumns + col;
  for (int i = 0; i < n; ++i, ++pos)
    if (pos >= 0 && pos < kCells) cells_[pos].attr = attr;
}

void Console::writeNCell(int row, int col, Cell cell, int n) {
  int pos = row * kColumns + col;
  for (int i = 0; i < n; ++i, ++pos)
    if (pos >= 0 && pos < kCells) cells_[pos] = cell;
}

namespace {
struct Rect {
  int top, left, bottom, right;
  bool valid() const { return top <= bottom && left <= right; }
};
// A rectangle wholly off the screen comes out with its edges crossed, which valid() then rejects.
Rect clip(int top, int left, int bottom, int right) {
  return {std::max(top, 0), std::max(left, 0), std::min(bottom, Console::kRows - 1),
          std::min(right, Console::kColumns - 1)};
}
}  // namespace

void Console::scrollUp(int top, int left, int bottom, int right, int lines, Cell fill) {
  Rect r = clip(top, left, bottom, right);
  if (!r.valid()) return;
  int height = r.bottom - r.top + 1;
  // With the full height every source row lies past the bottom, so all cells become fill. Zero
  // lines copies each cell onto itself.
  if (lines < 0 || lines > height) lines = height;
  // Top row first: each source row lies below its target and must be read before it is
  // overwritten.
  for (int row = r.top; row <= r.bottom; ++row)
    for (int c = r.left; c <= r.right; ++c) {
      int src = row + lines;
      cells_[row * kColumns + c] = src <= r.bottom ? cells_[src * kColumns + c] : fill;
    }
}

void Console::scrollDown(int top, int left, int bottom, int right, int lines, Cell fill) {
  Rect r = clip(top, left, bottom, right);
  if (!r.valid()) return;
  int height = r.bottom - r.top + 1;
  if (lines < 0 || lines > height) lines = height;
  // Bottom row first, for the same reason in the other direction.
  for (int row = r.bottom; row >= r.top; --row)
    for (int c = r.left; c <= r.right; ++c) {
      int src = row - lines;
      cells_[row * kColumns + c] = src >= r.top ? cells_[src * kColumns + c] : fill;
    }
}

}  // namespace ac
