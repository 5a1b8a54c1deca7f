/*
 * Draws texts, boxes, messages and the status row on a console, and turns its key bytes into
 * single key codes. Call setup first: it saves the user's screen as the oldest entry of the save
 * stack, then makes the cursor shapes used later. Opening a box pushes what it covers, and
 * restoreRegion pops the newest entry, so boxes close in reverse order of opening. At shutdown
 * restoreUserScreen skips whatever is still open and goes back to that oldest entry.
 */
#include "screen/screen.h"

#include <algorithm>
#include <cstring>

#include "util/interrupt.h"
#include "util/utf8.h"
#include "util/windows1252.h"

namespace ac {

namespace {
constexpr int kStatusRow = 2;
constexpr int kStatusCol = 19;
constexpr int kStatusWidth = 60;
constexpr int kLabelCol = 2;
constexpr char kStatusLabel[] = "Function Status:";
const char kTitle[] = "Converting ASCII File For Import";
}  // namespace

void Screen::setup() {
  columns_ = con_.columns();
  rows_ = con_.rows();
  // Must follow the reading of columns_, which sizes the saved copy, and come before the clearing
  // below, or the user's screen would be lost.
  saveRegion(-1, 0, 0, 0);
  normalCursor_ = con_.cursorShape();
  hiddenCursor_ = normalCursor_;
  hiddenCursor_.attr = -1;
  insertCursor_ = normalCursor_;
  // A lower start line makes a taller cursor: a start of 6 becomes 3.
  insertCursor_.start = static_cast<int16_t>(normalCursor_.start / 2);
  con_.setCursorShape(hiddenCursor_);
  rows_ = 25;
  clearScreen(7, 0);
}

void Screen::putText(const ScreenText& item) {
  int n = static_cast<int>(std::strlen(item.text));
  con_.writeNAttr(item.row, item.column, item.attr, n);
  con_.writeChars(item.row, item.column, item.text);
}

void Screen::putTexts(const ScreenText* items, size_t n) {
  for (size_t i = 0; i < n; ++i) putText(items[i]);
}

int Screen::putFileText(int row, int col, std::string_view text, Charset charset, int first, int width) {
  // A position below 1 would turn into a huge offset in the unsigned cast below.
  if (first < 1 || width <= 0) return 0;
  const std::string_view shown =
      charSlice(text, static_cast<size_t>(first - 1), static_cast<size_t>(width), charset);
  switch (charset) {
    case Charset::kPc:
      break;
    case Charset::kUtf8: {
      const std::u32string chars = utf8Decode(shown);
      con_.writeUnicode(row, col, chars);
      // Counts decoded characters, not bytes, since a character of several bytes still fills one
      // cell.
      return static_cast<int>(chars.size());
    }
    case Charset::kWindows1252: {
      std::u32string chars(shown.size(), U' ');
      for (size_t i = 0; i < shown.size(); ++i)
        chars[i] = windows1252ToUnicode(static_cast<uint8_t>(shown[i]));
      con_.writeUnicode(row, col, chars);
      return static_cast<int>(chars.size());
    }
  }
  con_.writeChars(row, col, shown);
  return static_cast<int>(shown.size());
}

void Screen::fillRect(uint8_t ch, int fg, int bg, int top, int left, int height, int width) {
  // A height of 0 still fills one row.
  if (height == 0) height = 1;
  Cell cell{ch, makeAttr(fg, bg)};
  for (int r = 0; r < height; ++r) con_.writeNCell(top + r, left, cell, width);
}

void Screen::paintRect(int fg, int bg, int top, int left, int height, int width) {
  if (height == 0) height = 1;
  uint8_t attr = makeAttr(fg, bg);
  for (int r = 0; r < height; ++r) con_.writeNAttr(top + r, left, attr, width);
}

void Screen::clearScreen(int fg, int bg) {
  con_.scrollUp(0, 0, rows_ - 1, columns_ - 1, -1, Cell{' ', makeAttr(fg, bg)});
}

void Screen::openBox(int fg, int bg, int top, int left, int height, int width) {
  // Has to precede the fill, because the copy is read from the cells the box is about to cover.
  saveRegion(top, left, height, width);
  fillRect(' ', fg, bg, top, left, height, width);
  int bottom = top + height - 1;
  int right = left + width - 1;
  con_.writeNChar(top, left, 196, width);
  con_.writeNChar(bottom, left, 196, width);
  for (int r = top; r <= bottom; ++r) {
    con_.writeNChar(r, left, 179, 1);
    con_.writeNChar(r, right, 179, 1);
  }
  // The corners go last, as the side lines run through the top and bottom rows too and would
  // overwrite them.
  con_.writeNChar(top, right, 191, 1);
  con_.writeNChar(bottom, right, 217, 1);
  con_.writeNChar(top, left, 218, 1);
  con_.writeNChar(bottom, left, 192, 1);
}

// The box stays up, with its region on the save stack, until a restoreRegion takes it away. The
// four extra columns are a border and a blank on each side: 10 characters give a width of 14, and
// on 80 columns the box starts at column 33.
void Screen::messageBox(std::string_view text) {
  int width = static_cast<int>(text.size()) + 4;
  int top = (25 - 5) / 2;
  int left = (columns_ - width) / 2;
  openBox(15, 2, top, left, 5, width);
  con_.writeChars(top + 2, left + 2, text);
  con_.setCursorShape(hiddenCursor_);
}

void Screen::messageBox(std::string_view first, std::string_view second) {
  int width = static_cast<int>(std::max(first.size(), second.size())) + 4;
  int top = (25 - 6) / 2;
  int left = (columns_ - width) / 2;
  openBox(15, 2, top, left, 6, width);
  con_.writeChars(top + 2, left + 2, first);
  con_.writeChars(top + 3, left + 2, second);
  con_.setCursorShape(hiddenCursor_);
}

void Screen::drawMainFrame() {
  ScreenText title{kAttrTitle, 1, static_cast<int16_t>(centreColumn(kTitle)), kTitle};
  clearScreen(11, 1);
  putText(title);
  putText({kAttrText, kStatusRow, kLabelCol, kStatusLabel});
  con_.writeNAttr(kStatusRow, kStatusCol, kAttrText, kStatusWidth);
  con_.writeNCell(0, 0, Cell{223, kAttrTitle}, columns_);
}

// Comes to 19 + 60 - 2 = 77 cells, the length at which showStatus cuts a text.
int Screen::statusRowWidth() { return kStatusCol + kStatusWidth - kLabelCol; }

void Screen::showStatus(std::string_view text) {
  // Up to 60 characters stay in the field from column 19; the 61st moves the whole text to column
  // 2, over the label.
  if (text.size() > static_cast<size_t>(kStatusWidth)) {
    constexpr int kWide = kStatusCol + kStatusWidth - kLabelCol;
    if (text.size() > static_cast<size_t>(kWide)) text = text.substr(0, kWide);
    // The field's colour over the label and the gap before the field too.
    con_.writeNAttr(kStatusRow, kLabelCol, kAttrText, kStatusCol - kLabelCol);
    con_.writeChars(kStatusRow, kLabelCol, text);
    // Blanks the rest of the row's room so that no tail of a longer earlier status remains.
    con_.writeNChar(kStatusRow, kLabelCol + static_cast<int>(text.size()), ' ',
                    kWide - static_cast<int>(text.size()));
    wideStatus_ = true;
    return;
  }
  // A wide text may lie over the label, which the writes below do not reach.
  restoreStatusLabel();
  con_.writeChars(kStatusRow, kStatusCol, text);
  con_.writeNChar(kStatusRow, kStatusCol + static_cast<int>(text.size()), ' ',
                  kStatusWidth - static_cast<int>(text.size()));
}

void Screen::clearStatus() {
  restoreStatusLabel();
  con_.writeNChar(kStatusRow, kStatusCol, ' ', kStatusWidth);
}

void Screen::restoreStatusLabel() {
  if (!wideStatus_) return;
  wideStatus_ = false;
  con_.writeChars(kStatusRow, kLabelCol, kStatusLabel);
  // The label's 16 characters from column 2 end before column 18, which leaves one blank to write
  // before the field at 19.
  const int end = kLabelCol + static_cast<int>(sizeof kStatusLabel - 1);
  con_.writeNChar(kStatusRow, end, ' ', kStatusCol - end);
}

int Screen::centreColumn(std::string_view text) const {
  int len = static_cast<int>(text.size());
  // A text wider than the screen starts at column 1; one of 32 characters on 80 columns starts at
  // 24.
  return len <= columns_ ? (columns_ - len) / 2 : 1;
}

// Pushes a copy of the cells with the cursor's shape and position, so that restoreRegion brings
// back both. A top of -1 takes the whole screen and ignores the other arguments.
int Screen::saveRegion(int top, int left, int height, int width) {
  SavedRegion region;
  region.shape = con_.cursorShape();
  region.cursorRow = static_cast<int16_t>(con_.cursorRow());
  region.cursorCol = static_cast<int16_t>(con_.cursorCol());
  region.top = static_cast<int16_t>(top);
  if (top == -1) {
    // Asks the console for its rows because rows_ is held at 25 after setup, while the user's
    // screen may be higher.
    region.cells.resize(static_cast<size_t>(con_.rows() * columns_));
    con_.readCells(0, 0, region.cells.data(), con_.rows() * columns_);
  } else {
    region.left = static_cast<int16_t>(left);
    region.height = static_cast<int16_t>(height);
    region.width = static_cast<int16_t>(width);
    region.cells.resize(static_cast<size_t>(height * width));
    for (int r = 0; r < height; ++r) con_.readCells(top + r, left, region.cells.data() + r * width, width);
  }
  return saveStack_.prepend(std::move(region));
}

int Screen::restoreRegion() {
  SavedRegion* region = saveStack_.moveFirst();
  if (!region) return 0;
  if (region->top == -1) {
    con_.writeCells(0, 0, region->cells.data(), static_cast<int>(region->cells.size()));
  } else {
    for (int r = 0; r < region->height; ++r)
      con_.writeCells(region->top + r, region->left, region->cells.data() + r * region->width, region->width);
  }
  con_.setCursorShape(region->shape);
  con_.setCursorPos(region->cursorRow, region->cursorCol);
  // The entry is dropped last, since region points into the stack until here.
  return saveStack_.dropThroughCursor();
}

void Screen::restoreUserScreen() {
  if (!saveStack_.moveLast()) return;
  // New entries go in at the front, so the oldest is last; dropping everything up to the one
  // before it leaves the user's screen for restoreRegion.
  saveStack_.movePrev(1);
  saveStack_.dropThroughCursor();
  restoreRegion();
}

int Screen::setCursorShape(int normal) {
  if (normal) {
    con_.setCursorShape(normalCursor_);
    return 0;
  }
  con_.setCursorShape(insertCursor_);
  return 1;
}

namespace {
int readByte(Console& con) {
  for (;;) {
    checkBreak();
    int b = con.readKeyByte();
    // A negative value means no byte came, as when a signal is pending, so the loop goes round to
    // checkBreak to act on it.
    if (b >= 0) return b;
  }
}
}  // namespace

int Screen::readKey() {
  // Shows all drawing so far before the wait, however recent the last update was.
  con_.present(true);
  int c = readByte(con_);
  // A first byte of 0 or 224 announces a special key, whose second byte is returned negated: 0
  // then 72 gives -72, key::kUp.
  if (c == 224 || c == 0) return -(readByte(con_) & 0xFF);
  return c;
}

// Reads whole keys, so a two-byte key is never left half taken.
void Screen::flushKeys() {
  while (con_.keyWaiting()) readKey();
}

int Screen::confirmKey() {
  // Keys typed before the question appeared must not answer it.
  flushKeys();
  beep(kToneMenu);
  for (;;) {
    int k = readKey();
    if (k == key::kEnter) return 1;
    if (k == key::kEsc) return 0;
    beep(kToneRefused);
  }
}

void Screen::beep(int tone) {
  // Keeps the index within the three entries of kTones; other values make no sound.
  if (tone < 0 || tone > 2) return;
  con_.tone(kTones[tone].frequency, kTones[tone].milliseconds);
}

void Screen::progressStep() {
  checkBreak();
  con_.present(false);
}

}  // namespace ac
