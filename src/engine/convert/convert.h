// The conversion: every line that takes part becomes one import record.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "engine/convert/field_parsers.h"
#include "engine/convert/record_writer.h"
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
Result outputDiskFull(FileIo& io, FILE* log, int32_t lineNumber, int error);

// The end of a conversion's run: what `writer` holds written, the import
// file `output` closed, and the outcome. A failed write or close is
// outputDiskFull's (logged to `log`); else, `stopped()` is asked once the
// lines before the stop are written (kDone when the run went through).
template <class Stopped>
Result closeImport(RecordWriter& writer, FileIo& io, FILE* output, FILE* log, int32_t lastConverted,
                   Stopped&& stopped) {
  if (!writer.failed()) writer.flush();
  if (writer.failed()) {
    io.close(output);
    return outputDiskFull(io, log, writer.failedLine(), writer.failedError());
  }
  if (Result s = stopped(); !s.ok()) {
    io.close(output);
    return s;
  }
  // A failure to close is the same full disk as a short write.
  errno = 0;
  if (!io.close(output)) return outputDiskFull(io, log, lastConverted, errno);
  return {};
}

// `status`, or kLogFailed when it is kDone but the log (may be null) lost
// text: a write failed (`written` false) or its flush does. The import file
// is whole; a log that lost lines is said all the same.
Result checkLogWritten(FileIo& io, FILE* log, bool written, Result status);

// A conversion that stops once it has written `records` import records (a
// preview): their log text is written, that of the lines after them is not.
struct RecordLimit {
  int64_t records;
  // Set by the conversion: whether it stopped there, and the last line of
  // the last record it wrote (a record across lines ends past its first).
  bool reached = false;
  int32_t lastLine = 0;
};

// Where the import records and the log lines go.
struct ImportOutput {
  FILE* stream;  // closed by the conversion, however it ends
  FILE* log;
  FileIo& io;                    // every write, flush and close of both
  RecordLimit* limit = nullptr;  // none: every line is converted
};

// Lines are split or cut by the setup's file kind. kDone when every line was
// converted; kOutputFailed when the output disk is full, kInputChanged or
// kLineIndexFailed when a line could not be read as the scan found it (see
// LineIndexFault), kCancelled when `cancel` said so (it is asked at every
// line): in all these cases the import file is incomplete and the caller
// removes it. With a limit that is reached, kDone whatever the lines after
// it hold. kLogFailed when every line was converted but the log could not
// be written whole: the import file is complete. The output stream is closed
// either way, so a failing final flush is caught too. The matchup and input
// field lists are emptied.
Result convertLines(LineIndex& lines, const ParseContext& context, ConversionSetup& setup,
                    const ImportOutput& out, Progress& progress, Cancellation& cancel);

}  // namespace ac
