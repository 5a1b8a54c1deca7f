// A workbook input: the workbook the run opened, the sheet chosen and the
// text file in the work directory its rows were written to, which the line
// index then reads as a delimited file. The workbook itself stays open, so
// the "input changed" checks watch it and not only its text.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/outcome.h"
#include "engine/core/progress.h"
#include "engine/lines/readers/workbook.h"

namespace ac {

struct RunFiles;

struct WorkbookInput {
  std::unique_ptr<Workbook> book;
  FILE* workbookStream = nullptr;  // the input as the run opened it
  struct stat opened {};           // what it was then (size, modification time)
  size_t sheet = 0;                // the sheet whose text the line index reads
  uint64_t rows = 0;               // that sheet's rows, once its text is written
  std::string textPath;            // the text file, removed at every end
};

// After openInputFile: when the input is a workbook, it is opened and its
// sheet chosen (`sheetChoice` empty: the first visible sheet with data;
// else a sheet of that exact name, else the n-th, 1-based), and
// files.workbook is set. kDone for a text file too (files.workbook stays
// null); kInputUnusable with the reason for an encrypted workbook, another
// container, a damaged workbook or an unknown sheet.
Result openInputWorkbook(RunFiles& files, const std::string& sheetChoice = "");

// The sheet `choice` names in `book`: a sheet of that exact name, else the
// n-th (1-based). kDone and `sheet` set, or kInputUnusable "the workbook has
// no sheet 'Orders'; it has: Contacts, Notes".
Result chooseWorkbookSheet(const Workbook& book, const std::string& choice, size_t& sheet);

// Sheet `sheet`'s text written anew into the work directory and made the
// line index's input (an earlier text file closed and removed first); the
// progress is told the rows written. kDone; kCancelled; the reader's
// kInputUnusable; kLineIndexFailed "the work directory is full: PATH".
Result readWorkbookSheet(RunFiles& files, size_t sheet, Progress& progress, Cancellation& cancel);

// The rows of every sheet, in the workbook's order (for the sheet list).
Result countWorkbookRows(RunFiles& files, std::vector<uint64_t>& rows);

// The workbook is still the file the run opened (same size and modification time).
bool workbookUnchanged(const RunFiles& files);

// The main screen's line for a workbook input:
// "Workbook, sheet Contacts (1 of 3), 1,234 rows".
std::string workbookSummary(const WorkbookInput& wb);

// The text file closed and removed, the workbook closed. Safe to call twice.
void closeWorkbookInput(RunFiles& files);

}  // namespace ac
