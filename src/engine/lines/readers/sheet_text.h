// A sheet written once as the text the scan reads: a byte-order mark, then
// UTF-8, one line per row (line n is row n, a missing row an empty line),
// every value in double quotes with a quote doubled, CR LF between rows. A
// line end inside a cell (CR LF, LF, CR) becomes one blank, as the
// conversion joins a record's lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/file_io.h"
#include "engine/core/outcome.h"
#include "engine/core/progress.h"
#include "engine/lines/readers/workbook.h"

namespace ac {

// Sheet `sheet` of `book` written to `out` (through `io`) from its start:
// kDone and `rows` (the lines written); kCancelled; the reader's
// kInputUnusable; kLineIndexFailed "the work directory is full: PATH" (with
// `outPath`) when a write fails. Progress is told the rows written so far.
Result writeSheetText(Workbook& book, size_t sheet, FileIo& io, FILE* out, const std::string& outPath,
                      Progress& progress, Cancellation& cancel, uint64_t& rows);

// The rows sheet `sheet` has (its last row's number; 0 for an empty sheet).
Result countSheetRows(Workbook& book, size_t sheet, uint64_t& rows);

// The first visible sheet that holds data; none when no sheet does (the
// first sheet is then read, as an empty file). A reader's failure is `failure`.
std::optional<size_t> firstSheetWithData(Workbook& book, Result& failure);

}  // namespace ac
