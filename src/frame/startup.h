// Start-up and shutdown: the parameter file, the streams, the name tables.
#pragma once

namespace ac {

struct ProgramState;

// 0, or one of the exit codes 4, 8, 12, 13, 14, 15, 17, 18.
int readParameters(ProgramState& st, int argc, char** argv);
// The one way out: line index closed and its file deleted, streams closed, the
// user's screen back, lists freed. Safe to call twice.
void shutdown(ProgramState& st);

}  // namespace ac
