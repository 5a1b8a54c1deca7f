// A sheet large enough to be cut into runs of rows, read on every core,
// gives what the same sheet read in order gives: its rows, and where it is
// bad, the same reason and the rows before it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/lines/readers/workbook.h"
#include "test_workbooks.h"

namespace ac {
namespace {

using testing::WorkbookFile;

const std::string kWorkbookXml =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
const std::string kRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>)";

// About 6 MB of sheet, one row a line (row n on line n + 2), row n's XML
// given by `row` for each n.
constexpr int kRows = 60000;

std::string sheetXml(const std::function<std::string(int)>& row, bool inOrder, const std::string& lead = "") {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
                  "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  // A comment before the first row leaves no place to cut: the sheet is
  // read in order, as the runs are held to.
  if (inOrder) s += "<!-- in order -->";
  s += lead;
  for (int n = 1; n <= kRows; ++n) s += "\n" + row(n);
  s += "\n</sheetData><pageMargins left=\"0.7\" right=\"0.7\"/></worksheet>";
  return s;
}

std::string cells(int n) {
  const std::string v = std::to_string(n);
  return "<c r=\"A" + v + "\" t=\"inlineStr\"><is><t>name " + v + "</t></is></c><c r=\"B" + v + "\"><v>" + v +
         ".5</v></c><c r=\"D" + v + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> padded text for bulk " +
         std::string(30, 'x') + " </t></is></c>";
}

std::string numbered(int n) { return "<row r=\"" + std::to_string(n) + "\">" + cells(n) + "</row>"; }

struct Read {
  std::vector<std::string> rows;
  Result result;
};

Read readSheet(const std::string& sheet, size_t stopAfter = 0) {
  WorkbookFile file;
  testing::writeZip(file.path(), {{"xl/workbook.xml", kWorkbookXml},
                                  {"xl/_rels/workbook.xml.rels", kRels},
                                  {"xl/worksheets/sheet1.xml", sheet}});
  std::unique_ptr<Workbook> book;
  Read got;
  got.result = file.open(book);
  if (!got.result.ok()) return got;
  got.result = book->readSheet(0, [&](const SheetRow& row) {
    got.rows.push_back(testing::rowText(row));
    return stopAfter == 0 || got.rows.size() < stopAfter;
  });
  return got;
}

struct Case {
  const char* name;
  std::function<std::string(int)> row;
  std::string reason;  // empty: read to its end
  std::string lead = "";  // before the first row
  std::string first = "1: name 1|";  // how the first row given starts
};

TEST(XlsxRuns, ReadAsTheSheetInOrder) {
  const Case cases[] = {
      {"numbered rows", numbered, ""},
      // Rows without a number follow the row before, which may be in the
      // run before; empty and skipped rows count.
      {"unnumbered rows and gaps",
       [](int n) {
         if (n % 97 == 0) return "<row r=\"" + std::to_string(n + 3 * (n / 97)) + "\"/>";
         if (n % 5 == 0) return "<row>" + std::string("<c><v>") + std::to_string(n) + "</v></c></row>";
         return "<row>" + cells(n) + "</row>";
       },
       ""},
      {"a cell's text holding a row tag",
       [](int n) {
         return "<row r=\"" + std::to_string(n) + "\"><c t=\"inlineStr\"><is><t>&lt;row r=\"" +
                std::to_string(n + 1) + "\"&gt;</t></is></c>" + cells(n) + "</row>";
       },
       ""},
      {"a row commented out before the first", [](int n) { return n == 1 ? std::string() : numbered(n); }, "",
       "<!-- <row r=\"1\"><c><v>9</v></c></row> -->", "2: name 2|"},
      // Nearly every cut falls inside a CDATA section or a comment.
      {"row tags in CDATA and comments",
       [](int n) {
         return "<row r=\"" + std::to_string(n) + "\">" + cells(n) +
                "<c t=\"str\"><v><![CDATA[<row r=\"1\"> & ]]></v></c></row><!-- <row r=\"2\"> -->";
       },
       ""},
      {"malformed late",
       [](int n) { return n == kRows - 2000 ? std::string("<row><c><v>1</v></row>") : numbered(n); },
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml is not well-formed XML at line " +
           std::to_string(kRows - 2000 + 2)},
      {"out of order late",
       [](int n) { return n == kRows - 7000 ? std::string("<row r=\"3\"><c><v>1</v></c></row>") : numbered(n); },
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml has its rows out of order"},
      // The first error in the part wins, though a later run may fail first.
      {"two errors",
       [](int n) {
         if (n == 20000) return std::string("<row r=\"1\"/>");
         if (n == kRows - 10) return std::string("<row><c></row>");
         return numbered(n);
       },
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml has its rows out of order"},
      {"a shared string the workbook lacks",
       [](int n) { return n == kRows / 2 ? std::string("<row><c t=\"s\"><v>0</v></c></row>") : numbered(n); },
       "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml refers to shared string 0, which the "
       "workbook does not hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read inRuns = readSheet(sheetXml(c.row, false, c.lead));
    const Read inOrder = readSheet(sheetXml(c.row, true, c.lead));
    EXPECT_EQ(inRuns.result.outcome, c.reason.empty() ? Outcome::kDone : Outcome::kInputUnusable);
    EXPECT_EQ(inRuns.result.reason, c.reason);
    EXPECT_EQ(inOrder.result.reason, c.reason);
    ASSERT_FALSE(inRuns.rows.empty());
    EXPECT_EQ(inRuns.rows.front().substr(0, c.first.size()), c.first);
    EXPECT_GT(inRuns.rows.size(), c.reason.empty() ? size_t{kRows - 1000} : size_t{1000});
    EXPECT_TRUE(inRuns.rows == inOrder.rows) << inRuns.rows.size() << " rows in runs, " << inOrder.rows.size()
                                             << " in order";
  }
}

TEST(XlsxRuns, TheSinkStopsTheReadMidway) {
  const Read got = readSheet(sheetXml(numbered, false), 45000);
  EXPECT_EQ(got.result.outcome, Outcome::kCancelled);
  ASSERT_EQ(got.rows.size(), 45000u);
  EXPECT_EQ(got.rows.back().substr(0, 18), "45000: name 45000|");
}

}  // namespace
}  // namespace ac
