// The scan as the main menu runs it: the screen dimmed, the line count in a
// box, ESC to stop, the reason in the status field.
#pragma once

#include <cstdio>

#include "engine/core/outcome.h"

namespace ac {
struct ProgramState;
// kDone; kInputUnusable, kCancelled (ESC) or kLineIndexFailed end the run.
Outcome ScanInputFile(ProgramState& st);
}  // namespace ac
