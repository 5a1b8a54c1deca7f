#pragma once

#include <cstdint>

#include "engine/run_state.h"

namespace ac {
// fileKind 1 delimited, 2 columnar.
void buildInputFieldList(RunFiles& files, ConversionSetup& setup, int32_t firstDataRecord, int32_t headerRecord,
                         uint16_t fieldCount, int fileKind);
}  // namespace ac
