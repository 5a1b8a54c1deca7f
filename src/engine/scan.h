// The scan: every line of the input file counted and entered in the line
// index (offset, length without the line end and trailing blanks; empty lines
// marked skip).
#pragma once

#include <cstdio>

#include "engine/outcome.h"
#include "engine/progress.h"
#include "engine/run_state.h"

namespace ac {
// kDone, kInputUnusable (read error, a line of 4096 or more characters, no
// lines; with the reason), kCancelled, kLineIndexFailed. The line count is 0
// unless the scan is done. Sets files.lineEnd: CR when the file's first 64 KiB
// hold a CR and no LF, else LF.
Result scanLines(RunFiles& files, FILE* input, Progress& progress, Cancellation& cancel);
}  // namespace ac
