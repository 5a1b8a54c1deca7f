// The lines the delimited pass refused (marked kRefusedLine), for the
// screens to count and name before the conversion logs them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/lines/line_index.h"

namespace ac {

// The lines marked kRefusedLine or kLongLine. A spill file that fails ends the count;
// LineIndexFault says so.
int32_t countRefusedLines(LineIndex& lines);
// Why line n does not split by these delimiters, named as its log entry
// begins ("Unmatched delimiters"; a long line's "Line of 4096 bytes or
// more"); empty when it splits or is not in the file. Writes nothing to any
// log.
std::string refusalReason(LineIndex& lines, int32_t n, uint8_t separator, uint8_t surround);

}  // namespace ac
