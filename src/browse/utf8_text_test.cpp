// A UTF-8 file in the browse viewer and the header selection: its characters
// one a cell, positions by characters, the byte-order mark not shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse/browse.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"
#include "testing/repeat.h"

namespace ac {
namespace {

using testing::InputFixture;
using testing::placeRow;

using testing::repeat;

// Accents that code page 437 has (é, ñ) and that it lacks (Œ, €, Š); a TAB;
// a line of 90 characters in 100 bytes.
const std::string kSample = std::string("\xEF\xBB\xBF") +
                            "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale  \xC5\x92uvre  \xE2\x82\xAC"
                            "12\r\n"
                            "Do\xC3\xB1"
                            "a In\xC3\xA9s\tGarc\xC3\xAD"
                            "a\r\n"
                            "city: \xC5\xA0kofja Loka\r\n" +
                            repeat("\xC3\xA9", 10) + repeat("x", 79) + "|\r\n";

void browseUntilDry(InputFixture& fx, const std::vector<int>& keys) {
  for (int k : keys) fx.con.pushKey(k);
  EXPECT_THROW(BrowseInputFile(fx.st, 4, 0, 17, 80, 1), KeyScriptExhausted);
}

TEST(Utf8Browse, ShowsTheCharactersOneACell) {
  InputFixture fx(kSample);
  ASSERT_EQ(fx.scanStatus, 0);
  browseUntilDry(fx, {});
  const std::vector<std::string> rows = {
      placeRow({{2, "Line 1 to 4 of 4    Column  1 to 80 of 90"}}),
      placeRow({{0, "Société Générale  Œuvre  €12"}}),
      placeRow({{0, "Doña Inés○García"}}),
      placeRow({{0, "city: Škofja Loka"}}),
      placeRow({{0, repeat("é", 10) + repeat("x", 70)}}),
      placeRow({}),
  };
  EXPECT_GRID(fx.con, 3, 0, rows);
  // The file's cells keep the view's colours.
  EXPECT_EQ(testing::attrRows(fx.con, 4, 0, 1, 80)[0], std::string(80, 'S'));
}

TEST(Utf8Browse, ScrollsByCharacters) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::string status;
    std::string row4, row7;
  };
  const Case cases[] = {
      {"one to the right",
       {key::kRight},
       "Line 1 to 4 of 4    Column  2 to 81 of 90",
       "ociété Générale  Œuvre  €12",
       repeat("é", 9) + repeat("x", 71)},
      {"End: the longest line's end at the right edge",
       {key::kEnd},
       "Line 1 to 4 of 4    Column 11 to 90 of 90",
       "nérale  Œuvre  €12",
       repeat("x", 79) + "|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputFixture fx(kSample);
    ASSERT_EQ(fx.scanStatus, 0);
    browseUntilDry(fx, c.keys);
    EXPECT_EQ(testing::rowText(fx.con, 3), "  " + c.status);
    EXPECT_EQ(testing::rowText(fx.con, 4), c.row4);
    EXPECT_EQ(testing::rowText(fx.con, 7), c.row7);
  }
}

// Only the first MiB decides; an invalid byte after it shows as a stand-in
// and counts one position.
TEST(Utf8Browse, AnInvalidByteLaterInTheFileIsAStandIn) {
  std::string content = "Soci\xC3\xA9t\xC3\xA9\r\n";
  while (content.size() <= (size_t{1} << 20)) content += repeat("-", 98) + "\r\n";
  content += "bad \xFF byte \xC3\xA9\r\n";
  InputFixture fx(content);
  ASSERT_EQ(fx.scanStatus, 0);
  browseUntilDry(fx, {key::kCtrlPgDn});
  EXPECT_EQ(testing::rowText(fx.con, 20), "bad \uFFFD byte é");
}

TEST(Utf8HeaderSelect, ShowsTheCharactersOfTheLines) {
  InputFixture fx(kSample);
  ASSERT_EQ(fx.scanStatus, 0);
  fx.con.pushKey(key::kDown);
  EXPECT_THROW(SelectHeaderRecord(fx.st), KeyScriptExhausted);
  EXPECT_EQ(testing::rowText(fx.con, 5), "Société Générale  Œuvre  €12");
  EXPECT_EQ(testing::rowText(fx.con, 6), "Doña Inés○García");
  EXPECT_EQ(testing::attrRows(fx.con, 6, 0, 1, 80)[0], std::string(80, 'H'));  // the bar
  EXPECT_EQ(testing::rowText(fx.con, 8), repeat("é", 10) + repeat("x", 70));
}

}  // namespace
}  // namespace ac
