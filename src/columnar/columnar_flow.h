// The columnar flow: its parameter form, column marking and the matchup screen.
#pragma once

#include "state/flow_result.h"

namespace ac {
struct ProgramState;
// The columnar flow as the main menu runs it: kAccepted when the file is to
// be converted, kEscaped to come back to the menu.
FlowResult runColumnarFile(ProgramState& st);
}  // namespace ac
