// Saved Template on a columnar file whose header names another column: the
// matchup screen lists the file's names and says where they differ.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "columnar/columnar_flow.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"

namespace ac {
namespace {

class ColumnarTemplateFit : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runColumnarFile(st()); }

  // A template of columns 1-10 and 11-20 named LASTNAME and CITY, the first
  // matched to LAST NAME and the second to CITY.
  void load() {
    ConversionSetup& setup = st().setup;
    buildFreshMatchups(setup.matchupList);
    const char* names[] = {"LASTNAME", "CITY"};
    for (int n = 1; n <= 2; ++n) {
      InputField f;
      std::snprintf(f.name, sizeof f.name, "%s", names[n - 1]);
      f.number = static_cast<int16_t>(n);
      f.matchCount = 1;
      setup.inputFieldList.append(f);
    }
    setup.matchupList.itemAt(target::kLastName)->inputFieldNumber = 1;
    setup.matchupList.itemAt(target::kCity)->inputFieldNumber = 2;
    setup.columnList.append(ColumnDef{1, 10});
    setup.columnList.append(ColumnDef{11, 20});
    TemplateEntry t;
    t.kind = 'C';
    t.commentChar = '*';
    t.headerRecord = 1;
    t.fieldCount = 2;
    t.inputFieldCount = 2;
    useTemplate(t);
  }
};

TEST_F(ColumnarTemplateFit, TheHeaderNamesOfTheFileByColumn) {
  struct Case {
    const char* what;
    std::string header;
    std::string status;
    int16_t setupChanged;
  };
  const Case cases[] = {
      {"the same names", "LastName  City", "", 0},
      {"another column's name", "LASTNAME  FIRSTNAME", "Header differs at field 2: 'FIRSTNAME', was 'CITY'", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.header + "\r\nSmith     Leeds\r\n");
    load();
    runDry({key::kCtrlEnter, key::kCtrlEnter});  // the form, then the columns as marked
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(fieldNames()[1], c.header.substr(10));
    EXPECT_EQ(st().setup.matchupList.itemAt(target::kCity)->inputFieldNumber, 2);
    EXPECT_EQ(st().templates.setupChanged, c.setupChanged);
  }
}

}  // namespace
}  // namespace ac
