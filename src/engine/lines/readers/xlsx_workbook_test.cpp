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

TEST(XlsxWorkbook, SheetsInOrderWithTheirState) {
  WorkbookFile file;
  lxw_workbook* wb = workbook_new(file.path().c_str());
  worksheet_write_string(workbook_add_worksheet(wb, "Contacts"), 0, 0, "x", nullptr);
  lxw_worksheet* hidden = workbook_add_worksheet(wb, "Notes");
  worksheet_hide(hidden);
  workbook_add_worksheet(wb, "Straße");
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
  EXPECT_EQ(file.rows(*book, 2), Rows{});
}

// Shared strings in the default mode; inline strings in libxlsxwriter's
// constant-memory mode.
TEST(XlsxWorkbook, CellsAsTheSheetShowsThem) {
  for (bool inlineStrings : {false, true}) {
    SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
    WorkbookFile file;
    lxw_workbook_options options{};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(file.path().c_str(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Data");
    worksheet_write_string(ws, 0, 0, "Name", nullptr);
    worksheet_write_string(ws, 0, 1, "Amount", nullptr);
    worksheet_write_string(ws, 0, 3, "Joined", nullptr);  // a gap at C
    worksheet_write_string(ws, 1, 0, "José \"Pepe\" Núñez", nullptr);
    worksheet_write_number(ws, 1, 1, 1234.5, nullptr);
    worksheet_write_number(ws, 1, 2, 0.1 + 0.2, nullptr);
    worksheet_write_boolean(ws, 1, 3, 1, nullptr);
    worksheet_write_boolean(ws, 1, 4, 0, nullptr);
    // Row 3 is missing; row 4 holds formulas with and without a cached value.
    worksheet_write_formula_num(ws, 3, 0, "=B2*2", nullptr, 2469);
    worksheet_write_formula_str(ws, 3, 1, "=A1", nullptr, "Name");
    worksheet_write_string(ws, 3, 4, "  padded  ", nullptr);
    worksheet_write_string(ws, 4, 1, "two\nlines", nullptr);
    worksheet_write_number(ws, 5, 0, -42, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    std::unique_ptr<Workbook> book;
    const Result r = file.open(book);
    ASSERT_TRUE(r.ok()) << r.reason;
    Result read;
    EXPECT_EQ(file.rows(*book, 0, &read), (Rows{
                                              "1: Name|Amount||Joined",
                                              "2: José \"Pepe\" Núñez|1234.5|0.3|TRUE|FALSE",
                                              "4: 2469|Name|||  padded  ",
                                              "5: |two\nlines",
                                              "6: -42",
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
  const Result r = book->readSheet(0, [&](const SheetRow&) { return ++seen < 3; });
  EXPECT_EQ(r.outcome, Outcome::kCancelled);
  EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace ac
