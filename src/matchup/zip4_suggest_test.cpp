// F7 on the matchup screen over a file whose ZIP column holds ZIP+4 codes:
// the screen's own sample of the first 200 data records decides.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/progress.h"
#include "engine/fields/delimited_pass.h"
#include "engine/fields/input_fields.h"
#include "engine/parse/city_state_zip_parser.h"
#include "matchup/matchup.h"
#include "state/program_state.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"
#include "testing/shot_console.h"

namespace ac {
namespace {

using testing::InputFixture;
using testing::region;
using testing::ShotConsole;

struct ScreenCase {
  const char* what;
  int fiveDigitFirst;  // records of a five-digit ZIP before the ZIP+4 ones
  bool zip4;           // ZIP4EXT matched with ZIP
};

TEST(Zip4SuggestScreen, F7TakesZip4ExtAlongForAColumnOfZipPlus4Codes) {
  const ScreenCase cases[] = {
      {"every record a ZIP+4 code", 0, true},
      // 200 five-digit codes fill the sample: the 300 ZIP+4 codes after it are not read.
      {"only the first 200 records count", 200, false},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string content = "Last Name,Mailing Zip/Postal Code\r\n";
    for (int i = 0; i < c.fiveDigitFirst; ++i) content += "Lee,89801\r\n";
    for (int i = 0; i < 300; ++i) content += "Doe,33130-2210\r\n";
    InputFixture fx(content, InputFixture::kScanned, std::make_unique<ShotConsole>());
    ASSERT_EQ(fx.scanStatus, 0);
    ConversionSetup& s = fx.st.setup;
    s.fileKind = FileKind::kDelimited;
    s.separatorChar = ',';
    s.surroundChar = '"';
    s.headerRecord = 1;
    FILE* log = std::tmpfile();
    uint16_t count = 0;
    QuietProgress quiet;
    NeverCancelled goOn;
    ASSERT_TRUE(delimitedPass(fx.st.files.lineIndex, log, ',', '"', 0, count, quiet, goOn).ok());
    buildInputFieldList(fx.st.files.lineIndex, log, s, 2, 1, count);
    std::fclose(log);
    fx.st.templates.templateLoaded = 1;  // the lists as built here
    buildFreshMatchups(s.matchupList);

    // A popup would take the first ESC, and the screen would not be left.
    ShotConsole& con = static_cast<ShotConsole&>(fx.con);
    con.pushKeys({key::kF7, key::kEsc, key::kEsc});
    EXPECT_EQ(matchupScreen(fx.st), FlowResult::kEscaped);
    const std::string status = "  Function Status: 2 fields matched from the header";
    EXPECT_EQ(region(con.shots.at(1), 2, 0, 1, 80).front(), status + std::string(80 - status.size(), ' '));
    EXPECT_EQ(s.matchupList.itemAt(target::kZip)->inputFieldNumber, 2);
    EXPECT_EQ(s.matchupList.itemAt(target::kZip4Ext)->inputFieldNumber, c.zip4 ? 2 : 0);
    EXPECT_EQ(s.inputFieldList.itemAt(2)->formatCode, c.zip4 ? format::kStateZip : 0);
  }
}

}  // namespace
}  // namespace ac
