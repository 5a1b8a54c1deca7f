/*
 * Turns a failed line read or line index check into the end of the run. Both checks go through
 * stopRun, which shows and stores the reason before it throws, so callers continue only when there
 * was no fault.
 */
#include "state/run_stop.h"

#include "engine/lines/line_index.h"
#include "state/program_state.h"

namespace ac {

void stopRun(ProgramState& st, const Result& r) {
  st.screen.showStatus(r.reason);
  st.screen.beep(kToneError);
  st.exitReason = r.reason;
  throw RunStopped{r.outcome};
}

void stopOnLineIndexFault(ProgramState& st, int32_t line) {
  Result r = LineIndexFault(st.files.lineIndex, st.files.logStream, line);
  if (!r.ok()) stopRun(st, r);
}

const std::string* readLineOrStop(ProgramState& st, int32_t line) {
  LineRead read = LineIndexRead(st.files.lineIndex, st.files.logStream, line);
  if (!read.fault.ok()) stopRun(st, read.fault);
  return read.text;
}

}  // namespace ac
