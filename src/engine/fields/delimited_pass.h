// The delimited pass: every line split by the chosen delimiters, to find the
// field count and mark the lines the conversion passes over.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/core/outcome.h"
#include "engine/core/progress.h"
#include "engine/fields/splitter.h"
#include "engine/lines/line_index.h"

namespace ac {

// What splitting one line found; the pass's last stage takes it in line
// order, passing over the lines that a record across lines took in.
enum class Found : uint8_t {
  kValues,
  kComment,
  kRefused,
  kOpen,  // refused on its own, but its last value may go on on the next lines
};

// Whether a record's first value starts with the comment indicator (0: none).
bool isComment(const ValueViews& values, uint8_t comment);
// What splitting one line (`line` is scratch, `values` its values; the rest as
// splitDelimitedViews takes them) finds for the pass.
Found splitForPass(std::string& line, std::string* log, ValueViews& values, int32_t lineNumber,
                   uint8_t separator, uint8_t surround, uint8_t comment, Charset charset, CutValues* cut,
                   std::string_view asWritten);

// What joining the record across lines that begins at a line found.
struct RecordAcross {
  enum class End : uint8_t {
    kNotOne,   // it does not close in time, or does not split: its first line is refused
    kTaken,    // its lines are marked: the first skip for a comment, the others kJoinedLine
    kStopped,  // the line index failed, or the input changed (at `changedAt`)
  };
  End end = End::kNotOne;
  bool comment = false;
  bool markFailed = false;  // taken, but a mark could not be stored
  size_t values = 0;
  int32_t lastLine = 0;
  int32_t changedAt = 0;
};
// The record across lines that begins at line n, whose first line as the file
// holds it is `first` (see RecordJoin; it cannot take in `headerRecord`, and
// has at most `valuesMax` values when that is not 0). `scratch` holds each
// line read; `text`, when given, receives the record's text as the
// conversion splits it.
RecordAcross joinRecordAcross(LineIndex& lines, int32_t n, std::string_view first, uint8_t separator,
                              uint8_t surround, uint8_t comment, int32_t headerRecord, size_t valuesMax,
                              std::string& scratch, std::string* text = nullptr);
// The number of values of the header record, 0 when there is none or it
// does not split.
size_t headerValues(LineIndex& lines, int32_t headerRecord, uint8_t separator, uint8_t surround);

// Splits every record that begins at a line not yet marked skip: a line, or
// a record across lines (see RecordJoin; it cannot take in the header record
// `headerRecord`, and has no more values than that line, when given). Marks
// the lines after a record's first kJoinedLine, comment records (first value
// starting with `comment`, 0 for none) and lines that cannot be split (the
// splitter logs them, as the file holds them). `fieldCount` becomes the most
// values one record gave; kInputUnusable when no record gave one;
// kInputChanged or kLineIndexFailed (see LineIndexFault) end the run.
Result delimitedPass(LineIndex& lines, FILE* log, uint8_t separator, uint8_t surround, uint8_t comment,
                     uint16_t& fieldCount, Progress& progress, Cancellation& cancel,
                     int32_t headerRecord = 0);

// The header line must split by the chosen rules (a line that does not is
// logged); its values are taken again when the input fields are named. It is
// marked skip either way. True when it splits; a failed read is left to
// LineIndexFault.
bool checkHeaderLine(LineIndex& lines, FILE* log, int32_t n, uint8_t separator, uint8_t surround);

}  // namespace ac
