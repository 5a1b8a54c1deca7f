// The conversion as the main menu runs it: the screen dimmed, the line number
// in a box, a full disk in the status field.
#pragma once

#include <cstdio>

#include "state/flow_result.h"

namespace ac {
struct ProgramState;
// kConverted when every line was converted; otherwise kFailed with
// kOutputFailed when the output disk is full, kInputChanged when the input
// file changed, kLineIndexFailed when the line index failed (no import file is
// left then), kLogFailed when the log could not be written whole (the import
// file is complete). A break signal removes the import file and unwinds. The
// output stream is closed either way (st.files.outputStream is then null when
// it was that stream), so a failing final flush is caught too.
FlowEnd convertFile(ProgramState& st, FILE* output, FILE* log);
}  // namespace ac
