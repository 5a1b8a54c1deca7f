// The console layer: an 80 x 25 grid of PC character cells (code page 437
// byte, attribute byte), a cursor, a PC-style keyboard stream and tones.
// Screens write into the grid; a back end shows it (a terminal) or keeps it
// for inspection (the virtual console of the tests).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ac {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  // A character of a UTF-8 file that code page 437 lacks (0: none); `ch`
  // then holds a stand-in. Only file text sets it.
  char32_t uc = 0;
  bool operator==(const Cell&) const = default;
};

// The console's cursor-shape record; attr -1 hides the cursor.
struct CursorShape {
  int16_t start = 6;
  int16_t end = 7;
  int16_t width = 1;
  int16_t attr = 0;
  bool operator==(const CursorShape&) const = default;
};

class Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  virtual ~Console() = default;

  int columns() const { return kColumns; }
  int rows() const { return kRows; }

  // Runs of cells starting at (row, col), wrapping to the next row; cells off
  // the screen are ignored (reads give blanks).
  void readCells(int row, int col, Cell* out, int n) const;
  void writeCells(int row, int col, const Cell* in, int n);
  void writeChars(int row, int col, std::string_view text);  // attributes kept
  // Unicode characters, one a cell, attributes kept: those that code page 437
  // has become its codes, the others stay Unicode.
  void writeUnicode(int row, int col, std::u32string_view text);
  void writeNChar(int row, int col, uint8_t ch, int n);
  void writeNAttr(int row, int col, uint8_t attr, int n);
  void writeNCell(int row, int col, Cell cell, int n);
  // Scroll the rectangle rows top..bottom, columns left..right by `lines`;
  // lines < 0 or larger than the height clears it with `fill`.
  void scrollUp(int top, int left, int bottom, int right, int lines, Cell fill);
  void scrollDown(int top, int left, int bottom, int right, int lines, Cell fill);

  CursorShape cursorShape() const { return shape_; }
  void setCursorShape(CursorShape s) { shape_ = s; }
  int cursorRow() const { return curRow_; }
  int cursorCol() const { return curCol_; }
  void setCursorPos(int row, int col) {
    curRow_ = row;
    curCol_ = col;
  }

  const Cell& at(int row, int col) const { return cells_[row * kColumns + col]; }

  // Keyboard in the PC's form: a character code 1..255, or 0 / 224 followed by
  // the scan code of an extended key. Blocks; returns -1 when a signal
  // interrupted the wait, so the caller can act on it.
  virtual int readKeyByte() = 0;
  virtual bool keyWaiting() = 0;
  virtual void tone(int frequency, int milliseconds) = 0;

  // Shows what was written. A back end may hold back updates made in quick
  // succession (progress boxes) unless `now` is set; before a key is read the
  // caller passes now = true.
  virtual void present(bool now) { (void)now; }

  // False where attributes show only as bold and reverse video, so that a
  // screen which tells cells apart by colour alone can use glyphs instead.
  virtual bool hasColours() const { return true; }

 protected:
  std::array<Cell, kColumns * kRows> cells_{};
  CursorShape shape_{};
  int curRow_ = 0;
  int curCol_ = 0;
};

}  // namespace ac
