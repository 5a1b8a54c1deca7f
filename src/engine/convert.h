// The conversion: every line that takes part becomes one import record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/outcome.h"
#include "engine/progress.h"
#include "engine/run_state.h"
#include "engine/splitter.h"

namespace ac {
// kDone when every line was converted, kOutputFailed when the output disk is
// full, kCancelled when `cancel` said so; in both cases the run's output file
// is removed when `output` is its stream. The output stream is closed either way
// (files.outputStream is then null when it was that stream), so a failing
// final flush is caught too. The matchup and input field lists are emptied.
Result convertLines(RunFiles& files, ConversionSetup& setup, FILE* output, FILE* log, int fileKind,
                    Progress& progress, Cancellation& cancel);
// kDone (written, or nothing to write) or kOutputFailed (disk full: the stream
// is closed and the output file removed). Each value in `cut` that a target
// takes is logged as cut first.
Result writeOutputRecord(RunFiles& files, const ConversionSetup& setup, FILE* output, FILE* log,
                         std::string& record, const ValueList& values, int fieldCount, int32_t lineNumber,
                         const CutValues* cut = nullptr);
}  // namespace ac
