// The column marking screen over the scanned file.
#pragma once

#include "engine/fields/columnar_cut.h"

namespace ac {
struct ProgramState;
int markColumns(ProgramState& st, ColumnList& columns);  // 0 accepted, 16 ESC
}  // namespace ac
