// A single form field on the virtual console, for the tests of the form
// editing keys and of the forms' rules.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "screen/menus.h"
#include "screen/virtual_console.h"
#include "testing/screen_grid.h"

namespace ac::testing {

class FormFieldTest : public ::testing::Test {
 protected:
  FormFieldTest() : scr(con) {
    scr.clearScreen(11, 1);
    item.hasValue = 1;
    item.group = 1;
    item.row = 3;
    item.column = 10;
    item.width = 6;
    item.selected = 1;
  }
  void textField(int kind, int maxLength) {
    item.kind = static_cast<int16_t>(kind);
    item.maxLength = static_cast<int16_t>(maxLength);
    item.text = &text;
    item.width = static_cast<int16_t>(maxLength);
  }
  void numberField(int maxLength) {
    item.kind = 1;
    item.maxLength = static_cast<int16_t>(maxLength);
    item.number = &number;
    item.width = static_cast<int16_t>(maxLength);
  }
  // The field's cells with one cell either side.
  std::string shown() { return textRows(con, item.row, item.column - 1, 1, item.maxLength + 2)[0]; }
  void typeAll(const std::string& keys, int insertMode) {
    for (unsigned char c : keys) typeChar(scr, edit, &item, c, insertMode);
  }

  VirtualConsole con;
  Screen scr;
  FormItem item;
  EditText edit;
  std::string text;
  int32_t number = 0;
};

}  // namespace ac::testing
