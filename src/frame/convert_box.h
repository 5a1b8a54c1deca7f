// The conversion as the main menu runs it: the screen dimmed, the line number
// in a box, a full disk in the status field.
#pragma once

#include <cstdio>

namespace ac {
struct ProgramState;
// 64 when every line was converted; 12 when the output disk is full, 8 when
// the input file changed, 18 when the line index failed (no import file is
// left then); 13 when the log could not be written whole (the import file is
// complete). A break signal removes the import file and unwinds. The
// output stream is closed either way (st.files.outputStream is then null when
// it was that stream), so a failing final flush is caught too.
int convertFile(ProgramState& st, FILE* output, FILE* log);
}  // namespace ac
