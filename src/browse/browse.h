#pragma once

#include <cstdint>

namespace ac {
struct ProgramState;
// 0 after ESC; 32 when no view fits.
int BrowseInputFile(ProgramState& st, int viewTop, int viewLeft, int viewRows, int viewWidth,
                    int repaintFrame);
// The chosen line number after ENTER, 0 after ESC.
int32_t SelectHeaderRecord(ProgramState& st);
}  // namespace ac
