#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/splitter.h"

namespace ac {
struct ProgramState;
// 64 when every line was converted, 12 when the output disk is full. The
// output stream is closed either way (st.files.outputStream is then null when it
// was that stream), so a failing final flush is caught too.
int convertFile(ProgramState& st, FILE* output, FILE* log, int fileKind);
// 0 (written, or nothing to write) or 12 (disk full: the stream is closed and
// the output file removed).
int writeOutputRecord(ProgramState& st, FILE* output, FILE* log, std::string& record,
                      const ValueList& values, int fieldCount, int32_t lineNumber);
}  // namespace ac
