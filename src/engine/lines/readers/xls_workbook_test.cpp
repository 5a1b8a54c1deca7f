// The .xls reader through FreeXL over a workbook python3-xlwt wrote
// (tools/make_reader_xls.py): cells by the type FreeXL gives, every sheet
// visible, and the path checked against the file the run opened.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/lines/readers/workbook.h"
#include "test_workbooks.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::WorkbookFile;
using Rows = std::vector<std::string>;

std::string readerXls() {
  return testing::readFile(std::filesystem::path(ASCIICONV_SOURCE_DIR) / "src/engine/lines/readers/testdata/reader.xls");
}

TEST(XlsWorkbook, CellsByTheirType) {
  WorkbookFile file;
  testing::writeFile(file.path(), readerXls());
  ASSERT_EQ(file.probe(), InputFormat::kXls);
  std::unique_ptr<Workbook> book;
  const Result r = file.open(book);
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(book->format(), InputFormat::kXls);
  ASSERT_EQ(book->sheets().size(), 2u);
  EXPECT_EQ(book->sheets()[0].name, "People");
  EXPECT_EQ(book->sheets()[1].name, "Notes");
  EXPECT_TRUE(book->sheets()[1].visible);
  Result read;
  EXPECT_EQ(file.rows(*book, 0, &read), (Rows{
                                            "1: Name|Age|Rate|Born|Seen|At|Member|Zip",
                                            "2: José Núñez|42|0.3|1962-03-14|1985-03-07 14:30|09:05|1|2108",
                                            "4: Ann||1234567.5||2001-01-02",
                                        }));
  EXPECT_TRUE(read.ok()) << read.reason;
  EXPECT_EQ(file.rows(*book, 1), Rows{"1: hidden"});
}

// FreeXL opens by path: a path that names another file now is refused.
TEST(XlsWorkbook, PathMustStillNameTheOpenedFile) {
  WorkbookFile file;
  testing::writeFile(file.path(), readerXls());
  const InputFormat format = file.probe();
  const std::string other = file.path() + ".new";
  testing::writeFile(other, readerXls());
  ASSERT_EQ(std::rename(other.c_str(), file.path().c_str()), 0);
  std::unique_ptr<Workbook> book;
  const Result r = openWorkbook(systemFileIo(), file.path(), file.input(), format, book);
  EXPECT_EQ(r.outcome, Outcome::kInputUnusable);
  EXPECT_EQ(r.reason, "the workbook cannot be read: its path no longer names the file opened");
  EXPECT_EQ(book, nullptr);
}

}  // namespace
}  // namespace ac
