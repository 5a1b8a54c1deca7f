// A sheet's rows as the text the scan reads: one quoted, comma-separated line
// per row, line n being row n, whatever the cells hold.
#include "engine/lines/readers/sheet_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/failing_io.h"
#include "testing/memory_workbook.h"
#include "testing/progress_recorder.h"

namespace ac {
namespace {

using testing::FailingIo;
using testing::MemorySheet;
using testing::MemoryWorkbook;
using testing::Recorder;

// The three bytes writeSheetText puts before the first line. An empty sheet's file holds them too,
// so contents is compared with kBom in front even where a case's text has nothing in it.
const std::string kBom = "\xEF\xBB\xBF";

MemorySheet sheet(const char* name, std::vector<SheetRow> rows, bool visible = true) {
  return {{name, visible}, std::move(rows), ""};
}

// Rewinds first because the stream has just been written: C requires a reposition or a flush
// between writing and reading the same stream, and the read must start at the mark.
std::string contents(FILE* f) {
  std::rewind(f);
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

struct TextCase {
  const char* name;
  std::vector<SheetRow> rows;
  std::string text;  // after the byte-order mark
  uint64_t lines;
};

const TextCase kTexts[] = {
    {"an empty sheet", {}, "", 0},
    {"values quoted, a quote doubled",
     {{1, {"Name", "Say \"hi\""}}, {2, {"Ann", "02108"}}},
     "\"Name\",\"Say \"\"hi\"\"\"\r\n\"Ann\",\"02108\"",
     2},
    {"an empty cell between two", {{1, {"a", "", "c"}}}, "\"a\",\"\",\"c\"", 1},
    {"each line end inside a cell one blank",
     {{1, {"1 Elm St\r\nReno\nNV\rUS", "\r\n\r\n"}}},
     "\"1 Elm St Reno NV US\",\"  \"",
     1},
    {"missing rows empty lines, the first too",
     {{2, {"a"}}, {5, {"b"}}},
     "\r\n\"a\"\r\n\r\n\r\n\"b\"",
     5},
    {"a row of no cells an empty line", {{1, {"a"}}, {2, {}}, {3, {"c"}}}, "\"a\"\r\n\r\n\"c\"", 3},
    {"a row out of order the next line", {{3, {"a"}}, {2, {"b"}}}, "\r\n\r\n\"a\"\r\n\"b\"", 4},
    {"UTF-8 as given", {{1, {"Do\xC3\xB1" "a"}}}, "\"Do\xC3\xB1" "a\"", 1},
};

TEST(SheetText, RowsWrittenAsQuotedLines) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.name);
    MemoryWorkbook book({sheet("S", c.rows)});
    FILE* out = std::tmpfile();
    Recorder progress;
    // Starts at a count no case expects, so the empty sheet's 0 shows that the call set it.
    uint64_t rows = 99;
    const Result r = writeSheetText(book, 0, systemFileIo(), out, "/w/@TF00002.@PG", progress, progress, rows);
    EXPECT_TRUE(r.ok()) << r.reason;
    EXPECT_EQ(rows, c.lines);
    EXPECT_EQ(contents(out), kBom + c.text);
    std::fclose(out);
  }
}

TEST(SheetText, ProgressCountsRowsAndCancelStops) {
  std::vector<SheetRow> rows;
  for (uint64_t n = 1; n <= 2500; ++n) rows.push_back({n, {"x"}});
  MemoryWorkbook book({sheet("S", rows)});
  uint64_t written = 0;
  {
    FILE* out = std::tmpfile();
    Recorder progress;
    EXPECT_TRUE(writeSheetText(book, 0, systemFileIo(), out, "p", progress, progress, written).ok());
    EXPECT_EQ(written, 2500u);
    // A report inside the read carries 0 as its second number, since the total is not known yet.
    // Only the last call, made after the flush, gives the row count as both numbers.
    const std::vector<std::pair<int32_t, int32_t>> want{{1000, 0}, {2000, 0}, {2500, 2500}};
    EXPECT_EQ(progress.calls, want);
    std::fclose(out);
  }
  {
    FILE* out = std::tmpfile();
    // The writer polls only after a progress report, so the second poll comes at row 2000. The
    // sink then returns false, and the count stays 0 because it is set only once the write has
    // finished.
    Recorder progress(2);  // stop at the second poll
    const Result r = writeSheetText(book, 0, systemFileIo(), out, "p", progress, progress, written);
    EXPECT_EQ(r.outcome, Outcome::kCancelled);
    EXPECT_EQ(written, 0u);
    std::fclose(out);
  }
}

TEST(SheetText, FailuresEndTheWrite) {
  std::vector<SheetRow> rows;
  // Past one write block, so a write fails in the middle as well as at the end.
  const std::string wide(1000, 'w');
  // Each row takes 1,004 bytes: 1,000 letters, two quotes and CR LF. A block of 262,144 bytes is
  // reached at row 262 and again at row 524, and finish writes the other 76 rows. That makes three
  // writes, so the third is the last; changing the width, the row count or the block size moves
  // it.
  for (uint64_t n = 1; n <= 600; ++n) rows.push_back({n, {wide}});
  MemorySheet damaged = sheet("S", {{1, {"a"}}});
  damaged.failure = "the workbook cannot be read: the sheet xl/worksheets/sheet1.xml is not well-formed XML";
  MemoryWorkbook book({sheet("S", rows), damaged});

  struct FailCase {
    const char* name;
    const char* op;
    long failAt;
  };
  for (const FailCase& c : {FailCase{"the first write", "write", 1}, FailCase{"the last write", "write", 3},
                            FailCase{"the flush", "flush", 1}}) {
    SCOPED_TRACE(c.name);
    FailingIo io;
    io.only = c.op;
    io.failAt = c.failAt;
    FILE* out = std::tmpfile();
    Recorder progress;
    uint64_t written = 7;
    // A write that fails inside the sink stops the read just as a cancel does. writeSheetText
    // looks at the writer's own flags before the reader's result, so the outcome is the full
    // directory and not kCancelled.
    const Result r = writeSheetText(book, 0, io, out, "/w/@TF00002.@PG", progress, progress, written);
    EXPECT_EQ(r.outcome, Outcome::kLineIndexFailed);
    EXPECT_EQ(r.reason, "the work directory is full: /w/@TF00002.@PG");
    EXPECT_TRUE(io.failed());
    EXPECT_EQ(written, 0u);
    std::fclose(out);
  }

  FILE* out = std::tmpfile();
  Recorder progress;
  uint64_t written = 0;
  // The writer has no failure of its own here, so the reader's outcome and reason come back
  // unchanged.
  const Result r = writeSheetText(book, 1, systemFileIo(), out, "p", progress, progress, written);
  EXPECT_EQ(r.outcome, Outcome::kInputUnusable);
  EXPECT_EQ(r.reason, damaged.failure);
  std::fclose(out);
}

TEST(SheetText, RowsPastTheLineCountRefused) {
  // Row 2,147,483,648 is one past the limit. The writer checks the number before it fills in
  // missing rows; with the order reversed, this test would write some two billion empty lines
  // first.
  MemoryWorkbook book({sheet("S", {{1, {"a"}}, {uint64_t{1} << 31, {"b"}}})});
  FILE* out = std::tmpfile();
  Recorder progress;
  uint64_t written = 0;
  const Result r = writeSheetText(book, 0, systemFileIo(), out, "p", progress, progress, written);
  EXPECT_EQ(r.outcome, Outcome::kInputUnusable);
  EXPECT_EQ(r.reason, "the workbook cannot be read: the sheet has more than 2,147,483,647 rows");
  std::fclose(out);
}

TEST(SheetText, RowCountIsTheLastRowsNumber) {
  MemorySheet damaged = sheet("D", {{1, {"a"}}});
  damaged.failure = "the workbook cannot be read: x";
  // Sheet B has two rows but counts 9, the highest row number, which matches the lines
  // writeSheetText would give it.
  MemoryWorkbook book({sheet("A", {}), sheet("B", {{2, {"a"}}, {9, {"b"}}}), damaged});
  uint64_t rows = 5;
  EXPECT_TRUE(countSheetRows(book, 0, rows).ok());
  EXPECT_EQ(rows, 0u);
  EXPECT_TRUE(countSheetRows(book, 1, rows).ok());
  EXPECT_EQ(rows, 9u);
  EXPECT_EQ(countSheetRows(book, 2, rows).outcome, Outcome::kInputUnusable);
}

TEST(SheetText, FirstVisibleSheetWithData) {
  struct ChoiceCase {
    const char* name;
    std::vector<MemorySheet> sheets;
    std::optional<size_t> chosen;
  };
  const ChoiceCase cases[] = {
      {"the first", {sheet("A", {{1, {"a"}}}), sheet("B", {{1, {"b"}}})}, 0},
      {"an empty sheet first", {sheet("A", {}), sheet("B", {{1, {"b"}}})}, 1},
      {"a sheet of empty cells only", {sheet("A", {{1, {"", ""}}}), sheet("B", {{3, {"", "b"}}})}, 1},
      {"a hidden sheet passed over",
       {sheet("H", {{1, {"h"}}}, false), sheet("A", {}), sheet("B", {{1, {"b"}}})},
       2},
      {"no sheet with data", {sheet("A", {}), sheet("H", {{1, {"h"}}}, false)}, std::nullopt},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWorkbook book(c.sheets);
    // A stale failure is passed in to show that it is cleared at the start. Finding no sheet with
    // data is not a failure, so the caller must look at both the result and `failure`.
    Result failure{Outcome::kCancelled, "stale"};
    EXPECT_EQ(firstSheetWithData(book, failure), c.chosen);
    EXPECT_TRUE(failure.ok());
  }

  // A visible sheet that cannot be read ends the search: sheet B has data but is not chosen in its
  // place.
  MemorySheet damaged = sheet("D", {});
  damaged.failure = "the workbook cannot be read: y";
  MemoryWorkbook book({damaged, sheet("B", {{1, {"b"}}})});
  Result failure;
  EXPECT_EQ(firstSheetWithData(book, failure), std::nullopt);
  EXPECT_EQ(failure.outcome, Outcome::kInputUnusable);
  EXPECT_EQ(failure.reason, damaged.failure);
}

}  // namespace
}  // namespace ac
