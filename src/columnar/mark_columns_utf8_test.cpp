// Column marking on a UTF-8 file: one cell and one position a character, so
// marks, the ruler and the word moves line up with what the user sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "columnar/mark_columns.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

using testing::placeRow;
using testing::rowText;

class MarkColumnsUtf8Test : public testing::KeyScriptTest {
 protected:
  FlowResult underTest() override { return markColumns(st(), st().setup.columnList); }
};

// José Núñez, Société Générale; Zoë Åström, Café Lumière.
const char kReport[] =
    "\xEF\xBB\xBFJos\xC3\xA9 N\xC3\xBA\xC3\xB1"
    "ez    Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale\r\n"
    "Zo\xC3\xAB \xC3\x85str\xC3\xB6m    Caf\xC3\xA9 Lumi\xC3\xA8re\r\n";

TEST_F(MarkColumnsUtf8Test, FieldsMarkedByCharacters) {
  open(kReport);
  // F2 on J, TAB to the blank after José, F3; then the same for Núñez.
  runDry({key::kF2, key::kTab, key::kF3, key::kF2, key::kTab, key::kF3});
  std::vector<std::pair<int, int>> columns;
  for (const ColumnDef& c : st().setup.columnList) columns.push_back({c.first, c.last});
  EXPECT_EQ(columns, (std::vector<std::pair<int, int>>{{1, 5}, {6, 14}}));

  std::string ruler;
  for (int i = 0; i < 8; ++i) ruler += "123456789+";
  const std::vector<std::string> rows = {
      ruler,
      placeRow({{0, testing::repeat("\u2591", 14)}}),
      placeRow({{0, "José Núñez    Société Générale"}}),
      placeRow({{0, "Zoë Åström    Café Lumière"}}),
  };
  EXPECT_GRID(con(), 4, 0, rows);
  // The cursor stands on the S of Société, position 15.
  EXPECT_EQ(testing::attrRows(con(), 6, 0, 1, 16)[0], std::string(14, 'W') + "XW");
}

TEST_F(MarkColumnsUtf8Test, EndReachesTheLongestLineInCharacters) {
  // 90 characters in 100 bytes.
  std::string line;
  for (int i = 0; i < 10; ++i) line += "\xC3\xA9";
  line += std::string(79, 'x') + "|";
  open(line + "\r\n");
  runDry({key::kEnd});
  EXPECT_EQ(rowText(con(), 4, 0, 2), "12") << "offset 11";
  EXPECT_EQ(rowText(con(), 6), std::string(79, 'x') + "|");
}

}  // namespace
}  // namespace ac
