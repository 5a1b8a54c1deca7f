// Saved Template names the template in use: the parameter screen's first
// status, and the first notice on the matchup screen's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "delimited/delimited_flow.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

// Runs the delimited flow from a key script with a named template already loaded, and compares the
// status row where the keys run out. For each case `open` gives the flow a file and a temporary
// log, `load` fills the setup and hands over the template, then `runDry` plays the keys. `load`
// must follow `open`, as it writes into the state of the file just opened.
class TemplateNamed : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runDelimitedFile(st()); }

  void open(const std::string& content) {
    // Cases share one fixture object, so the previous case's log is closed before the next file
    // opens.
    close();
    KeyScriptTest::open(content);
    ASSERT_EQ(fx->scanStatus, 0);
    st().files.logStream = std::tmpfile();
  }
  void close() {
    if (fx && st().files.logStream) std::fclose(st().files.logStream);
    // Cleared so that a second call, as from TearDown, does not close the stream twice.
    if (fx) st().files.logStream = nullptr;
  }
  void TearDown() override { close(); }

  // A template of two named fields, saved on a file of `savedOn` fields.
  void load(const char* name, uint16_t savedOn) {
    // No target is matched to a field here, so no notice of dropped matches joins the status.
    buildFreshMatchups(st().setup.matchupList);
    const char* names[] = {"NAME", "ZIP"};
    for (int n = 1; n <= 2; ++n) {
      InputField f;
      std::snprintf(f.name, sizeof f.name, "%s", names[n - 1]);
      f.number = static_cast<int16_t>(n);
      st().setup.inputFieldList.append(f);
    }
    TemplateEntry e;
    std::snprintf(e.name, sizeof e.name, "%s", name);
    e.kind = 'D';
    e.separatorChar = ',';
    e.headerRecord = 1;
    e.fieldCount = savedOn;
    e.inputFieldCount = 2;
    useTemplate(e);
  }
};

// "Name" against the saved "NAME" gives no notice, so case does not count; "City" against "ZIP"
// does, making a 70-character status.
TEST_F(TemplateNamed, TheFirstStatusOfEachScreenNamesTheTemplate) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<int> keys;
    std::string status;
  };
  const Case cases[] = {
      {"the parameter screen", "Name,Zip\r\nAnn,89501\r\n", {}, "Template 'Mail Contacts' loaded"},
      {"the parameter screen after a key", "Name,Zip\r\nAnn,89501\r\n", {key::kDown}, ""},
      {"the matchup screen", "Name,Zip\r\nAnn,89501\r\n", {key::kCtrlEnter}, "Template 'Mail Contacts'"},
      {"the matchup screen, with what differs after it", "Name,City\r\nAnn,Leeds\r\n", {key::kCtrlEnter},
       "Template 'Mail Contacts'; Header differs at field 2: 'City', was 'ZIP'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c.file);
    load("Mail Contacts", 2);
    runDry(c.keys);
    // A long status takes the label's room too.
    if (c.status.size() > 60) EXPECT_EQ(testing::rowText(con(), 2, 2, static_cast<int>(c.status.size())), c.status);
    else EXPECT_EQ(status(), c.status);
  }
}

}  // namespace
}  // namespace ac
