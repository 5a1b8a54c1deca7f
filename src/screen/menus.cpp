/*
 * Moves and paints the selection in lists of bars, and edits the form fields that belong to such
 * bars. Selection changes only set flags on a bar, and paintBars later draws the flagged bars, so
 * several changes can be made before one paint. A field is edited in an EditText: loadField fills
 * it from the item's value, typeChar checks a character, has insertChar place it and storeField
 * write the value back and redraw. Group -1 stands for the bars of all groups.
 */
#include "screen/menus.h"

#include <cstring>
#include <limits>
#include <vector>

namespace ac {

namespace {

bool inGroup(const SelectorBar& bar, int g) { return g == -1 || bar.group == g; }

// The pointers refer to the list's own bars in list order, so a change made through them changes
// the list.
std::vector<SelectorBar*> groupBars(BarList& list, int g) {
  std::vector<SelectorBar*> bars;
  for (SelectorBar& bar : list)
    if (inGroup(bar, g)) bars.push_back(&bar);
  return bars;
}

// Sets attributes alone; the characters under the bar stay as they are.
void paintOne(Screen& scr, const SelectorBar& bar, uint8_t attr) {
  for (int i = 0; i < bar.height; ++i) scr.console().writeNAttr(bar.row + i, bar.column, attr, bar.width);
}

// The edit text always offers maxLength + 1 bytes, NULs behind the text.
void fitBuffer(const FormItem& item, EditText& edit) {
  // The extra byte keeps buf[0] readable even when maxLength is 0 or negative. The buffer only
  // grows here, so text already in it is kept.
  size_t need = static_cast<size_t>(item.maxLength < 0 ? 0 : item.maxLength) + 1;
  if (edit.buf.size() < need) edit.buf.resize(need, '\0');
}

void redrawField(Screen& scr, FormItem& item, const EditText& edit) {
  int n = item.maxLength < 0 ? 0 : item.maxLength;
  // Blanking the whole field first removes what a longer earlier text left on screen.
  scr.console().writeNChar(item.row, item.column, ' ', n);
  std::string text = edit.str();
  if (text.size() > static_cast<size_t>(n)) text.resize(static_cast<size_t>(n));
  // A stored TAB shows as the arrow too, not as the glyph of byte 9.
  if (item.kind != 1)
    for (char& c : text)
      if (c == '\t') c = kTabDisplayChar;
  scr.putChars(item.row, item.column, text);
  if (text.empty()) item.cursorPos = 0;
}

bool accepts(int kind, int ch) {
  bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
  bool digit = ch >= '0' && ch <= '9';
  switch (kind) {
    case 0: return ch == ' ' || letter;
    case 1: return ch == ' ' || digit;
    // Codes that are neither letter, digit nor blank pass, TAB included: a comma is taken, 'a' and
    // '7' are refused.
    case 2: return ch != ' ' && !letter && !digit;
    case 3: return ch >= 32;
    default: return false;
  }
}

}  // namespace

// n counts from 1 within group g. A number out of range selects nothing, so with reset set it just
// clears the group; without reset an earlier selection stays beside the new one.
void selectBar(Screen& scr, BarList& list, int n, int g, int reset, int paint) {
  std::vector<SelectorBar*> bars = groupBars(list, g);
  if (reset) {
    for (SelectorBar* bar : bars) {
      bar->selected = 0;
      bar->repaint = 1;
    }
  }
  if (n >= 1 && list.count() >= n && static_cast<int>(bars.size()) >= n) {
    bars[static_cast<size_t>(n - 1)]->selected = 1;
    bars[static_cast<size_t>(n - 1)]->repaint = 1;
  }
  if (paint) paintBars(scr, list, g);
}

void paintBars(Screen& scr, BarList& list, int g) {
  for (SelectorBar& bar : list) {
    if (!inGroup(bar, g) || !bar.repaint) continue;
    // Clearing the flag makes a second call draw nothing until a bar changes again.
    bar.repaint = 0;
    paintOne(scr, bar, bar.selected ? bar.selectedAttr : bar.normalAttr);
  }
}

void dimSelected(Screen& scr, BarList& list, int g) {
  for (SelectorBar& bar : list) {
    if (!inGroup(bar, g) || !bar.selected) continue;
    paintOne(scr, bar, bar.normalAttr);
    // The bar stays selected and only looks normal; the flag lets the next paintBars of its group
    // highlight it again.
    bar.repaint = 1;
  }
}

void focusGroup(Screen& scr, BarList& list, int g) {
  // Dimming must come first: it flags the selected bars of all groups, and painting group g then
  // highlights its own, while the others stay dimmed until their group gets the focus.
  dimSelected(scr, list, -1);
  paintBars(scr, list, g);
}

namespace {

// Moves the selection of group g one bar along `bars` (in walking order),
// wrapping at the end; with nothing selected the first bar of the walk is taken.
SelectorBar* stepSelection(std::vector<SelectorBar*>& bars) {
  if (bars.empty()) return nullptr;
  size_t next = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    if (!bars[i]->selected) continue;
    bars[i]->selected = 0;
    bars[i]->repaint = 1;
    // With three bars and the third selected, i + 1 is 3 and the walk wraps to index 0. A single
    // bar is deselected and then selected again.
    next = i + 1 < bars.size() ? i + 1 : 0;
    break;
  }
  bars[next]->selected = 1;
  bars[next]->repaint = 1;
  return bars[next];
}

}  // namespace

SelectorBar* barDown(Screen& scr, BarList& list, int g, int paint) {
  std::vector<SelectorBar*> bars = groupBars(list, g);
  SelectorBar* bar = stepSelection(bars);
  if (paint) paintBars(scr, list, g);
  return bar;
}

SelectorBar* barUp(Screen& scr, BarList& list, int g, int paint) {
  std::vector<SelectorBar*> bars = groupBars(list, g);
  // Walking the reversed list turns the same step into an upward one: from the first bar it wraps
  // to the last, and with nothing selected it takes the last.
  std::vector<SelectorBar*> reversed(bars.rbegin(), bars.rend());
  SelectorBar* bar = stepSelection(reversed);
  if (paint) paintBars(scr, list, g);
  return bar;
}

// Counts from 1 within the group, as selectBar's n does; -1 means nothing is selected.
int selectedIndex(BarList& list, int g) {
  int i = 0;
  for (SelectorBar& bar : list) {
    if (!inGroup(bar, g)) continue;
    ++i;
    if (bar.selected) return i;
  }
  return -1;
}

SelectorBar* selectedBar(BarList& list, int g) {
  for (SelectorBar& bar : list)
    if (inGroup(bar, g) && bar.selected) return &bar;
  return nullptr;
}

void loadField(Screen& scr, FormItem* item, EditText& edit) {
  if (!item || !item->hasValue) return;
  size_t size = static_cast<size_t>(item->maxLength < 0 ? 0 : item->maxLength) + 1;
  edit.buf.assign(size, '\0');
  std::string text;
  if (item->kind == 1) {
    // Zero and negative numbers show as an empty field, and storing an empty field gives 0.
    if (item->number && *item->number > 0) text = std::to_string(*item->number);
  } else if (item->text) {
    text = *item->text;
    for (char& c : text)
      if (c == '\t') c = kTabDisplayChar;
  }
  if (text.size() > size - 1) text.resize(size - 1);
  // Replacing as many bytes as the text has keeps the buffer's size and the NULs behind the text.
  edit.buf.replace(0, text.size(), text);
  redrawField(scr, *item, edit);
}

void storeField(Screen& scr, FormItem* item, EditText& edit) {
  if (!item || !item->hasValue) return;
  fitBuffer(*item, edit);
  if (item->kind == 1) {
    int64_t value = 0;
    if (edit.buf[0] != ' ') {
      // Reading stops at the first character that is not a digit, so "12 4" stores 12. The cap is
      // applied after each digit, so the 64-bit value stays far from overflow.
      for (size_t i = 0; i < edit.buf.size() && edit.buf[i] >= '0' && edit.buf[i] <= '9'; ++i) {
        value = value * 10 + (edit.buf[i] - '0');
        // A long run of digits saturates instead of wrapping.
        if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
      }
    }
    if (item->number) *item->number = static_cast<int32_t>(value);
  } else {
    // Undoes the display substitution of loadField. The edit buffer then holds real TABs, which
    // redrawField turns into arrows in its own copy.
    for (char& c : edit.buf)
      if (c == kTabDisplayChar) c = '\t';
    if (item->text) *item->text = edit.str();
  }
  redrawField(scr, *item, edit);
}

// Returns 1 only when the character was placed and the item's value updated; otherwise neither the
// text nor the value changes.
int typeChar(Screen& scr, EditText& edit, FormItem* item, int ch, int insertMode) {
  if (!item) return 0;
  if (item->kind < 0 || item->kind > 3) {
    scr.showStatus("Program Logic error #1");
    scr.beep(kToneError);
    return 0;
  }
  // Extended keys arrive as negative codes; they are never characters.
  if (ch < 1 || ch > 255 || !accepts(item->kind, ch)) {
    scr.beep(kToneRefused);
    return 0;
  }
  if (!insertChar(scr, item, edit, ch, insertMode)) return 0;
  storeField(scr, item, edit);
  return 1;
}

int insertChar(Screen& scr, FormItem* item, EditText& edit, int ch, int insertMode) {
  if (!item) return 0;
  fitBuffer(*item, edit);
  size_t maxLen = static_cast<size_t>(item->maxLength < 0 ? 0 : item->maxLength);
  size_t len = edit.length();
  size_t pos = static_cast<size_t>(item->cursorPos < 0 ? 0 : item->cursorPos);
  // Writing at or past maxLength would leave the field's buffer.
  if (pos >= maxLen || (insertMode && len > 0 && len >= maxLen)) {
    scr.beep(kToneRefused);
    return 0;
  }
  // A cursor past the end of the text types where it stands on screen, over blanks.
  for (size_t i = len; i < pos; ++i) edit.buf[i] = ' ';
  char c = static_cast<char>(static_cast<unsigned char>(ch));
  if (!insertMode || len == 0) {
    edit.buf[pos] = c;
    // Insert mode leaves cursorPos unchanged.
    if (!insertMode) ++item->cursorPos;
    return 1;
  }
  if (pos < len) {
    // Opens a gap at pos: inserting 'c' at 2 in "abd" moves 'd' to 3 and gives "abcd". The length
    // check above keeps the moved bytes within maxLength.
    std::memmove(&edit.buf[pos + 1], &edit.buf[pos], len - pos);
  }
  edit.buf[pos] = c;
  return 1;
}

void drawMoreMarks(Screen& scr, int firstRow, int lastRow, int column, bool above, bool below, uint8_t attr) {
  Console& con = scr.console();
  // The arrows are code page 437's, so a terminal that is not UTF-8 shows its stand-ins.
  con.writeNAttr(firstRow, column, attr, kMoreMarkWidth);
  con.writeNAttr(lastRow, column, attr, kMoreMarkWidth);
  // The six blanks are as wide as the mark, so they erase one drawn earlier.
  con.writeChars(lastRow, column, below ? "more \x19" : "      ");
  // A one-row list shows the mark below unless only entries above remain.
  if (firstRow != lastRow || (above && !below))
    con.writeChars(firstRow, column, above ? "more \x18" : "      ");
}

}  // namespace ac
