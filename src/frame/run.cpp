#include "frame/run.h"

#include "frame/main_menu.h"
#include "frame/startup.h"
#include "state/flow_result.h"
#include "state/program_state.h"
#include "state/run_stop.h"
#include "templates/store_session.h"
#include "util/interrupt.h"

namespace ac {

int runProgram(int argc, char** argv, Console& console, std::string* reason) {
  clearPendingSignal();
  ProgramState st(console);
  int status = 0;
  try {
    st.screen.setup();
    installBreakHandlers();
    status = readParameters(st, argc, argv);
    if (status == 0) {
      LoadTemplateDirectory(st);
      status = exitCode(mainMenu(st));
    }
  } catch (const BreakRequested&) {
    // Ctrl+C, the break key or a termination signal: every box vanishes and
    // the user's screen comes back through the one shutdown sequence.
    ignoreBreakSignals();
    status = exitCode(FlowEnd{FlowResult::kEscaped});
  } catch (const RunStopped& stop) {
    // A screen met a changed input file or a failed line index.
    status = exitCode(FlowEnd{FlowResult::kFailed, stop.outcome});
  }
  if (reason) *reason = st.exitReason;
  shutdown(st);
  return status;
}

}  // namespace ac
