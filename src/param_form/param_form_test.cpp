// The rules of the two parameter forms on CTRL+ENTER.
#include "param_form/param_form.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/menus.h"
#include "screen/virtual_console.h"
#include "testing/form_field.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::textRows;

using FieldTest = testing::FormFieldTest;

// Holds a form whose items point at the fixture's own texts and header, so a test sets a value
// directly and calls validateForm without running the key loop.
class ValidateTest : public FieldTest {
 protected:
  // The delimited form: separator, surround, comment, header record.
  void buildForm() {
    const int kinds[] = {2, 2, 2, 1};
    // Groups count from 1 and the arrays from 0, so group 2 takes kinds[1] and texts[1]; group 4
    // alone is a number, bound to header.
    for (int g = 1; g <= 4; ++g) {
      FormItem f;
      f.hasValue = 1;
      f.group = static_cast<int16_t>(g);
      f.row = static_cast<int16_t>(4 + g);
      f.column = 30;
      f.width = 3;
      f.selected = 1;
      f.kind = static_cast<int16_t>(kinds[g - 1]);
      f.maxLength = g == 4 ? 5 : 1;
      if (g == 4) f.number = &header;
      else f.text = &texts[g - 1];
      form.append(f);
    }
  }
  BarList form;
  std::string texts[3];
  int32_t header = 0;
};

TEST_F(ValidateTest, RulesInGroupOrder) {
  struct Case {
    const char* what;
    std::string separator;
    int32_t header;
    int result;
    std::string status;
  };
  const Case cases[] = {
      {"valid", ",", 3, 0, ""},
      {"header 0 is valid", "\t", 0, 0, ""},
      {"header equal to the line count", ";", 10, 0, ""},
      {"no separator", "", 3, 1, "Separator character required"},
      {"the first failure wins", "", 11, 1, "Separator character required"},
      {"header beyond the line count", ",", 11, 4, "Header record 11 is past the last line (10)"},
      {"negative header", ",", -1, 4, "Header record number invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the rebuild four more items would be appended for each case, and without the cleared
    // status a message from the previous case could still be read.
    form.destroy();
    buildForm();
    texts[0] = c.separator;
    header = c.header;
    scr.clearStatus();
    EXPECT_EQ(validateForm(scr, form, 10), c.result);
    EXPECT_EQ(testing::rowText(con, 2, 19, 60), c.status);
  }
}

TEST_F(ValidateTest, ColumnarFormHasNoSeparator) {
  buildForm();
  // The columnar form has only items 3 and 4.
  form.moveFirst();
  form.removeCurrent();
  form.removeCurrent();
  header = 2;
  EXPECT_EQ(validateForm(scr, form, 2), 0);
  header = 3;
  // The result is the item's group, not its place in the list: the header record is now the second
  // item and still gives 4.
  EXPECT_EQ(validateForm(scr, form, 2), 4);
}

TEST_F(ValidateTest, OnlySelectedItemsAreChecked) {
  buildForm();
  form.itemAt(1)->selected = 0;
  texts[0].clear();
  header = 99;
  form.itemAt(4)->selected = 0;
  EXPECT_EQ(validateForm(scr, form, 10), 0);
}

}  // namespace
}  // namespace ac
