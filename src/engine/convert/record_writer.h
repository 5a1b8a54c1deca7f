// The conversion's output stage: import records and log text in line order,
// the records gathered in a large buffer and written in big blocks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/file_io.h"

namespace ac {

// Where a line's record and log text end in the text handed to the writer.
struct OutputMark {
  int32_t line;
  size_t recordsEnd;
  size_t logEnd;
};

class RecordWriter {
 public:
  // Writes to `output`'s descriptor (through stdio when it has none) and to
  // `log` (may be null), the output through `io`.
  RecordWriter(FileIo& io, FILE* output, FILE* log);

  // The records and the log text of the next lines, with a mark for each
  // line that gave either. Nothing is taken once a write failed.
  void take(std::string_view records, std::string_view logText, const std::vector<OutputMark>& marks);
  // Writes what is gathered; false once a write failed.
  bool flush();
  // The log text is kept in memory up to `bytes` (for a log that is only
  // appended once the run is over), and goes to the log once there is more.
  void holdLog(size_t bytes) { holdLimit_ = bytes; }
  // The text held in memory: the log's first part (all of it when it stayed within `bytes`).
  std::string_view heldLog() const { return held_; }

  bool failed() const { return failed_; }
  // The line whose record the failed write stopped in: the one that a
  // record-by-record writer would have seen fail, whatever the block size.
  int32_t failedLine() const { return failedLine_; }
  // The errno of the failed write (0 when none is known).
  int failedError() const { return failedError_; }
  // Whether a write of the log failed, and the errno of the first that did.
  bool logFailed() const { return logFailed_; }
  int logError() const { return logError_; }

 private:
  void writeLog(size_t n);

  FileIo& io_;
  FILE* output_;
  FILE* log_;
  size_t block_ = 1 << 20;
  std::string records_;
  std::string logText_;
  std::vector<OutputMark> marks_;
  std::string held_;
  size_t holdLimit_ = 0;
  bool spilled_ = false;
  bool failed_ = false;
  bool logFailed_ = false;
  int logError_ = 0;
  int heldError_ = 0;  // the stream's own flush failed before the first write
  int32_t failedLine_ = 0;
  int failedError_ = 0;
};

}  // namespace ac
