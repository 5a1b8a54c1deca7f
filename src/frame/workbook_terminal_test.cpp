// A workbook on a real terminal: the sheet named in the status field in its
// own characters, another sheet read through F3, and nothing left behind.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <string>

#include "testing/pty_session.h"
#include "testing/scratch_run.h"

namespace ac {
namespace {

using testing::PtySession;
namespace keys = testing::keys;

const std::string kProgram = std::string(ASCIICONV_BINARY_DIR) + "/asciiconv";

TEST(WorkbookTerminal, F3ReadsAnotherSheetNamedInItsOwnCharacters) {
  testing::ScratchRun scratch("pty-" + testing::currentTestName());
  lxw_workbook* book = workbook_new((scratch.dir / "book.xlsx").c_str());
  ASSERT_NE(book, nullptr);
  lxw_worksheet* first = workbook_add_worksheet(book, "Contacts");
  lxw_worksheet* second = workbook_add_worksheet(book, "Soci\xC3\xA9t\xC3\xA9s");
  worksheet_write_string(first, 0, 0, "NAME", nullptr);
  for (lxw_row_t r = 0; r < 3; ++r) worksheet_write_string(second, r, 0, "Smith", nullptr);
  // Closing is what writes the file and frees the book, so it has to come before the program
  // starts.
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  scratch.lines[0] = scratch.path("book.xlsx");
  scratch.writeParams();

  PtySession::Options o;
  // LC_ALL overrides LANG and the other locale categories, so the é is handled as UTF-8 whatever
  // locale the tests run under.
  o.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  PtySession s(kProgram, {scratch.path("PARAMS.TXT")}, o);
  ASSERT_TRUE(s.started()) << s.startError();
  ASSERT_TRUE(s.waitForText("Workbook, sheet Contacts (1 of 2), 1 row"));
  s.send(keys::kF3);
  ASSERT_TRUE(s.waitForText("Sheets of the workbook"));
  s.send(keys::kDown);
  s.send("\r");
  ASSERT_TRUE(s.waitForText("Line Count: 3"));
  s.settle();
  // The text takes 41 columns, counting each é as one; the four blanks fill the 45 read and show
  // no leftovers behind it.
  EXPECT_EQ(s.text(2, 19, 45), "Workbook, sheet Soci\u00e9t\u00e9s (2 of 2), 3 rows    ");
  s.send(keys::kEscape);
  testing::ExitStatus e = s.waitExit();
  EXPECT_EQ(e.code, 16);
  // Checked only after waitExit, once the program has had its chance to clean up.
  EXPECT_FALSE(scratch.spillFileLeft());
}

}  // namespace
}  // namespace ac
