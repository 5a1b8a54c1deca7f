#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "delimited/splitter.h"

namespace ac {
struct ProgramState;
// 64 when every line was converted, 12 when the output disk is full.
int convertFile(ProgramState& st, FILE* output, FILE* log, int fileKind);
// 0 (written, or nothing to write) or 12 (disk full).
int writeOutputRecord(ProgramState& st, FILE* output, FILE* log, std::string& record,
                      const ValueList& values, int fieldCount, int32_t lineNumber);
}  // namespace ac
