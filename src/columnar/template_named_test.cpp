// Saved Template on a columnar file names the template in use on the
// parameter screen and on the matchup screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "columnar/columnar_flow.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"

namespace ac {
namespace {

// Runs the columnar flow with a one-column template named Payroll in use and checks the status
// text left where the key script ends, so the number of keys picks the screen under test.
class ColumnarTemplateNamed : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runColumnarFile(st()); }

  void load() {
    buildFreshMatchups(st().setup.matchupList);
    InputField f;
    std::snprintf(f.name, sizeof f.name, "%s", "LASTNAME");
    f.number = 1;
    st().setup.inputFieldList.append(f);
    st().setup.columnList.append(ColumnDef{1, 10});
    // Both counts are 1 to agree with the single field and the single column 1-10 appended above.
    TemplateEntry t;
    std::snprintf(t.name, sizeof t.name, "%s", "Payroll");
    t.kind = 'C';
    t.headerRecord = 1;
    t.fieldCount = 1;
    t.inputFieldCount = 1;
    useTemplate(t);
  }
};

TEST_F(ColumnarTemplateNamed, TheFirstStatusOfEachScreenNamesTheTemplate) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::string status;
  };
  // With no keys the run ends on the parameter screen; one CTRL+ENTER accepts that form, the
  // second the columns as marked.
  const Case cases[] = {
      {"the parameter screen", {}, "Template 'Payroll' loaded"},
      {"the matchup screen", {key::kCtrlEnter, key::kCtrlEnter}, "Template 'Payroll'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The header differs from the template's LASTNAME only in case, which does not count as a
    // different name.
    open("LastName\r\nSmith\r\n");
    load();
    runDry(c.keys);
    EXPECT_EQ(status(), c.status);
  }
}

}  // namespace
}  // namespace ac
