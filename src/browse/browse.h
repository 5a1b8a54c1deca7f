// Browsing the input file in a scrolling view, and picking the header record
// from a list of its lines.
#pragma once

#include <cstdint>

#include "state/flow_result.h"

namespace ac {
struct ProgramState;
// kEscaped after ESC; kViewTooSmall when no view fits.
FlowResult BrowseInputFile(ProgramState& st, int viewTop, int viewLeft, int viewRows, int viewWidth,
                           int repaintFrame);
// The chosen line number after ENTER, 0 after ESC.
int32_t SelectHeaderRecord(ProgramState& st);
}  // namespace ac
