// The conversion: every line that takes part becomes one import record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/outcome.h"
#include "engine/progress.h"
#include "engine/run_state.h"
#include "engine/splitter.h"

namespace ac {
// kDone when every line was converted; kOutputFailed when the output disk is
// full, kInputChanged or kLineIndexFailed when a line could not be read as the
// scan found it (see LineIndexFault), kCancelled when `cancel` said so (it is
// asked at every line); in all these cases the run's output file is removed
// when `output` is its stream. kLogFailed when every line was converted but
// the log could not be written whole: the output file is kept. The output stream is closed either way
// (files.outputStream is then null when it was that stream), so a failing
// final flush is caught too. The matchup and input field lists are emptied.
Result convertLines(RunFiles& files, ConversionSetup& setup, FILE* output, FILE* log, int fileKind,
                    Progress& progress, Cancellation& cancel);
// The targetNumber of the last matched target: every record has that many
// fields. 0 when nothing is matched.
int lastMatchedTarget(const ConversionSetup& setup);
// The values of targets 1 to lastMatchedTarget as the import record holds them
// before quoting: the line's values split up by each field's format, leading
// blanks removed, empty for an unmatched target. The writer joins the same.
std::vector<std::string> targetValues(const RunFiles& files, const ConversionSetup& setup,
                                      const ValueList& values);
// Line `lineNumber`'s values as the conversion takes them. False, with `values`
// empty, for a line the conversion passes over (the header record, lines marked
// skip, a columnar file's comment lines). Writes nothing to any log.
bool lineValues(RunFiles& files, const ConversionSetup& setup, int fileKind, int32_t lineNumber,
                ValueList& values);
// kDone (written, or nothing to write) or kOutputFailed (disk full: the stream
// is closed and the output file removed). Each value in `cut` that a target
// takes is logged as cut first.
Result writeOutputRecord(RunFiles& files, const ConversionSetup& setup, FILE* output, FILE* log,
                         std::string& record, const ValueList& values, int fieldCount, int32_t lineNumber,
                         const CutValues* cut = nullptr);
}  // namespace ac
