// A file saved by a Windows program in the browse viewer and the header
// selection: its letters shown as Windows-1252 has them, not as the PC's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/browse.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::InputFixture;
using testing::placeRow;

// í and é (which the PC's set would show as φ and Θ), € and Š from the
// bytes below 0xA0 that Latin-1 leaves to controls, an unused byte, a TAB.
const std::string kSample =
    "NAME\tCITY\r\n"
    "Mar\xED"
    "a Jos\xE9\t\x8Akofja Loka\r\n"
    "Pe\xF1"
    "a \x80"
    "12 \x81\r\n";

TEST(Windows1252Browse, ShowsTheLettersOfTheSet) {
  InputFixture fx(kSample);
  ASSERT_EQ(fx.scanStatus, 0);
  ASSERT_EQ(fx.st.files.lineIndex.charset, Charset::kWindows1252);
  EXPECT_THROW(BrowseInputFile(fx.st, 4, 0, 17, 80, 1), KeyScriptExhausted);
  const std::vector<std::string> rows = {
      placeRow({{0, "NAME○CITY"}}),
      placeRow({{0, "María José○Škofja Loka"}}),
      placeRow({{0, "Peña €12 \uFFFD"}}),
      placeRow({}),
  };
  EXPECT_GRID(fx.con, 4, 0, rows);
}

TEST(Windows1252HeaderSelect, ShowsTheLettersOfTheSet) {
  InputFixture fx(kSample);
  ASSERT_EQ(fx.scanStatus, 0);
  fx.con.pushKey(key::kDown);
  EXPECT_THROW(SelectHeaderRecord(fx.st), KeyScriptExhausted);
  EXPECT_EQ(testing::rowText(fx.con, 5), "NAME○CITY");
  EXPECT_EQ(testing::rowText(fx.con, 6), "María José○Škofja Loka");
}

}  // namespace
}  // namespace ac
