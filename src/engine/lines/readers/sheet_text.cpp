#include "engine/lines/readers/sheet_text.h"

#include <string_view>

#include "engine/lines/scan.h"

namespace ac {

namespace {

// Rows are gathered into blocks of about this size before each write.
constexpr size_t kWriteBlock = 256 * 1024;
// How often, in rows, progress is told and the caller asked whether to go on.
constexpr uint64_t kReportRows = kScanReportLines;

// A cell's text as one quoted value: a quote doubled, each line end (CR LF,
// LF or CR) one blank, so that a row stays one line.
void appendQuoted(std::string& out, std::string_view cell) {
  out.push_back('"');
  for (size_t i = 0; i < cell.size(); ++i) {
    const char c = cell[i];
    if (c == '"') {
      out.append("\"\"");
    } else if (c == '\r') {
      out.push_back(' ');
      if (i + 1 < cell.size() && cell[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

std::string tooManyRows() {
  return "the workbook cannot be read: the sheet has more than 2,147,483,647 rows";
}

class SheetWriter {
 public:
  SheetWriter(FileIo& io, FILE* out, Progress& progress, Cancellation& cancel)
      : io_(io), out_(out), progress_(progress), cancel_(cancel) {
    block_.reserve(kWriteBlock + 4096);
    block_.append("\xEF\xBB\xBF");
  }

  bool take(const SheetRow& row) {
    // A row out of order is the next line: each row stays one line.
    const uint64_t number = row.number > lines_ ? row.number : lines_ + 1;
    if (number > static_cast<uint64_t>(kMaxLineCount)) {
      overflow_ = true;
      return false;
    }
    while (lines_ + 1 < number) {
      if (!endLine()) return false;
    }
    if (lines_ > 0) block_.append("\r\n");
    for (size_t i = 0; i < row.cells.size(); ++i) {
      if (i > 0) block_.push_back(',');
      appendQuoted(block_, row.cells[i]);
    }
    return lineWritten();
  }

  // The rest of the block written and the stream flushed.
  bool finish() { return writeBlock() && io_.flush(out_); }

  uint64_t lines() const { return lines_; }
  bool failed() const { return failed_; }
  bool overflow() const { return overflow_; }
  bool stopped() const { return stopped_; }

 private:
  // An empty line for a row the sheet does not have.
  bool endLine() {
    if (lines_ > 0) block_.append("\r\n");
    return lineWritten();
  }

  bool lineWritten() {
    ++lines_;
    if (block_.size() >= kWriteBlock && !writeBlock()) return false;
    if (lines_ % kReportRows == 0) {
      progress_.advance(static_cast<int32_t>(lines_), 0);
      if (cancel_.cancelled()) {
        stopped_ = true;
        return false;
      }
    }
    return true;
  }

  bool writeBlock() {
    if (block_.empty()) return true;
    if (io_.write(out_, block_.data(), block_.size()) != block_.size()) {
      failed_ = true;
      return false;
    }
    block_.clear();
    return true;
  }

  FileIo& io_;
  FILE* out_;
  Progress& progress_;
  Cancellation& cancel_;
  std::string block_;
  uint64_t lines_ = 0;
  bool failed_ = false, overflow_ = false, stopped_ = false;
};

bool holdsData(const SheetRow& row) {
  for (const std::string& cell : row.cells)
    if (!cell.empty()) return true;
  return false;
}

}  // namespace

Result writeSheetText(Workbook& book, size_t sheet, FileIo& io, FILE* out, const std::string& outPath,
                      Progress& progress, Cancellation& cancel, uint64_t& rows) {
  rows = 0;
  const Result full{Outcome::kLineIndexFailed, "the work directory is full: " + outPath};
  SheetWriter writer(io, out, progress, cancel);
  Result r = book.readSheet(sheet, [&writer](const SheetRow& row) { return writer.take(row); });
  if (writer.failed()) return full;
  if (writer.overflow()) return {Outcome::kInputUnusable, tooManyRows()};
  if (writer.stopped()) return {Outcome::kCancelled, ""};
  if (!r.ok()) return r;
  if (!writer.finish()) return full;
  rows = writer.lines();
  progress.advance(static_cast<int32_t>(rows), static_cast<int32_t>(rows));
  return {};
}

Result countSheetRows(Workbook& book, size_t sheet, uint64_t& rows) {
  uint64_t last = 0;
  Result r = book.readSheet(sheet, [&last](const SheetRow& row) {
    if (row.number > last) last = row.number;
    return true;
  });
  rows = r.ok() ? last : 0;
  return r;
}

std::optional<size_t> firstSheetWithData(Workbook& book, Result& failure) {
  failure = {};
  const std::vector<SheetInfo>& sheets = book.sheets();
  for (size_t i = 0; i < sheets.size(); ++i) {
    if (!sheets[i].visible) continue;
    bool found = false;
    Result r = book.readSheet(i, [&found](const SheetRow& row) {
      found = holdsData(row);
      return !found;  // the first row with a value is enough
    });
    if (found) return i;
    if (!r.ok()) {
      failure = r;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace ac
