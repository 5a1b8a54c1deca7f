// Menus and forms: an ItemList of bars, each with a group number; a form item
// is a bar that also carries an editable value.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen.h"
#include "util/item_list.h"

namespace ac {

// How a TAB in a form value is shown.
inline constexpr char kTabDisplayChar = 0x1A;

struct SelectorBar {
  int16_t hasValue = 0;
  int16_t group = 0;
  int16_t row = 0;
  int16_t column = 0;
  int16_t height = 1;
  int16_t width = 0;
  uint8_t normalAttr = kAttrText;
  uint8_t selectedAttr = kAttrSelected;
  int16_t selected = 0;
  int16_t repaint = 1;
  // Form item part, used when hasValue is set.
  int16_t kind = 0;  // 0 letters and blank, 1 number, 2 punctuation, 3 any from 32 up
  int16_t maxLength = 0;
  std::string* text = nullptr;  // kinds 0, 2, 3
  int32_t* number = nullptr;    // kind 1
  int16_t cursorPos = 0;
};
using FormItem = SelectorBar;
using BarList = ItemList<SelectorBar>;

// The edit text of a field: maxLength + 1 bytes, NUL-filled behind the text.
struct EditText {
  std::string buf;
  std::string str() const { return std::string(buf.c_str()); }
  size_t length() const { return std::char_traits<char>::length(buf.c_str()); }
};

void selectBar(Screen& scr, BarList& list, int n, int g, int reset, int paint);
void paintBars(Screen& scr, BarList& list, int g);
void dimSelected(Screen& scr, BarList& list, int g);
void focusGroup(Screen& scr, BarList& list, int g);
SelectorBar* barDown(Screen& scr, BarList& list, int g, int paint);
SelectorBar* barUp(Screen& scr, BarList& list, int g, int paint);
int selectedIndex(BarList& list, int g);
// "more \x18" beside a list's first row while entries lie above the view and
// "more \x19" beside its last while entries lie below; blanks where none do.
void drawMoreMarks(Screen& scr, int firstRow, int lastRow, int column, bool above, bool below, uint8_t attr);
constexpr int kMoreMarkWidth = 6;
SelectorBar* selectedBar(BarList& list, int g);

void loadField(Screen& scr, FormItem* item, EditText& edit);
void storeField(Screen& scr, FormItem* item, EditText& edit);
int typeChar(Screen& scr, EditText& edit, FormItem* item, int ch, int insertMode);
int insertChar(Screen& scr, FormItem* item, EditText& edit, int ch, int insertMode);

}  // namespace ac
