// A workbook input: its sheet chosen, its text in the work directory as the
// line index's input, rewritten for another sheet and gone at the end; the
// workbook itself watched for changes.
#include "engine/run/workbook_input.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/run/run_files.h"
#include "testing/engine_input.h"
#include "testing/failing_io.h"
#include "testing/memory_workbook.h"
#include "testing/progress_recorder.h"

namespace ac {
namespace {

namespace fs = std::filesystem;
using testing::EngineInput;
using testing::FailingIo;
using testing::MemorySheet;
using testing::MemoryWorkbook;
using testing::Recorder;

// The row numbers in `rows` are taken as given, so a caller can leave gaps; a non-empty `failure`
// makes reading the sheet end with that reason.
MemorySheet sheetOf(const char* name, std::vector<SheetRow> rows, const char* failure = "", bool visible = true) {
  MemorySheet s;
  s.info.name = name;
  s.info.visible = visible;
  s.rows = std::move(rows);
  s.failure = failure;
  return s;
}

std::vector<MemorySheet> threeSheets() {
  std::vector<MemorySheet> sheets;
  sheets.push_back(sheetOf("Contacts", {{1, {"Name", "ZIP"}}, {2, {"Ann", "02108"}}, {3, {"Bo", "10001"}}}));
  // Row 1 is missing on purpose, and the cells hold a comma and a line break, the two characters
  // that could split a value or a row in delimited text.
  sheets.push_back(sheetOf("2", {{2, {"a,b", "c\nd"}}}));
  sheets.push_back(sheetOf("Broken", {{1, {"x"}}}, "the workbook cannot be read: the sheet is damaged"));
  return sheets;
}

// The scratch input taken as a workbook of `sheets`, as openInputWorkbook
// leaves it once the reader has opened it.
void takeAsWorkbook(EngineInput& fx, std::vector<MemorySheet> sheets) {
  RunFiles& files = fx.st.files;
  auto wb = std::make_unique<WorkbookInput>();
  wb->book = std::make_unique<MemoryWorkbook>(std::move(sheets));
  // Taken while the line index still holds the stream, since the next step leaves that pointer
  // null. A failed assertion returns from this helper only, with files.workbook still null.
  ASSERT_EQ(::fstat(::fileno(files.lineIndex.input), &wb->opened), 0);
  // The stream moves rather than being shared, so the line index has no input until
  // readWorkbookSheet gives it the sheet's text.
  wb->workbookStream = std::exchange(files.lineIndex.input, nullptr);
  files.workbook = std::move(wb);
}

// Names of everything in `dir` but the input itself. They are sorted because a directory iterator
// promises no order.
std::vector<std::string> workFiles(const fs::path& dir, const fs::path& input) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.path() != input) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Binary mode keeps the byte-order mark and the CR LF pairs for an exact comparison. A file that
// cannot be opened gives an empty string.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WorkbookInput, SheetChosenByNameThenNumber) {
  MemoryWorkbook book(threeSheets());
  struct Choice {
    const char* choice;
    size_t sheet;
  };
  // "1" and "3" match no sheet name, so they count as 1-based numbers: "3" gives index 2.
  for (const Choice& c : {Choice{"Contacts", 0}, Choice{"2", 1}, Choice{"1", 0}, Choice{"3", 2}}) {
    SCOPED_TRACE(c.choice);
    // 9 is no index of a three-sheet book, so a value left unset shows up here, and the refusals
    // below can prove that `sheet` was not touched.
    size_t sheet = 9;
    EXPECT_TRUE(chooseWorkbookSheet(book, c.choice, sheet).ok());
    EXPECT_EQ(sheet, c.sheet);
  }
  // Names must match in case, numbers must lie in 1 to 3 and carry no sign, and the twenty-digit
  // number exceeds 64 bits, so it must be refused rather than wrap round to a valid sheet.
  for (const char* unknown : {"Orders", "contacts", "0", "4", "-1", "+1", "99999999999999999999", ""}) {
    SCOPED_TRACE(unknown);
    size_t sheet = 9;
    const Result r = chooseWorkbookSheet(book, unknown, sheet);
    EXPECT_EQ(r.outcome, Outcome::kInputUnusable);
    EXPECT_EQ(r.reason, std::string("the workbook has no sheet '") + unknown + "'; it has: Contacts, 2, Broken");
    EXPECT_EQ(sheet, 9u);
  }
}

TEST(WorkbookInput, SheetTextIsTheIndexsInputUntilTheEnd) {
  EngineInput fx("ignored", EngineInput::kIndexOpen);
  takeAsWorkbook(fx, threeSheets());
  RunFiles& files = fx.st.files;
  Recorder progress;
  ASSERT_TRUE(readWorkbookSheet(files, 0, progress, progress).ok());
  const std::string first = files.workbook->textPath;
  EXPECT_EQ(fs::path(first).parent_path(), fx.dir);
  // One file belongs to the line index, opened by the fixture here, and the other is the sheet's
  // text.
  EXPECT_EQ(workFiles(fx.dir, fx.inputFile), (std::vector<std::string>{"@TF00001.@PG", "@TF00002.@PG"}));
  // Every cell is quoted, rows are parted by CR LF and none follows the last row. The leading
  // byte-order mark is what lets the scan below settle on UTF-8.
  EXPECT_EQ(fileText(first), "\xEF\xBB\xBF\"Name\",\"ZIP\"\r\n\"Ann\",\"02108\"\r\n\"Bo\",\"10001\"");
  EXPECT_EQ(files.workbook->rows, 3u);
  EXPECT_EQ(workbookSummary(*files.workbook), "Workbook, sheet Contacts (1 of 3), 3 rows");
  ASSERT_EQ(testing::EngineState::scan(files), 0);
  EXPECT_EQ(files.lineIndex.lineCount, 3);
  EXPECT_EQ(files.lineIndex.charset, Charset::kUtf8);

  // Another sheet: the first text replaced, the new one read from its start.
  LineIndexClose(files.lineIndex);
  // The index must start afresh before the second sheet, or the entries of the first text would
  // stay in it.
  ASSERT_EQ(LineIndexOpen(files.lineIndex, files.workPath), Outcome::kDone);
  ASSERT_TRUE(readWorkbookSheet(files, 1, progress, progress).ok());
  // The same two names again: the earlier text is gone before the new one is made, otherwise a
  // third file would be listed.
  EXPECT_EQ(workFiles(fx.dir, fx.inputFile), (std::vector<std::string>{"@TF00001.@PG", "@TF00002.@PG"}));
  // The missing row 1 becomes an empty line, so line numbers keep step with the sheet's row
  // numbers and the count is 2. The line break inside the cell becomes a blank, so one row stays
  // one line.
  EXPECT_EQ(fileText(files.workbook->textPath), "\xEF\xBB\xBF\r\n\"a,b\",\"c d\"");
  EXPECT_EQ(workbookSummary(*files.workbook), "Workbook, sheet 2 (2 of 3), 2 rows");
  ASSERT_EQ(testing::EngineState::scan(files), 0);
  EXPECT_EQ(files.lineIndex.lineCount, 2);

  closeRunFiles(files);
  EXPECT_EQ(workFiles(fx.dir, fx.inputFile), std::vector<std::string>{});
  closeRunFiles(files);  // twice is harmless
}

TEST(WorkbookInput, FailedTextLeavesNothing) {
  struct FailCase {
    const char* name;
    size_t sheet;
    const char* failOp;  // null: none fails
    Outcome outcome;
  };
  for (const FailCase& c : {FailCase{"a damaged sheet", 2, nullptr, Outcome::kInputUnusable},
                            FailCase{"a sheet past the last", 3, nullptr, Outcome::kInputUnusable},
                            FailCase{"no room to create", 0, "open", Outcome::kLineIndexFailed},
                            FailCase{"no room to write", 0, "write", Outcome::kLineIndexFailed},
                            FailCase{"no room to flush", 0, "flush", Outcome::kLineIndexFailed}}) {
    SCOPED_TRACE(c.name);
    EngineInput fx("ignored", EngineInput::kFileOnly);
    takeAsWorkbook(fx, threeSheets());
    RunFiles& files = fx.st.files;
    FailingIo io;
    // Declared after `io` and therefore destroyed before it, so the files can be put back on the
    // system's calls while `io` still exists.
    testing::SystemIoAtEnd<RunFiles> restore{files};
    if (c.failOp) {
      io.only = c.failOp;
      io.failAt = 1;
      files.setIo(io);
    }
    Recorder progress;
    const Result r = readWorkbookSheet(files, c.sheet, progress, progress);
    EXPECT_EQ(r.outcome, c.outcome);
    if (c.outcome == Outcome::kLineIndexFailed) {
      // rfind from position 0 can match only at the start, so this checks the prefix and leaves
      // the rest of the path open.
      EXPECT_EQ(r.reason.rfind("the work directory is full: " + fx.dir.string(), 0), 0u) << r.reason;
    }
    // A failed read must not leave the line index pointing at a closed or half-written text.
    EXPECT_EQ(files.lineIndex.input, nullptr);
    EXPECT_TRUE(files.workbook->textPath.empty());
    EXPECT_EQ(workFiles(fx.dir, fx.inputFile), std::vector<std::string>{});
  }
}

TEST(WorkbookInput, CancelledTextLeavesNothing) {
  std::vector<SheetRow> rows;
  // Enough rows for the cancellation to come while the text is still being written, not after its
  // end.
  for (uint64_t n = 1; n <= 5000; ++n) rows.push_back({n, {"x"}});
  EngineInput fx("ignored", EngineInput::kFileOnly);
  std::vector<MemorySheet> sheets;
  sheets.push_back(sheetOf("Big", rows));
  takeAsWorkbook(fx, std::move(sheets));
  Recorder progress(1);
  EXPECT_EQ(readWorkbookSheet(fx.st.files, 0, progress, progress).outcome, Outcome::kCancelled);
  EXPECT_EQ(workFiles(fx.dir, fx.inputFile), std::vector<std::string>{});
}

TEST(WorkbookInput, RowsOfEverySheet) {
  EngineInput fx("ignored", EngineInput::kFileOnly);
  std::vector<MemorySheet> sheets = threeSheets();
  // The damaged sheet goes, because one unreadable sheet would keep the count from succeeding.
  sheets.pop_back();
  sheets.push_back(sheetOf("Empty", {}, "", false));
  takeAsWorkbook(fx, sheets);
  std::vector<uint64_t> rows;
  ASSERT_TRUE(countWorkbookRows(fx.st.files, rows).ok());
  // Sheet "2" holds a single row but counts 2, as that row's number is 2. The hidden, empty sheet
  // keeps its place with 0.
  EXPECT_EQ(rows, (std::vector<uint64_t>{3, 2, 0}));
}

TEST(WorkbookInput, SummaryGroupsThousands) {
  WorkbookInput wb;
  wb.book = std::make_unique<MemoryWorkbook>(threeSheets());
  struct Case {
    uint64_t rows;
    const char* text;
  };
  // 1 takes the singular, 999 is the last count without a comma, and 1234567 needs two.
  for (const Case& c : {Case{0, "0 rows"}, Case{1, "1 row"}, Case{999, "999 rows"}, Case{1234, "1,234 rows"},
                        Case{1234567, "1,234,567 rows"}}) {
    wb.rows = c.rows;
    EXPECT_EQ(workbookSummary(wb), std::string("Workbook, sheet Contacts (1 of 3), ") + c.text);
  }
}

TEST(WorkbookInput, WorkbookWatchedForChanges) {
  struct Change {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool unchanged;
  };
  const Change changes[] = {
      {"none", [](const fs::path&) {}, true},
      {"grown", [](const fs::path& p) { std::ofstream(p, std::ios::app) << "more"; }, false},
      {"rewritten in place at its size",
       [](const fs::path& p) {
         struct stat sb {};
         ::stat(p.c_str(), &sb);
         // Opening for both reading and writing avoids truncation, and seven bytes replace seven,
         // so the size stays the same.
         std::ofstream(p, std::ios::in | std::ios::out) << "IGNORED";
         struct timespec times[2] = {sb.st_atim, sb.st_mtim};
         // The modification time is moved by five seconds explicitly, as a rewrite this soon could
         // otherwise carry the same time stamp as the original.
         times[1].tv_sec += 5;
         ::utimensat(AT_FDCWD, p.c_str(), times, 0);
       },
       false},
      {"another file put in its place",
       [](const fs::path& p) {
         struct stat sb {};
         ::stat(p.c_str(), &sb);
         const fs::path other = p.string() + ".new";
         std::ofstream(other) << "ignored";
         // The new file also has seven bytes and now the old modification time, so neither size
         // nor time gives it away; the check must notice that it is a different file.
         struct timespec times[2] = {sb.st_atim, sb.st_mtim};
         ::utimensat(AT_FDCWD, other.c_str(), times, 0);
         fs::rename(other, p);
       },
       false},
      {"removed", [](const fs::path& p) { fs::remove(p); }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    EngineInput fx("ignored", EngineInput::kFileOnly);
    takeAsWorkbook(fx, threeSheets());
    // The change comes after takeAsWorkbook has recorded the file's state, and each case gets its
    // own input because the changes are lasting.
    c.make(fx.inputFile);
    EXPECT_EQ(workbookUnchanged(fx.st.files), c.unchanged);
  }
}

}  // namespace
}  // namespace ac
