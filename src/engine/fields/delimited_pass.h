// The delimited pass: every line split by the chosen delimiters, to find the
// field count and mark the lines the conversion passes over.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/outcome.h"
#include "engine/core/progress.h"
#include "engine/fields/splitter.h"
#include "engine/lines/batch_loop.h"
#include "engine/lines/line_index.h"

namespace ac {

// What splitting one line found; the pass's last stage takes it in line
// order, passing over the lines that a record across lines took in.
enum class Found : uint8_t {
  kValues,
  kComment,
  kRefused,
  kOpen,  // refused on its own, but its last value may go on on the next lines
  kLong,  // a kLongLine: logged, and nothing else
};

// Whether a record's first value starts with the comment indicator (0: none).
bool isComment(const ValueViews& values, uint8_t comment);
// What splitting one line (`line` is scratch, `values` its values; the rest as
// splitDelimitedViews takes them) finds for the pass.
Found splitForPass(std::string& line, std::string* log, ValueViews& values, int32_t lineNumber,
                   uint8_t separator, uint8_t surround, uint8_t comment, Charset charset, CutValues* cut,
                   std::string_view asWritten);

// Where the record across lines that a line opens ends, as the line's worker
// found it from the lines of its batch.
struct JoinFound {
  enum class Kind : uint8_t {
    kUnknown,  // it needs a line the batch lacks: the last stage reads on
    kTaken,    // through line `through`
    kRefused,  // the first line is refused on its own
  };
  Kind kind = Kind::kUnknown;
  int32_t through = 0;
  bool comment = false;  // a taken record whose first value opens a comment
  uint32_t values = 0;
};

// The join of the record that `b.lines[i]` opens (a line split as kOpen),
// its lines fed to `join` (made from that line) one at a time as the file
// holds them: the header record `headerRecord` and a long line stop it, and
// so does line `lineCount`'s end. kUnknown when a line it needs is not in the
// batch (passed over, past its end, or at its stop).
JoinFound joinInBatch(const LineBatch& b, size_t i, RecordJoin& join, int32_t headerRecord, int32_t lineCount,
                      uint8_t comment);

// Where the log text of each line the pass logs ends in its log, for a
// caller that writes only that of the lines up to some line (a preview).
class LogEnds {
 public:
  // Line `line`'s text of `bytes` bytes follows (lines come in order).
  void add(int32_t line, uint64_t bytes) {
    written_ += bytes;
    ends_.push_back({line, written_});
  }
  // The log's own text before the pass's.
  void startAt(uint64_t bytes) { start_ = written_ = bytes; }
  // The bytes of the log up to the end of the text of lines up to `line`.
  uint64_t through(int32_t line) const;

 private:
  struct End {
    int32_t line;
    uint64_t bytes;
  };
  std::vector<End> ends_;
  uint64_t start_ = 0;
  uint64_t written_ = 0;
};

// The pass's last stage, a split line at a time in line order: the most
// values of a record, the lines it passes over (logged and marked skip), and
// the records across lines it joins. Serial: records across lines are few,
// and they may reach into the batches that follow.
class PassTally {
 public:
  struct Rules {
    uint8_t separator, surround, comment;
    int32_t headerRecord;  // a record across lines cannot take it in
    Charset charset;       // of a joined record's values
    // Whether the lines passed over are marked skip in the index, for a
    // conversion that reads the file again.
    bool markLines;
  };
  // Writes the log text of the lines passed over to `log` (may be null)
  // through the index's io, noting where it ends in `logEnds` when given;
  // stops `loop` when the index fails or the input changes.
  PassTally(LineIndex& lines, FILE* log, const Rules& rules, BatchLoop& loop, LogEnds* logEnds = nullptr);

  enum class Took : uint8_t {
    kLine,    // a record of its own, with values
    kRecord,  // a record across lines from it on, not a comment: record() has its values
    kNone,    // nothing to convert: a line of the record before, a comment, a refused line
    kStop,    // the pass ends here
  };
  // Line `index` of `b`, as splitting it found (`kind`, with `values`
  // values), and the log text the splitter gave it. `join`: where the
  // worker found the record that a kOpen line begins to end, when it could
  // tell (kRecord then leaves record() as it was: the worker has the values).
  Took take(const LineBatch& b, uint32_t index, Found kind, uint32_t values, std::string_view logText,
            const JoinFound* join = nullptr);
  // A line of its own with `values` values, taken in bulk.
  void countValues(uint32_t values) { most_ = std::max(most_, static_cast<size_t>(values)); }

  const RecordJoin& record() const { return *join_; }
  size_t most() const { return most_; }
  // The header record's values, the most a record across lines may have (0: no limit).
  size_t valuesMax() const { return valuesMax_; }
  // The log text of lines that nothing else concerns, written as they come.
  void writeLog(std::string_view text);
  // The last line of the last record across lines.
  int32_t joinedThrough() const { return joinedThrough_; }
  // False when a write of the log failed.
  bool logWritten() const { return logWritten_; }

 private:
  bool joinRecord(int32_t n, std::string_view first);
  // The record from line n through line m taken (its first value opening a
  // comment or not, with `values` values): its lines marked.
  void takeJoin(int32_t n, int32_t m, bool comment, size_t values);

  LineIndex& lines_;
  FILE* const log_;
  LogEnds* const logEnds_;
  const Rules rules_;
  BatchLoop& loop_;
  const size_t valuesMax_;
  std::optional<RecordJoin> join_;
  std::string scratch_;
  size_t most_ = 0;
  int32_t joinedThrough_ = 0;
  bool comment_ = false;
  bool logWritten_ = true;
};
// The number of values of the header record, 0 when there is none or it
// does not split.
size_t headerValues(LineIndex& lines, int32_t headerRecord, uint8_t separator, uint8_t surround);

// Splits every record that begins at a line not yet marked skip: a line, or
// a record across lines (see RecordJoin; it cannot take in the header record
// `headerRecord`, and has no more values than that line, when given). Marks
// the lines after a record's first kJoinedLine, comment records (first value
// starting with `comment`, 0 for none) and lines that cannot be split
// kRefusedLine (the splitter logs them, as the file holds them). `fieldCount` becomes the most
// values one record gave; kInputUnusable when no record gave one;
// kInputChanged or kLineIndexFailed (see LineIndexFault) end the run.
// `logEnds`, when given, learns where each logged line's text ends in `log`.
Result delimitedPass(LineIndex& lines, FILE* log, uint8_t separator, uint8_t surround, uint8_t comment,
                     uint16_t& fieldCount, Progress& progress, Cancellation& cancel, int32_t headerRecord = 0,
                     LogEnds* logEnds = nullptr);

// The header line must split by the chosen rules; its values are taken again
// when the input fields are named. It is marked skip when it splits; one that
// does not is data again, the setup going on with no header record, and the
// pass logs it in its place. True when it splits; a failed read is left to
// LineIndexFault.
bool checkHeaderLine(LineIndex& lines, int32_t n, uint8_t separator, uint8_t surround);

}  // namespace ac
