/*
 * Splits each line not yet marked skip, in order, to find the largest value count, and marks
 * comment lines and lines that do not split. Marks are stored in the line index, so a header line
 * that checkHeaderLine has marked beforehand is left out of the count.
 */
#include "engine/delimited_pass.h"

#include <algorithm>
#include <string>

#include "engine/line_index.h"
#include "engine/splitter.h"

namespace ac {

namespace {

void markSkip(RunFiles& files, int32_t n) {
  if (LineEntry* e = LineIndexGet(files, n)) {
    e->skip = 1;
    LineIndexStore(files, n);
  }
}

}  // namespace

Result delimitedPass(RunFiles& files, FILE* log, uint8_t separator, uint8_t surround, uint8_t comment,
                     uint16_t& fieldCount, Progress& progress, Cancellation& cancel) {
  std::string line;
  line.reserve(static_cast<size_t>(files.longestLineLength) + 4);
  size_t most = 0;
  ValueList values;
  // 64 bits: the count may be the largest 32-bit number.
  for (int64_t at = 1; at <= files.lineCount; ++at) {
    const int32_t n = static_cast<int32_t>(at);
    // A cancelled run leaves fieldCount as it was, but the skip marks stored so far remain.
    if (n % 10 == 0) {
      progress.advance(n, files.lineCount);
      if (cancel.cancelled()) return {Outcome::kCancelled, ""};
    }
    LineEntry* e = LineIndexGet(files, n);
    if (e && !e->skip) ReadLineText(files, *e, &line);
    // A changed input file or a failed spill file ends the run, as in the conversion.
    if (Result f = LineIndexFault(files, log, n); !f.ok()) return f;
    if (!e || e->skip) continue;
    int status = splitDelimitedLine(line, log, values, n, separator, surround);
    const std::string* first = values.peekFirst();
    // Comments are recognised after splitting, by the first character of the first value; a
    // comment character of 0 turns the test off.
    if (status == 0 && comment && first && !first->empty() && static_cast<uint8_t>((*first)[0]) == comment) {
      markSkip(files, n);
    } else if (status != 0) {
      markSkip(files, n);  // the splitter has logged it
    } else {
      most = std::max(most, static_cast<size_t>(values.count()));
    }
    values.destroy();
  }
  // A skip mark is stored after its line's own fault check, so the last line's mark needs this
  // further check.
  if (Result f = LineIndexFault(files, log, files.lineCount); !f.ok()) return f;
  fieldCount = static_cast<uint16_t>(most);
  if (most == 0) return {Outcome::kInputUnusable, "no line of the input file gives a value with these delimiters"};
  return {};
}

bool checkHeaderLine(RunFiles& files, FILE* log, int32_t n, uint8_t separator, uint8_t surround) {
  LineEntry* e = LineIndexGet(files, n);
  // A missing entry gives true and marks nothing, so false means only that the splitter refused
  // the line.
  if (!e) return true;
  std::string line;
  ReadLineText(files, *e, &line);
  ValueList values;
  bool split = splitDelimitedLine(line, log, values, n, separator, surround) == 0;
  markSkip(files, n);
  return split;
}

}  // namespace ac
