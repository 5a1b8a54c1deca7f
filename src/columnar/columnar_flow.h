#pragma once

namespace ac {
struct ProgramState;
int runColumnarFile(ProgramState& st, int& fileKind, bool& convert);
int columnarFileFlow(ProgramState& st);
}  // namespace ac
