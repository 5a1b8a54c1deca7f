// Workbooks that cannot be read end with kInputUnusable and a reason that
// names what is wrong, at open or at the sheet's read.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <string>

#include "engine/lines/readers/ods_workbook.h"
#include "engine/lines/readers/workbook.h"
#include "test_workbooks.h"
#include "testing/failing_io.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::WorkbookFile;
using Parts = std::vector<std::pair<std::string, std::string>>;

// Names one sheet, whose r:id has to match the Id in kRels: that pair is what leads to the sheet's
// part.
const std::string kWorkbookXml =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// The Target is relative to xl/, so it stands for xl/worksheets/sheet1.xml, the name withSheet
// stores the sheet under and the expected reasons quote.
const std::string kRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>)";

// The fewest parts that lead to a sheet: workbook, relationships, sheet. There is no shared
// strings part, so a cell of type "s" refers to a string that is not there whatever its index.
Parts withSheet(const std::string& sheet) {
  return {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRels}, {"xl/worksheets/sheet1.xml", sheet}};
}

std::string rows(const std::string& inside) {
  return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + inside +
         "</sheetData></worksheet>";
}

struct Bad {
  const char* name;
  Parts parts;
  std::string reason;
};

// Each is read to its end: the failure may come at open or at the read.
TEST(BadWorkbook, EachRefusedWithItsReason) {
  const std::string ods = kOdsMimeType;
  // Limits are passed by the least that will do. Row 2147483648 is one more than an int32_t holds;
  // the ods sheet gets there with a row repeated 2147483647 times and one more after it. XFE is
  // column 16385, one past XFD. Deflate shrinks a run of one byte at most about 1,032 times, so
  // the 8,388,608 spaces take some 8,130 bytes or a little more, and 1,000 times that is still
  // less than the sheet. A far shorter run might stay under the limit, as the stream's fixed costs
  // would weigh more.
  const Bad cases[] = {
      {"sheet part missing", {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRels}},
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml is missing"},
      {"malformed sheet", withSheet("<worksheet>\n<sheetData>\n<row><c></row>\n</sheetData></worksheet>"),
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml is not well-formed XML at line 3"},
      {"malformed workbook part", {{"xl/workbook.xml", "<workbook><sheets></workbook>"}},
       "the workbook cannot be read: the part xl/workbook.xml is not well-formed XML at line 1"},
      {"a DOCTYPE", withSheet("<?xml version=\"1.0\"?>\n<!DOCTYPE w [<!ENTITY big \"xxxxxxxx\">]>\n<worksheet/>"),
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml declares a DOCTYPE, which is not read"},
      {"an entity of its own", withSheet(rows("<row r=\"1\"><c t=\"inlineStr\"><is><t>&nbsp;</t></is></c></row>")),
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml is not well-formed XML at line 1"},
      {"too many rows", withSheet(rows("<row r=\"2147483648\"><c><v>1</v></c></row>")),
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml has more than 2,147,483,647 rows"},
      {"rows out of order", withSheet(rows("<row r=\"5\"><c><v>1</v></c></row><row r=\"2\"><c><v>1</v></c></row>")),
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml has its rows out of order"},
      {"a cell past column XFD", withSheet(rows("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")),
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml has a cell past column XFD"},
      {"a shared string the workbook lacks", withSheet(rows("<row r=\"1\"><c t=\"s\"><v>3</v></c></row>")),
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml refers to shared string 3, which the "
       "workbook does not hold"},
      {"a sheet inflating past 1,000 times its size", withSheet(rows(std::string(8 << 20, ' '))),
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml inflates past 1,000 times its stored size"},
      {"ods: too many rows",
       {{"mimetype", ods},
        {"content.xml",
         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
         "<table:table table:name=\"T\"><table:table-row table:number-rows-repeated=\"2147483647\"/>"
         "<table:table-row><table:table-cell><text:p>x</text:p></table:table-cell></table:table-row>"
         "</table:table></office:spreadsheet></office:body></office:document-content>"}},
       "the workbook cannot be read: the sheet content.xml has more than 2,147,483,647 rows"},
      {"ods: malformed content", {{"mimetype", ods}, {"content.xml", "<a>\n<b>\n</a>"}},
       "the workbook cannot be read: the part content.xml is not well-formed XML at line 3"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    WorkbookFile file;
    testing::writeZip(file.path(), c.parts);
    std::unique_ptr<Workbook> book;
    Result r = file.open(book);
    // The read reports into the same Result, so the two checks below hold for a refusal at either
    // stage. After a failed open there is no book to read.
    if (r.ok()) file.rows(*book, 0, &r);
    EXPECT_EQ(r.outcome, Outcome::kInputUnusable);
    EXPECT_EQ(r.reason, c.reason);
  }
}

// A workbook cut short, or with a part's bytes spoilt, is damaged, not foreign.
TEST(BadWorkbook, DamagedArchives) {
  WorkbookFile made;
  lxw_workbook* wb = workbook_new(made.path().c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, "S");
  for (int r = 0; r < 200; ++r) worksheet_write_number(ws, static_cast<lxw_row_t>(r), 0, r * 7.25, nullptr);
  // The library writes the file only on close, which also frees the workbook, so the bytes can be
  // read back only after this.
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  const std::string whole = testing::readFile(made.path());

  {
    SCOPED_TRACE("cut short");
    WorkbookFile file;
    // A zip archive keeps its central directory at the end, so the first half has lost it while
    // the parts at the front still have their headers.
    testing::writeFile(file.path(), whole.substr(0, whole.size() / 2));
    EXPECT_EQ(file.probe(), InputFormat::kXlsx);
    std::unique_ptr<Workbook> book;
    const Result r = file.open(book);
    EXPECT_EQ(r.outcome, Outcome::kInputUnusable);
    // Only the start is compared, as the text in the brackets is left open; rfind from position 0
    // matches at the very start or not at all.
    EXPECT_EQ(r.reason.rfind("the workbook cannot be read: the archive is damaged (", 0), 0u) << r.reason;
  }
  {
    SCOPED_TRACE("a sheet's compressed bytes spoilt");
    std::string spoilt = whole;
    const size_t at = spoilt.find("xl/worksheets/sheet1.xml");
    ASSERT_NE(at, std::string::npos);
    // The first match is the name in the sheet's local header. The name takes 24 bytes, so the
    // change starts 16 bytes past its end and the sheet can still be found by name. XOR with a
    // value other than zero alters each of the 40 bytes.
    for (size_t i = at + 40; i < at + 80; ++i) spoilt[i] = static_cast<char>(spoilt[i] ^ 0x5A);
    WorkbookFile file;
    testing::writeFile(file.path(), spoilt);
    std::unique_ptr<Workbook> book;
    Result r = file.open(book);
    if (r.ok()) file.rows(*book, 0, &r);
    EXPECT_EQ(r.outcome, Outcome::kInputUnusable);
    EXPECT_EQ(r.reason.rfind("the workbook cannot be read: the sheet xl/worksheets/sheet1.xml ", 0), 0u)
        << r.reason;
  }
}

// Every read of the file fails in turn: the probe says so, or the workbook
// is refused with a reason, or it reads as it does with no failure.
TEST(BadWorkbook, FailedReadsOfTheFile) {
  WorkbookFile file;
  lxw_workbook* wb = workbook_new(file.path().c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, "S");
  for (int r = 0; r < 50; ++r) {
    worksheet_write_number(ws, static_cast<lxw_row_t>(r), 0, r, nullptr);
    worksheet_write_string(ws, static_cast<lxw_row_t>(r), 1, "text", nullptr);
  }
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  std::unique_ptr<Workbook> good;
  ASSERT_TRUE(file.open(good).ok());
  const std::vector<std::string> want = file.rows(*good, 0);
  // Without this, an empty result here would match an empty one in the sweep below.
  ASSERT_EQ(want.size(), 50u);

  int refused = 0;
  for (long failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    // A new one for each pass, so that its calls are counted from the start. Declared before the
    // book, it also outlives it.
    testing::FailingIo io;
    io.failAt = failAt;
    bool readFailed = false;
    const InputFormat format = probeInputFormat(io, file.input(), &readFailed);
    // Holds both ways: a failed read must not pass for some other format, and a recognised format
    // must not come with the flag set.
    EXPECT_EQ(readFailed, format != InputFormat::kXlsx) << static_cast<int>(format);
    std::unique_ptr<Workbook> book;
    // A failed probe gets a made-up refusal, so it is counted and checked below like a real one,
    // and the book stays unopened.
    Result r = readFailed ? Result{Outcome::kInputUnusable, "the workbook cannot be read: probe"}
                          : openWorkbook(io, file.path(), file.input(), format, book);
    std::vector<std::string> got;
    if (r.ok()) got = file.rows(*book, 0, &r);
    // Asked again because reading the rows may have changed the result.
    if (r.ok()) {
      EXPECT_EQ(got, want);
      // Past the last call nothing fails: the sweep is done.
      if (io.calls < failAt) break;
    } else {
      ++refused;
      EXPECT_EQ(r.outcome, Outcome::kInputUnusable);
      EXPECT_EQ(r.reason.rfind("the workbook cannot be read: ", 0), 0u) << r.reason;
    }
    // The loop has no bound of its own; this ends it if the break is never reached.
    ASSERT_LT(failAt, 1000);
  }
  // Guards against a sweep in which no failure ever reached the reader, which would pass every
  // check above.
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace ac
