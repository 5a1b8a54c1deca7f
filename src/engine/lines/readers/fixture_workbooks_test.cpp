// The committed workbooks that other programs wrote (tools/make_workbook_fixtures.py)
// read cell for cell as the CSV beside each holds their values: zeros kept,
// ISO dates in the 1900 and 1904 systems, a line end inside a cell a blank.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/lines/readers/workbook.h"
#include "test_workbooks.h"
#include "testing/files.h"

namespace ac {
namespace {

using testing::WorkbookFile;
using Cells = std::vector<std::string>;

std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(ASCIICONV_SOURCE_DIR) / "src/engine/lines/readers/fixtures" / name;
}

// The rows of a CSV written as the reader's text is: a byte-order mark, every
// value quoted, CR LF after each row.
std::vector<Cells> csvRows(const std::string& bytes) {
  std::vector<Cells> rows;
  std::string_view s = bytes;
  EXPECT_EQ(s.substr(0, 3), "\xEF\xBB\xBF");
  s.remove_prefix(3);
  while (!s.empty()) {
    const size_t end = s.find("\r\n");
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "a row without CR LF: " << s;
      break;
    }
    std::string_view line = s.substr(0, end);
    s.remove_prefix(end + 2);
    Cells cells;
    while (!line.empty()) {
      std::string cell;
      size_t i = 1;
      for (; i < line.size(); ++i) {
        if (line[i] != '"') cell += line[i];
        else if (i + 1 < line.size() && line[i + 1] == '"') cell += line[i++];
        else break;
      }
      cells.push_back(cell);
      line.remove_prefix(std::min(line.size(), i + 2));  // the closing quote and the comma
    }
    rows.push_back(cells);
  }
  return rows;
}

// A cell's line ends as the text writer writes them: one blank each.
std::string oneLine(std::string cell) {
  std::string out;
  for (size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') ++i;
    out += cell[i] == '\r' || cell[i] == '\n' ? ' ' : cell[i];
  }
  return out;
}

struct Fixture {
  const char* workbook;
  const char* csv;
  InputFormat format;
};

const Fixture kXlsx1904 = {"mailing_1904.xlsx", "mailing_1904.csv", InputFormat::kXlsx};
const Fixture kOds = {"mailing_ods.ods", "mailing_ods.csv", InputFormat::kOds};
const Fixture kXls = {"mailing_xls.xls", "mailing_xls.csv", InputFormat::kXls};
const Fixture kFixtures[] = {kXlsx1904, kOds, kXls};

void expectFirstSheetAsItsCsv(const Fixture& f) {
  WorkbookFile file;
  testing::writeFile(file.path(), testing::readFile(fixture(f.workbook)));
  ASSERT_EQ(file.probe(), f.format);
  std::unique_ptr<Workbook> book;
  const Result opened = file.open(book);
  ASSERT_TRUE(opened.ok()) << opened.reason;
  ASSERT_EQ(book->sheets().size(), 2u);
  EXPECT_EQ(book->sheets()[0].name, "Contacts");
  EXPECT_EQ(book->sheets()[1].name, "Año 2024");

  std::map<uint64_t, Cells> got;
  const Result read = book->readSheet(0, [&](const SheetRow& row) {
    Cells& cells = got[row.number];
    for (const std::string& c : row.cells) cells.push_back(oneLine(c));
    return true;
  });
  ASSERT_TRUE(read.ok()) << read.reason;
  const std::vector<Cells> want = csvRows(testing::readFile(fixture(f.csv)));
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.rbegin()->first, want.size()) << "the last row";
  for (size_t n = 1; n <= want.size(); ++n) {
    const auto it = got.find(n);
    EXPECT_EQ(it == got.end() ? Cells{} : it->second, want[n - 1]) << "row " << n;
  }
}

TEST(FixtureWorkbooks, Xlsx1904AsItsCsv) { expectFirstSheetAsItsCsv(kXlsx1904); }

TEST(FixtureWorkbooks, OdsAsItsCsv) { expectFirstSheetAsItsCsv(kOds); }

TEST(FixtureWorkbooks, XlsAsItsCsv) { expectFirstSheetAsItsCsv(kXls); }

// The second sheet: a merged title, and in the .ods two equal cells written as one repeated.
TEST(FixtureWorkbooks, SecondSheet) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.workbook);
    WorkbookFile file;
    testing::writeFile(file.path(), testing::readFile(fixture(f.workbook)));
    std::unique_ptr<Workbook> book;
    ASSERT_TRUE(file.open(book).ok());
    Result read;
    EXPECT_EQ(file.rows(*book, 1, &read), (std::vector<std::string>{
                                              "1: Planning – 2024",
                                              "2: Item|Printed|Sent",
                                              "3: Mailing|1200|1200",
                                          }));
    EXPECT_TRUE(read.ok()) << read.reason;
  }
}

}  // namespace
}  // namespace ac
