#pragma once

#include <cstdint>

namespace ac {
struct ProgramState;
// fileKind 1 delimited, 2 columnar.
void buildInputFieldList(ProgramState& st, int32_t firstDataRecord, int32_t headerRecord,
                         uint16_t fieldCount, int fileKind);
}  // namespace ac
