// What ends the run from inside a screen: the input file changed under the
// program, or the line index lost its temporary file. The screen shows why
// and unwinds to the one shutdown sequence, as a break does.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/outcome.h"

namespace ac {

struct ProgramState;

struct RunStopped {
  Outcome outcome;
};

// Shows the reason in the status field with the error tone, keeps it for
// standard error and throws RunStopped with the outcome.
[[noreturn]] void stopRun(ProgramState& st, const Result& r);
// stopRun when the line index has failed since the scan; `line` is the line
// just read, for the log.
void stopOnLineIndexFault(ProgramState& st, int32_t line);
// Line `line`'s text for a screen to show, null outside the file; a read that
// finds the input changed or the line index failed stops the run instead.
const std::string* readLineOrStop(ProgramState& st, int32_t line);

}  // namespace ac
