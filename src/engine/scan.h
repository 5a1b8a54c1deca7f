// The scan: every line of the input file counted and entered in the line
// index (offset, length without the line end and trailing blanks; empty lines
// marked skip).
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/outcome.h"
#include "engine/progress.h"
#include "engine/run_state.h"

namespace ac {
// The most lines a file may have: line numbers are 32-bit.
inline constexpr int32_t kMaxLineCount = INT32_MAX;

// kDone, kInputUnusable (read error, a line of 4096 or more characters, no
// lines, more than `lineLimit` lines; with the reason), kCancelled,
// kLineIndexFailed. The line count is 0 unless the scan is done. Sets
// files.lineEnd: CR when the file's first 64 KiB hold a CR and no LF, else LF.
Result scanLines(RunFiles& files, FILE* input, Progress& progress, Cancellation& cancel,
                 int32_t lineLimit = kMaxLineCount);
}  // namespace ac
