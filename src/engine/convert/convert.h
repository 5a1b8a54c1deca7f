// The conversion: every line that takes part becomes one import record.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/convert/field_parsers.h"
#include "engine/core/conversion_setup.h"
#include "engine/core/file_io.h"
#include "engine/core/outcome.h"
#include "engine/core/progress.h"
#include "engine/lines/line_index.h"

namespace ac {

inline constexpr char kDiskFull[] = "Output disk is full";

// The log line of a failed import write at record `lineNumber`, and the
// outcome: `error` is the failed call's errno; a full disk keeps its own
// words, any other reason (a file-size limit: "File too large") is the
// system's.
Result outputDiskFull(FILE* log, int32_t lineNumber, int error);

// Where the import records and the log lines go.
struct ImportOutput {
  FILE* stream;  // closed by the conversion, however it ends
  FILE* log;
  FileIo& io;  // every write, flush and close of both
};

// Lines are split or cut by the setup's file kind. kDone when every line was
// converted; kOutputFailed when the output disk is full, kInputChanged or
// kLineIndexFailed when a line could not be read as the scan found it (see
// LineIndexFault), kCancelled when `cancel` said so (it is asked at every
// line): in all these cases the import file is incomplete and the caller
// removes it. kLogFailed when every line was converted but the log could not
// be written whole: the import file is complete. The output stream is closed
// either way, so a failing final flush is caught too. The matchup and input
// field lists are emptied.
Result convertLines(LineIndex& lines, const ParseContext& context, ConversionSetup& setup,
                    const ImportOutput& out, Progress& progress, Cancellation& cancel);

}  // namespace ac
