// The main menu: the main screen, the input scan and the choice of flow.
#pragma once

#include "state/flow_result.h"

namespace ac {
struct ProgramState;
// Paints the main screen, runs the input scan and the menu loop. Returns how
// the run ends: kEscaped for ESC, kConverted after a completed conversion, or
// kFailed with the outcome of the scan or the conversion that failed.
FlowEnd mainMenu(ProgramState& st);
}  // namespace ac
