#pragma once

#include <cstdio>

namespace ac {
struct ProgramState;
// 0, 8 (file unusable), 16 (ESC), 18 (spill file).
int ScanInputFile(ProgramState& st, FILE* input);
}  // namespace ac
