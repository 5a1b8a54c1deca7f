// The delimited form over a workbook's text: the delimiters its text is
// written with are shown and held, whatever a template or the user says.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "delimited/delimited_flow.h"
#include "screen/virtual_console.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/memory_workbook.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::kRefusedTone;
using testing::operator+;

// A sheet as the run writes its text: every value quoted, a header of names.
const char kSheetText[] =
    "\xEF\xBB\xBF\"LAST\",\"FIRST\",\"ZIP\"\r\n"
    "\"Smith\",\"John\",\"02108\"\r\n"
    "\"Doe\",\"Jane\",\"10001\"\r\n";

const std::vector<int> kAcceptMatchup = {key::kEnter, key::kEnter, key::kCtrlEnter, key::kEsc};
constexpr char kLockedStatus[] = "A workbook is read with separator , and surround \"";

class WorkbookFormTest : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return runDelimitedFile(st()); }

  void openWorkbook() {
    open(kSheetText);
    auto wb = std::make_unique<WorkbookInput>();
    wb->book = std::make_unique<testing::MemoryWorkbook>(
        std::vector<testing::MemorySheet>{{{"Contacts", true}, {}, ""}});
    st().files.workbook = std::move(wb);
  }

  // The four items as shown: separator, surround, comment, header record.
  std::vector<std::string> items() {
    return testing::textRows(con(), 5, 27, 5, 1);
  }
};

TEST_F(WorkbookFormTest, NewSetupHoldsTheDelimitersAndGuessesTheHeader) {
  openWorkbook();
  runDry({});
  EXPECT_EQ(items(), (std::vector<std::string>{",", " ", "\"", " ", "1"}));
  EXPECT_EQ(status(), "Guessed from the workbook: header record 1");
}

// A template saved on a text file brings its header record and comment, not
// its delimiters.
TEST_F(WorkbookFormTest, TemplateDelimitersGiveWayToTheWorkbooks) {
  openWorkbook();
  TemplateEntry t;
  t.kind = 'D';
  t.separatorChar = ';';
  t.surroundChar = 0;
  t.commentChar = '#';
  t.headerRecord = 1;
  t.fieldCount = 3;
  useTemplate(t);
  runDry({});
  EXPECT_EQ(items(), (std::vector<std::string>{",", " ", "\"", "#", "1"}));
  runDry({key::kCtrlEnter});  // on to the matchup screen
  EXPECT_EQ(st().setup.separatorChar, ',');
  EXPECT_EQ(st().setup.surroundChar, '"');
  EXPECT_EQ(st().setup.commentChar, '#');
  EXPECT_EQ(fieldNames(), (std::vector<std::string>{"LAST", "FIRST", "ZIP"}));
  EXPECT_EQ(st().templates.setupChanged, 0) << "nothing the user changed";
}

TEST_F(WorkbookFormTest, EditsOfTheDelimitersAreRefusedSayingWhy) {
  struct Case {
    const char* name;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"a separator typed", {';'}},
      {"TAB on the separator", {key::kTab}},
      {"the separator deleted", {key::kDel}},
      {"the separator cut", {key::kCtrlEnd}},
      {"the surround deleted", {key::kDown, key::kDel}},
      {"the surround typed", {key::kDown, '\''}},
      {"backspace on the surround", {key::kDown, key::kRight, key::kBackspace}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openWorkbook();
    runDry(c.keys);
    EXPECT_EQ(items(), (std::vector<std::string>{",", " ", "\"", " ", "1"}));
    EXPECT_EQ(status(), kLockedStatus);
    EXPECT_EQ(con().tones(), std::vector<VirtualConsole::Tone>{kRefusedTone});
  }
  // The why goes with the next key, and the other items stay editable.
  openWorkbook();
  runDry({';', key::kDown, key::kDown, '#'});
  EXPECT_EQ(items(), (std::vector<std::string>{",", " ", "\"", "#", "1"}));
  EXPECT_EQ(status(), "");
  openWorkbook();
  EXPECT_EQ(run(std::vector<int>{key::kDown, key::kDown, '#', key::kCtrlEnter} + kAcceptMatchup),
            FlowResult::kAccepted);
  EXPECT_EQ(st().setup.separatorChar, ',');
  EXPECT_EQ(st().setup.commentChar, '#');
}

// A text file's form is as before: the same keys edit the delimiters.
TEST_F(WorkbookFormTest, TextFileDelimitersStayEditable) {
  open(kSheetText);
  runDry({';', key::kDown, key::kDel});
  EXPECT_EQ(testing::rowText(con(), 5, 27, 1), ";");
  EXPECT_EQ(testing::rowText(con(), 7, 27, 1), "");
  EXPECT_EQ(testing::rowText(con(), 8, 27, 1), "*");
  EXPECT_TRUE(con().tones().empty());
}

}  // namespace
}  // namespace ac
