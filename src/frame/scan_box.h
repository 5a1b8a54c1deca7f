// The scan as the main menu runs it: the screen dimmed, the line count in a
// box, ESC to stop, the reason in the status field.
#pragma once

#include <cstdio>

namespace ac {
struct ProgramState;
// 0, 8 (file unusable), 16 (ESC), 18 (spill file).
// The run's input file, as its line index holds it.
int ScanInputFile(ProgramState& st);
}  // namespace ac
