#pragma once

namespace ac {
struct ProgramState;
int runDelimitedFile(ProgramState& st, int& fileKind, bool& convert);
int delimitedFileFlow(ProgramState& st);
}  // namespace ac
