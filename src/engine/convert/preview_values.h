// One line's values and import record values as the matchup screen's preview
// shows them, read through the same rules as the conversion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/convert/field_parsers.h"
#include "engine/core/conversion_setup.h"
#include "engine/fields/report_junk.h"
#include "engine/fields/splitter.h"
#include "engine/lines/line_index.h"

namespace ac {

// The values of targets 1 to lastMatchedTarget as the import record holds them
// before quoting: the line's values split up by each field's format, leading
// blanks removed, empty for an unmatched target. The writer joins the same.
std::vector<std::string> targetValues(const ParseContext& context, const ConversionSetup& setup,
                                      const ValueList& values);
// The values of the record that begins at line `lineNumber`, as the
// conversion takes them. False, with `values` empty, for a line the
// conversion passes over (the header record, lines marked skip, a delimited
// file's lines that continue a record, a columnar file's comment lines and
// the report junk `junk` names). Writes nothing to any log.
bool lineValues(LineIndex& lines, const ConversionSetup& setup, int32_t lineNumber, ValueList& values,
                const ReportJunk* junk = nullptr);
// Why the delimited pass refused line `lineNumber` (see refusalReason), for
// the preview to show in place of a record; empty for any other line.
std::string refusedLineReason(LineIndex& lines, const ConversionSetup& setup, int32_t lineNumber);
// True for a line of a columnar file that the conversion would take but for
// being report junk.
bool isJunkLine(LineIndex& lines, const ConversionSetup& setup, const ReportJunk& junk, int32_t lineNumber);

}  // namespace ac
