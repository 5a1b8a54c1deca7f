// The input field list: one entry per value of the file's lines, named by
// the header record.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/core/conversion_setup.h"
#include "engine/lines/line_index.h"

namespace ac {
// The setup's input field list: named by the header record's values (split
// or cut by the setup's file kind; a line that does not split is logged to
// `log`), FIELD_1 .. FIELD_n without one. The header record and the lines
// before `firstDataRecord` are marked skip.
void buildInputFieldList(LineIndex& lines, FILE* log, ConversionSetup& setup, int32_t firstDataRecord,
                         int32_t headerRecord, uint16_t fieldCount);
// The lines before the header record marked skip, as a new setup's field
// list marks them: every run of a setup leaves them out, a template's too.
void markLinesAboveHeader(LineIndex& lines, int32_t headerRecord);
}  // namespace ac
