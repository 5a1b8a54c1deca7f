// The scan as the main menu runs it: the screen dimmed, the line count in a
// box, ESC to stop, the reason in the status field. A workbook's sheet is
// first read into its text under a box of its own.
#pragma once

#include <cstddef>
#include <cstdio>

#include "engine/core/outcome.h"

namespace ac {
struct ProgramState;
// The input opened as a workbook when it is one, its sheet read, then the
// scan. kDone; kInputUnusable, kCancelled (ESC) or kLineIndexFailed end the run.
Outcome ScanInputFile(ProgramState& st);
// Another sheet of the workbook read and scanned in place of the one before
// (its line index and text closed first); the same outcomes.
Outcome RescanWorkbookSheet(ProgramState& st, size_t sheet);
}  // namespace ac
