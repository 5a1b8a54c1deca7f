// The column marking screen over the scanned file.
#pragma once

#include <vector>

#include "engine/fields/columnar_cut.h"
#include "state/flow_result.h"

namespace ac {
struct ProgramState;
// kAccepted or kEscaped. `matchedBy` holds the columns the setup's matches
// were made by, null when no match is kept: F8 counts the matches it drops.
FlowResult markColumns(ProgramState& st, ColumnList& columns,
                       const std::vector<ColumnDef>* matchedBy = nullptr);
}  // namespace ac
