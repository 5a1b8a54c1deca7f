/*
 * Lets a workbook serve as the input by putting a text file written from one sheet in the place of
 * the line index's stream. openInputWorkbook moves the original stream into files.workbook and
 * leaves the line index without an input until readWorkbookSheet has written a sheet. That call
 * can be repeated for another sheet, each time dropping the earlier text, and closeWorkbookInput
 * releases everything. A plain text input leaves files.workbook null.
 */
#include "engine/run/workbook_input.h"

#include <fcntl.h>

#include <cstdio>
#include <utility>

#include "engine/lines/line_index.h"
#include "engine/lines/readers/sheet_text.h"
#include "engine/run/run_files.h"
#include "util/crash_files.h"
#include "util/paths.h"
#include "util/text.h"

namespace ac {

namespace {

// "Orders" names a sheet by its name first; only a name no sheet has is
// read as a number, so a sheet called "2" is still found by its name.
std::optional<size_t> sheetNamed(const Workbook& book, const std::string& choice) {
  const std::vector<SheetInfo>& sheets = book.sheets();
  for (size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i].name == choice) return i;
  // Nine digits at most keep the number below what std::stoul can hold, so it cannot throw.
  if (choice.empty() || choice.size() > 9 || choice.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const size_t n = std::stoul(choice);
  // Numbers count from 1: with four sheets "3" gives index 2, while "0" and "5" name none.
  if (n < 1 || n > sheets.size()) return std::nullopt;
  return n - 1;
}

std::string noSuchSheet(const Workbook& book, const std::string& choice) {
  std::string names;
  for (const SheetInfo& s : book.sheets()) {
    if (!names.empty()) names += ", ";
    names += s.name;
  }
  return "the workbook has no sheet '" + choice + "'; it has: " + names;
}

// The text file closed and removed: the line index's input while a sheet's
// text is written.
void dropSheetText(RunFiles& files) {
  WorkbookInput& wb = *files.workbook;
  // An empty path means no sheet text exists, which makes a second call harmless. files.workbook
  // itself must be set.
  if (wb.textPath.empty()) return;
  if (files.lineIndex.input) files.io->close(files.lineIndex.input);
  files.lineIndex.input = nullptr;
  files.io->unlink(wb.textPath.c_str());
  // Forgotten only after the unlink, so the file stays on record for as long as it may exist.
  forgetCrashFile(CrashFile::kSheetText);
  wb.textPath.clear();
  wb.rows = 0;
}

bool sameTimes(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

// The new state is built in a local and moved into the run at the very end, so after any refusal
// the input stream still belongs to the line index.
Result openInputWorkbook(RunFiles& files, const std::string& sheetChoice) {
  FileIo& io = *files.io;
  FILE* input = files.lineIndex.input;
  const InputFormat format = probeInputFormat(io, input);
  if (format == InputFormat::kText) return {};
  if (!isWorkbook(format)) return {Outcome::kInputUnusable, containerRefusal(format)};

  auto wb = std::make_unique<WorkbookInput>();
  // Taken before the workbook is read, so that workbookUnchanged also notices a change made during
  // the reading.
  if (io.fstat(::fileno(input), &wb->opened) != 0)
    return {Outcome::kInputUnusable, "I/O error reading input file"};
  Result r = openWorkbook(io, resolveExisting(files.inputPath), input, format, wb->book);
  if (!r.ok()) return r;
  if (wb->book->sheets().empty()) return {Outcome::kInputUnusable, "the workbook cannot be read: it has no sheet"};
  if (sheetChoice.empty()) {
    // No sheet with data: the first is read, an empty file.
    wb->sheet = firstSheetWithData(*wb->book, r).value_or(0);
    // No sheet found and a failed read both fall back to sheet 0 above; only r tells them apart.
    if (!r.ok()) return r;
  } else if (r = chooseWorkbookSheet(*wb->book, sheetChoice, wb->sheet); !r.ok()) {
    return r;
  }
  // The workbook's stream is the run's to close from now on; the line
  // index's input becomes its sheet's text.
  wb->workbookStream = std::exchange(files.lineIndex.input, nullptr);
  files.workbook = std::move(wb);
  return {};
}

Result chooseWorkbookSheet(const Workbook& book, const std::string& choice, size_t& sheet) {
  const std::optional<size_t> named = sheetNamed(book, choice);
  if (!named) return {Outcome::kInputUnusable, noSuchSheet(book, choice)};
  // Written only on success; a refused choice leaves the caller's sheet as it was.
  sheet = *named;
  return {};
}

Result readWorkbookSheet(RunFiles& files, size_t sheet, Progress& progress, Cancellation& cancel) {
  if (!files.workbook) return {Outcome::kInputUnusable, "the input file is not a workbook"};
  WorkbookInput& wb = *files.workbook;
  if (sheet >= wb.book->sheets().size()) return {Outcome::kInputUnusable, "the workbook has no such sheet"};
  // The run holds one sheet text at a time, in one path and one stream, so the earlier one goes
  // before a new one is made.
  dropSheetText(files);
  FileIo& io = *files.io;
  std::string path;
  const int fd = createWorkFile(io, files.workPath, path);
  if (fd < 0) return {Outcome::kLineIndexFailed, "the work directory is full: " + files.workPath};
  rememberCrashFile(path.c_str(), CrashFile::kSheetText);
  FILE* text = io.fdopen(fd, "w+b");
  if (!text) {
    // No stream has taken over the descriptor yet, so it is closed here, and dropSheetText cannot
    // help because textPath is still empty.
    io.close(fd);
    io.unlink(path.c_str());
    forgetCrashFile(CrashFile::kSheetText);
    return {Outcome::kLineIndexFailed, "the work directory is full: " + path};
  }
  // Set first, so that every way out below removes the file.
  files.lineIndex.input = text;
  wb.textPath = path;
  wb.sheet = sheet;
  uint64_t rows = 0;
  Result r = writeSheetText(*wb.book, sheet, io, text, path, progress, cancel, rows);
  // Writing leaves the stream at the end of the text; it is set back so that reading starts at the
  // first row. A failed seek drops the file just as a failed write does.
  if (r.ok() && !io.seek(text, 0)) r = {Outcome::kLineIndexFailed, "the work directory is full: " + path};
  if (!r.ok()) {
    dropSheetText(files);
    return r;
  }
  wb.rows = rows;
  return {};
}

Result countWorkbookRows(RunFiles& files, std::vector<uint64_t>& rows) {
  // A text input gives kDone with an empty list. After a failure the list holds the counts of the
  // sheets before the failed one.
  rows.clear();
  if (!files.workbook) return {};
  Workbook& book = *files.workbook->book;
  for (size_t i = 0; i < book.sheets().size(); ++i) {
    uint64_t n = 0;
    Result r = countSheetRows(book, i, n);
    if (!r.ok()) return r;
    rows.push_back(n);
  }
  return {};
}

// The open stream shows an edit in place by size or modification time; the path shows a replaced
// file by device or inode, which the stream alone would miss. A failed call counts as changed.
bool workbookUnchanged(const RunFiles& files) {
  if (!files.workbook || !files.workbook->workbookStream) return true;
  const struct stat& was = files.workbook->opened;
  struct stat now {}, named {};
  if (files.io->fstat(::fileno(files.workbook->workbookStream), &now) != 0) return false;
  if (files.io->stat(resolveExisting(files.inputPath).c_str(), &named) != 0) return false;
  return named.st_dev == was.st_dev && named.st_ino == was.st_ino && now.st_size == was.st_size &&
         sameTimes(now.st_mtim, was.st_mtim);
}

std::string workbookSummary(const WorkbookInput& wb) {
  const std::vector<SheetInfo>& sheets = wb.book->sheets();
  // An index outside the list gives an empty name. Index 0 of three sheets is shown as "1 of 3".
  const std::string name = wb.sheet < sheets.size() ? sheets[wb.sheet].name : "";
  return "Workbook, sheet " + name + " (" + std::to_string(wb.sheet + 1) + " of " +
         std::to_string(sheets.size()) + "), " + countText(wb.rows, " row", " rows");
}

void closeWorkbookInput(RunFiles& files) {
  if (!files.workbook) return;
  // The order matters: dropSheetText still needs files.workbook, and the book is released before
  // the stream it was opened on is closed. The line index's input is null afterwards, so
  // closeRunFiles does not close it again.
  dropSheetText(files);
  files.workbook->book.reset();
  if (FILE* f = std::exchange(files.workbook->workbookStream, nullptr)) files.io->close(f);
  files.workbook.reset();
}

}  // namespace ac
