// The column marking screen over the scanned file.
#pragma once

#include "engine/fields/columnar_cut.h"
#include "state/flow_result.h"

namespace ac {
struct ProgramState;
FlowResult markColumns(ProgramState& st, ColumnList& columns);  // kAccepted or kEscaped
}  // namespace ac
