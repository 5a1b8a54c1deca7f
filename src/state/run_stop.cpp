#include "state/run_stop.h"

#include "engine/line_index.h"
#include "state/program_state.h"

namespace ac {

void stopRun(ProgramState& st, const Result& r) {
  st.screen.showStatus(r.reason);
  st.screen.beep(kToneError);
  st.exitReason = r.reason;
  throw RunStopped{r.outcome};
}

void stopOnLineIndexFault(ProgramState& st, int32_t line) {
  Result r = LineIndexFault(st.files, st.files.logStream, line);
  if (!r.ok()) stopRun(st, r);
}

}  // namespace ac
