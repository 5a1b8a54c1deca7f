// Cells of file text that hold a Unicode character, and what becomes of them
// when other writes reach them.
#include <gtest/gtest.h>

#include <string>

#include "screen/screen.h"
#include "screen/virtual_console.h"
#include "testing/screen_grid.h"

namespace ac {
namespace {

TEST(UnicodeCells, CodePage437CharactersStayBytesTheOthersUnicode) {
  VirtualConsole con;
  con.writeNAttr(0, 0, 0x1F, 80);
  // é has a code page 437 byte, so its uc stays 0, while Œ and € have none and keep their code
  // points. The tab is stored as byte 9 rather than moving the column.
  con.writeUnicode(0, 0, U"a\u00E9\u0152\u20AC\u25CB\t");
  EXPECT_EQ(con.at(0, 0).ch, 'a');
  EXPECT_EQ(con.at(0, 1).ch, 0x82);  // é in code page 437
  EXPECT_EQ(con.at(0, 1).uc, 0u);
  EXPECT_EQ(con.at(0, 2).uc, U'\u0152');
  EXPECT_EQ(con.at(0, 3).uc, U'\u20AC');
  EXPECT_EQ(con.at(0, 4).ch, 9);  // the circle is code 9's glyph
  EXPECT_EQ(con.at(0, 5).ch, 9);
  EXPECT_EQ(testing::rowText(con, 0), "aéŒ€○○");
  // writeUnicode is given no attribute, so the 0x1F laid down first must survive in all six cells.
  EXPECT_EQ(testing::attrRows(con, 0, 0, 1, 6)[0], "WWWWWW");
}

TEST(UnicodeCells, OtherWritesReplaceTheUnicodeCharacter) {
  struct Case {
    const char* what;
    void (*write)(Console&);
    const char* shows;
  };
  // Each case starts from ŒŠ€ in columns 0 to 2. Writing "xy" replaces the first two and leaves €;
  // a cell that kept its old uc would still show Œ. The attribute write must leave all three
  // characters alone.
  const Case cases[] = {
      {"characters", [](Console& c) { c.writeChars(0, 0, "xy"); }, "xy€"},
      {"one character n times", [](Console& c) { c.writeNChar(0, 1, '-', 2); }, "Œ--"},
      {"whole cells",
       [](Console& c) {
         c.writeNCell(0, 0, Cell{'z', 0x07}, 1);
       },
       "zŠ€"},
      {"attributes only", [](Console& c) { c.writeNAttr(0, 0, 0x70, 3); }, "ŒŠ€"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualConsole con;
    con.writeUnicode(0, 0, U"\u0152\u0160\u20AC");
    c.write(con);
    EXPECT_EQ(testing::rowText(con, 0), c.shows);
  }
}

TEST(UnicodeCells, FileTextByCharset) {
  VirtualConsole con;
  Screen scr(con);
  const std::string text = "Soci\xC3\xA9t\xC3\xA9 \xC5\x92uvre";
  // Starts at the fourth character and shows six: UTF-8 counts é as one column, the PC charset
  // counts its two bytes as ├ and ⌐.
  EXPECT_EQ(scr.putFileText(0, 0, text, Charset::kUtf8, 4, 6), 6);
  EXPECT_EQ(testing::rowText(con, 0), "iété Œ");
  EXPECT_EQ(scr.putFileText(1, 0, text, Charset::kPc, 4, 6), 6);
  EXPECT_EQ(testing::rowText(con, 1), "i├⌐t├⌐");
  // The text has 13 characters, so a start at 20 leaves nothing to show.
  EXPECT_EQ(scr.putFileText(2, 0, text, Charset::kUtf8, 20, 6), 0);
}

}  // namespace
}  // namespace ac
