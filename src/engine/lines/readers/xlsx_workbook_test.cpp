// The .xlsx reader over workbooks libxlsxwriter writes: the sheets in their
// order and state, and each kind of cell as the sheet shows it.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "engine/lines/readers/workbook.h"
#include "test_workbooks.h"

namespace ac {
namespace {

using testing::WorkbookFile;
using Rows = std::vector<std::string>;

// Sheets come back in the order they were added, with the hidden one kept and marked and a name
// outside ASCII unchanged.
TEST(XlsxWorkbook, SheetsInOrderWithTheirState) {
  WorkbookFile file;
  lxw_workbook* wb = workbook_new(file.path().c_str());
  worksheet_write_string(workbook_add_worksheet(wb, "Contacts"), 0, 0, "x", nullptr);
  lxw_worksheet* hidden = workbook_add_worksheet(wb, "Notes");
  // The hidden sheet is the second one because libxlsxwriter makes the first active, and an active
  // sheet cannot be hidden.
  worksheet_hide(hidden);
  workbook_add_worksheet(wb, "Straße");
  // Closing writes the file and frees wb, so it has to come before the probe, and wb and its
  // sheets are dead after it.
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

  std::unique_ptr<Workbook> book;
  ASSERT_EQ(file.probe(), InputFormat::kXlsx);
  const Result r = file.open(book);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(book->format(), InputFormat::kXlsx);
  ASSERT_EQ(book->sheets().size(), 3u);
  EXPECT_EQ(book->sheets()[0].name, "Contacts");
  EXPECT_TRUE(book->sheets()[0].visible);
  EXPECT_EQ(book->sheets()[1].name, "Notes");
  EXPECT_FALSE(book->sheets()[1].visible);
  EXPECT_EQ(book->sheets()[2].name, "Straße");
  // The third sheet has no cells, so reading it gives no rows at all, not one empty row.
  EXPECT_EQ(file.rows(*book, 2), Rows{});
}

// Shared strings in the default mode; inline strings in libxlsxwriter's
// constant-memory mode.
TEST(XlsxWorkbook, CellsAsTheSheetShowsThem) {
  // Both passes write the same cells and expect the same rows: how a writer stores its strings
  // must not show in what is read.
  for (bool inlineStrings : {false, true}) {
    SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
    WorkbookFile file;
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter flushes a row once a later one is begun, so the writes
    // below must go down the rows in order.
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(file.path().c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
    worksheet_write_string(ws, 0, 0, "Name", nullptr);
    worksheet_write_string(ws, 0, 1, "Amount", nullptr);
    worksheet_write_string(ws, 0, 3, "Joined", nullptr);  // a gap at C
    worksheet_write_string(ws, 1, 0, "José \"Pepe\" Núñez", nullptr);
    worksheet_write_number(ws, 1, 1, 1234.5, nullptr);
    // As a double the sum is 0.30000000000000004, but the row must show 0.3.
    worksheet_write_number(ws, 1, 2, 0.1 + 0.2, nullptr);
    worksheet_write_boolean(ws, 1, 3, 1, nullptr);
    worksheet_write_boolean(ws, 1, 4, 0, nullptr);
    // Row 3 is missing; row 4 holds formulas with and without a cached value.
    worksheet_write_formula_num(ws, 3, 0, "=B2*2", nullptr, 2469);
    worksheet_write_formula_str(ws, 3, 1, "=A1", nullptr, "Name");
    worksheet_write_string(ws, 3, 4, "  padded  ", nullptr);
    worksheet_write_string(ws, 4, 1, "two\nlines", nullptr);
    worksheet_write_number(ws, 5, 0, -42, nullptr);
    // Each cell by its own style's number format.
    lxw_format* zip = workbook_add_format(wb);
    format_set_num_format(zip, "00000");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format_index(date, 14);
    // 2108 must read 02108 here and plain 2108 in D6, which has no format. The date format turns
    // day 22719 into 1962-03-14: day 22647 is 1962-01-01, and 72 days later is March 14.
    worksheet_write_number(ws, 5, 1, 2108, zip);
    worksheet_write_number(ws, 5, 2, 22719, date);
    worksheet_write_number(ws, 5, 3, 2108, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    std::unique_ptr<Workbook> book;
    const Result r = file.open(book);
    ASSERT_TRUE(r.ok()) << r.reason;
    Result read;
    // Each expected string is the sheet's own row number, counted from 1, then the cells joined by
    // bars. libxlsxwriter counts from 0, so the cells written to its row 3 appear under "4:", and
    // the row never written has no entry.
    EXPECT_EQ(file.rows(*book, 0, &read), (Rows{
                                              "1: Name|Amount||Joined",
                                              "2: José \"Pepe\" Núñez|1234.5|0.3|TRUE|FALSE",
                                              "4: 2469|Name|||  padded  ",
                                              "5: |two\nlines",
                                              "6: -42|02108|1962-03-14|2108",
                                          }));
    EXPECT_TRUE(read.ok()) << read.reason;
  }
}

TEST(XlsxWorkbook, RichTextRunsJoined) {
  WorkbookFile file;
  lxw_workbook* wb = workbook_new(file.path().c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
  lxw_format* bold = workbook_add_format(wb);
  format_set_bold(bold);
  lxw_rich_string_tuple plain = {nullptr, const_cast<char*>("Acme ")};
  lxw_rich_string_tuple strong = {bold, const_cast<char*>("Widgets")};
  lxw_rich_string_tuple tail = {nullptr, const_cast<char*>(" Inc.")};
  lxw_rich_string_tuple* runs[] = {&plain, &strong, &tail, nullptr};
  worksheet_write_rich_string(ws, 0, 0, runs, nullptr);
  worksheet_merge_range(ws, 1, 0, 1, 2, "Merged", nullptr);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

  std::unique_ptr<Workbook> book;
  ASSERT_TRUE(file.open(book).ok());
  // The second row is merged over A to C, yet only A2 has text, and the empty cells after it add
  // no bars.
  EXPECT_EQ(file.rows(*book, 0), (Rows{"1: Acme Widgets Inc.", "2: Merged"}));
}

TEST(XlsxWorkbook, SinkStopsTheRead) {
  WorkbookFile file;
  lxw_workbook* wb = workbook_new(file.path().c_str());
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
  for (int r = 0; r < 10; ++r) worksheet_write_number(ws, static_cast<lxw_row_t>(r), 0, r, nullptr);
  ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
  std::unique_ptr<Workbook> book;
  ASSERT_TRUE(file.open(book).ok());
  int seen = 0;
  // The sink returns true for the first two rows and false for the third, so `seen` stays at 3 of
  // the 10 rows and the read reports kCancelled.
  const Result r = book->readSheet(0, [&](const SheetRow&) { return ++seen < 3; });
  EXPECT_EQ(r.outcome, Outcome::kCancelled);
  EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

using testing::WorkbookFile;
using Rows = std::vector<std::string>;
using Parts = std::vector<std::pair<std::string, std::string>>;

// A workbook's parts written by hand, for what libxlsxwriter never writes.
Parts xlsxParts(const std::string& sheet, const std::string& sharedStrings = "",
                const std::string& target = "worksheets/sheet1.xml") {
  // The workbook part prefixes its elements with x:, so the reader must match names without the
  // prefix. The sheet's r:id rId7 leads to `target`: an absolute one loses its leading slash, as
  // zip entry names have none, and a relative one gets xl/ in front. The sheet must stay third in
  // the list because a test below renames parts[2].
  Parts parts = {
      {"xl/workbook.xml",
       R"(<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="Only" sheetId="1" r:id="rId7"/></x:sheets></x:workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target=")" +
           target + R"("/>
<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/>
</Relationships>)"},
      {target[0] == '/' ? target.substr(1) : "xl/" + target, sheet},
  };
  // With no strings the part is left out while its relationship rId8 stays, so a workbook naming
  // an absent strings part must still open.
  if (!sharedStrings.empty()) parts.push_back({"xl/strings.xml", sharedStrings});
  return parts;
}

std::string sheetXml(const std::string& rows) {
  return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" + rows +
         "</sheetData></worksheet>";
}

// One case: `name` labels a failure, `rows` is the XML put inside sheetData, and `want` has the
// form file.rows() gives.
struct HandWritten {
  const char* name;
  std::string rows;
  Rows want;
};

TEST(XlsxWorkbook, HandWrittenSheets) {
  // Cells refer to these five by position, from 0. In the last, _x000D_ becomes a carriage return
  // and _x005F_ an underscore; the x0041_ after it must then stay as text, giving _x0041_ and not
  // A, so decoded output is not decoded again.
  const std::string strings =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><t>plain</t></si>
<si><r><t>Tō</t></r><r><rPr><b/></rPr><t xml:space="preserve"> kyō</t></r><rPh sb="0" eb="1"><t>とう</t></rPh></si>
<si><t xml:space="preserve">  kept  </t></si>
<si><t>
  trimmed
</t></si>
<si><t>line_x000D_end_x005F_x0041_</t></si>
</sst>)";
  // A cell without a position goes one column right of the one before: after E1 the next lands in
  // F, while C and D stay empty. AB3 is column 1 * 26 + 2 = 28, so 27 bars come before its value.
  // A date cell at midnight shows the date alone.
  const HandWritten cases[] = {
      {"shared strings: runs joined, phonetic runs left out, blanks by xml:space",
       R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c></row>)",
       {"1: plain|Tō kyō|  kept  |trimmed"}},
      {"escapes decoded in shared strings and formula strings",
       R"(<row r="1"><c r="A1" t="s"><v>4</v></c><c r="B1" t="str"><f>A1</f><v>x_x0009_y</v></c></row>)",
       {"1: line\rend_x0041_|x\ty"}},
      {"cells without positions follow the one before",
       R"(<row><c><v>1</v></c><c><v>2</v></c><c r="E1"><v>5</v></c><c><v>6</v></c></row><row><c><v>7</v></c></row>)",
       {"1: 1|2|||5|6", "2: 7"}},
      {"columns past Z", R"(<row r="3"><c r="AB3"><v>28</v></c></row>)",
       {"3: |||||||||||||||||||||||||||28"}},
      {"errors and formulas without a cached value are empty",
       R"(<row r="2"><c r="A2" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="B2"><f>SUM(A1:A3)</f></c><c r="C2" t="str"><f>A1</f><v>cached</v></c></row>)",
       {"2: ||cached"}},
      {"a row of empty cells is not given", R"(<row r="1"><c r="A1" s="1"/><c r="B1"><v></v></c></row><row r="2"><c r="A2" t="b"><v>1</v></c></row>)",
       {"2: TRUE"}},
      {"inline strings with runs", R"(<row r="1"><c r="B1" t="inlineStr"><is><r><t>in</t></r><r><t>line</t></r></is></c></row>)",
       {"1: |inline"}},
      {"ISO date cells", R"(<row r="1"><c r="A1" t="d"><v>1985-03-07T14:30:00</v></c><c r="B1" t="d"><v>1985-03-07T00:00:00</v></c></row>)",
       {"1: 1985-03-07 14:30|1985-03-07"}},
      {"predefined entities and character references",
       R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&lt;a&gt; &amp; &quot;b&quot; &#233;&#x20AC;</t></is></c></row>)",
       {"1: <a> & \"b\" é€"}},
  };
  for (const HandWritten& c : cases) {
    SCOPED_TRACE(c.name);
    WorkbookFile file;
    testing::writeZip(file.path(), xlsxParts(sheetXml(c.rows), strings));
    std::unique_ptr<Workbook> book;
    const Result opened = file.open(book);
    ASSERT_TRUE(opened.ok()) << opened.reason;
    Result read;
    EXPECT_EQ(file.rows(*book, 0, &read), c.want);
    EXPECT_TRUE(read.ok()) << read.reason;
  }
}

// Sheet parts are found through the relationships, relative to xl/ or absolute.
TEST(XlsxWorkbook, SheetPartsThroughTheirRelationships) {
  for (const char* target : {"worksheets/data.xml", "/xl/worksheets/other.xml", "./sheets/s.xml"}) {
    SCOPED_TRACE(target);
    WorkbookFile file;
    Parts parts = xlsxParts(sheetXml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"), "", target);
    // xlsxParts would name this entry xl/./sheets/s.xml. The archive holds the plain name instead,
    // so the reader has to resolve the dot in the target itself.
    if (std::string(target) == "./sheets/s.xml") parts[2].first = "xl/sheets/s.xml";
    testing::writeZip(file.path(), parts);
    std::unique_ptr<Workbook> book;
    ASSERT_TRUE(file.open(book).ok());
    Result read;
    EXPECT_EQ(file.rows(*book, 0, &read), Rows{"1: 1"});
    EXPECT_TRUE(read.ok()) << read.reason;
  }
}

}  // namespace
}  // namespace ac
