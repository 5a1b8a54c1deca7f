// The scan: every line of the input file counted and entered in the line
// index (offset, length without the line end and trailing blanks; empty lines
// marked skip).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/core/outcome.h"
#include "engine/core/progress.h"
#include "engine/lines/line_index.h"

namespace ac {
// The most lines a file may have: line numbers are 32-bit.
inline constexpr int32_t kMaxLineCount = INT32_MAX;
// The scan reports its count and asks whether to stop before the first line
// and then every this many lines.
inline constexpr int32_t kScanReportLines = 1000;
inline constexpr size_t kScanBlockBytes = 256 * 1024;

// kDone, kInputUnusable (read error, no lines, more than `lineLimit` lines;
// with the reason; a line of kLineLimit bytes or more is a kLongLine entry), kInputChanged (the
// file ended before the size it had when the scan began: it was cut while
// being read; see LineIndexFault, whose log line goes to `log`), kCancelled,
// kLineIndexFailed. The line count is 0 unless the scan is done. Sets the
// index's charset, and its lineEnd: CR when the file's first 64 KiB hold a CR
// and no LF, else LF. The index's input stream is read in blocks of
// `blockBytes` through its io, cut into lines on every core.
Result scanLines(LineIndex& ix, Progress& progress, Cancellation& cancel, int32_t lineLimit = kMaxLineCount,
                 size_t blockBytes = kScanBlockBytes, FILE* log = nullptr);
}  // namespace ac
