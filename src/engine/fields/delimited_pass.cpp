#include "engine/fields/delimited_pass.h"

#include <tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/fields/splitter.h"
#include "engine/lines/line_index.h"
#include "engine/lines/line_pipeline.h"

namespace ac {

namespace {

void markSkip(LineIndex& lines, int32_t n) {
  if (LineEntry* e = LineIndexGet(lines, n)) {
    e->skip = 1;
    LineIndexStore(lines, n);
  }
}

struct LineFound {
  int32_t number;
  Found kind;
  uint32_t values;
  uint32_t index;  // in the batch's lines
  size_t logEnd;   // the batch's log text up to the end of this line's
};

// One batch of the pass: its lines, then what splitting them found.
struct PassBatch : LineBatch {
  std::string log;
  std::vector<LineFound> found;
  int32_t stopLine = 0;  // the batch's lines end before this one, which ends the pass

  void reset() {
    clearLines();
    log.clear();
    found.clear();
    stopLine = 0;
  }
};

struct SplitScratch {
  std::string line;
  ValueViews values;
};

}  // namespace

bool isComment(const ValueViews& values, uint8_t comment) {
  return comment != 0 && !values.empty() && !values[0].empty() &&
         static_cast<uint8_t>(values[0][0]) == comment;
}

Found splitForPass(std::string& line, std::string* log, ValueViews& values, int32_t lineNumber,
                   uint8_t separator, uint8_t surround, uint8_t comment, Charset charset, CutValues* cut,
                   std::string_view asWritten) {
  bool open = false;
  if (splitDelimitedViews(line, log, values, lineNumber, separator, surround, charset, cut, asWritten,
                          &open) != Outcome::kDone)
    return open ? Found::kOpen : Found::kRefused;
  return isComment(values, comment) ? Found::kComment : Found::kValues;
}

RecordAcross joinRecordAcross(LineIndex& lines, int32_t n, std::string_view first, uint8_t separator,
                              uint8_t surround, uint8_t comment, int32_t headerRecord, size_t valuesMax,
                              std::string& scratch, std::string* text) {
  RecordAcross r;
  RecordJoin join(first, separator, surround, valuesMax);
  if (text) text->assign(first);
  for (int32_t m = n + 1; m <= lines.lineCount && m != headerRecord; ++m) {
    LineEntry* e = LineIndexGet(lines, m);
    if (!e) {
      r.end = RecordAcross::End::kStopped;  // the spill file failed: the index says so
      return r;
    }
    const uint16_t length = e->length;
    ReadLineAsWritten(lines, *e, scratch);
    if (lines.inputChanged) {
      r.end = RecordAcross::End::kStopped;
      r.changedAt = m;
      return r;
    }
    const RecordJoin::State state = join.add(scratch);
    if (state == RecordJoin::State::kRefused) return r;
    // The last line's trailing blanks are no part of the record.
    if (text)
      appendJoinedLine(*text, state == RecordJoin::State::kOpen
                                  ? std::string_view(scratch)
                                  : std::string_view(scratch).substr(0, length));
    if (state == RecordJoin::State::kOpen) continue;
    r.end = RecordAcross::End::kTaken;
    r.comment = isComment(join.values(), comment);
    r.values = join.values().size();
    r.lastLine = m;
    if (r.comment && !LineIndexMarkSkip(lines, n).ok()) r.markFailed = true;
    for (int32_t k = n + 1; k <= m && !r.markFailed; ++k)
      if (!LineIndexMarkSkip(lines, k, kJoinedLine).ok()) r.markFailed = true;
    return r;
  }
  return r;
}

size_t headerValues(LineIndex& lines, int32_t headerRecord, uint8_t separator, uint8_t surround) {
  LineEntry* e = headerRecord > 0 ? LineIndexGet(lines, headerRecord) : nullptr;
  if (!e) return 0;
  std::string text;
  ReadLineText(lines, *e, &text);
  ValueViews values;
  return splitDelimitedViews(text, nullptr, values, headerRecord, separator, surround) == Outcome::kDone
             ? values.size()
             : 0;
}

Result delimitedPass(LineIndex& lines, FILE* log, uint8_t separator, uint8_t surround, uint8_t comment,
                     uint16_t& fieldCount, Progress& progress, Cancellation& cancel, int32_t headerRecord) {
  // The first stage reads the index while the last marks lines in it.
  std::mutex indexLock;
  tbb::enumerable_thread_specific<SplitScratch> scratch;
  // A skip mark could not be stored, or a record across lines could not be read.
  std::atomic<bool> stopped{false};
  bool cancelled = false;
  int32_t stopLine = 0;  // a changed input file or a failed spill file
  bool inputChanged = false;
  // 64 bits: the count may be the largest 32-bit number.
  int64_t next = 1;
  size_t most = 0;
  int32_t joinedThrough = 0;  // the last line of the last record across lines
  const size_t valuesMax = surround != 0 ? headerValues(lines, headerRecord, separator, surround) : 0;

  // A read that failed before the pass (the header record's) is its first line's.
  if (lines.lineCount > 0)
    if (Result f = LineIndexFault(lines, log, 1); !f.ok()) return f;

  LineEntryCursor ahead(lines);
  auto fill = [&](PassBatch& b) {
    std::lock_guard<std::mutex> hold(indexLock);
    for (; !b.full() && next <= lines.lineCount; ++next) {
      if (cancelled || stopLine || stopped.load(std::memory_order_relaxed)) break;
      const int32_t n = static_cast<int32_t>(next);
      const LineEntry* e = ahead.get(n);
      const bool take = e && !e->skip;
      if (take && !b.fits(*e)) break;  // the next batch begins with it
      if (n % 10 == 0) {
        progress.advance(n, lines.lineCount);
        if (cancel.cancelled()) {
          cancelled = true;
          break;
        }
      }
      if (!e && lines.spillFailed) {
        b.stopLine = n;
        break;
      }
      if (take) b.add(*e, n);
    }
    if (int32_t changed = b.read(lines)) {
      b.stopLine = changed;
      inputChanged = true;
    }
    if (b.stopLine) stopLine = b.stopLine;
    return !b.lines.empty() || b.stopLine != 0;
  };

  auto work = [&](PassBatch& b) {
    SplitScratch& s = scratch.local();
    for (size_t i = 0; i < b.lines.size(); ++i) {
      const LineBatch::Line& l = b.lines[i];
      if (b.stopLine && l.number >= b.stopLine) break;
      s.line.assign(b.textOf(l));
      const Found kind = splitForPass(s.line, log ? &b.log : nullptr, s.values, l.number, separator, surround,
                                      comment, Charset::kPc, nullptr, b.asWrittenOf(l));
      b.found.push_back(
          {l.number, kind, static_cast<uint32_t>(s.values.size()), static_cast<uint32_t>(i), b.log.size()});
    }
  };

  // The record across lines that begins at line n, whose text on its own is
  // `first`: true when it is one, with its lines marked. Serial: records
  // across lines are few, and they may reach into the batches that follow.
  std::string nextLine;
  auto joinRecord = [&](int32_t n, std::string_view first) {
    const RecordAcross r =
        joinRecordAcross(lines, n, first, separator, surround, comment, headerRecord, valuesMax, nextLine);
    if (r.changedAt) stopLine = r.changedAt;
    if (r.end == RecordAcross::End::kStopped || r.markFailed) stopped = true;
    if (r.end != RecordAcross::End::kTaken) return false;
    if (!r.comment) most = std::max(most, r.values);
    joinedThrough = r.lastLine;
    return true;
  };

  auto finish = [&](PassBatch& b) {
    if (stopped.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> hold(indexLock);
    size_t logAt = 0;
    for (const LineFound& f : b.found) {
      const size_t logFrom = std::exchange(logAt, f.logEnd);
      if (f.number <= joinedThrough) continue;  // a line of the record before
      if (f.kind == Found::kValues) {
        most = std::max(most, static_cast<size_t>(f.values));
        continue;
      }
      if (f.kind == Found::kOpen && joinRecord(f.number, b.asWrittenOf(b.lines[f.index]))) continue;
      if (stopped) return;
      // The splitter has logged a line that cannot be split (a comment line has no log text).
      if (log) std::fwrite(b.log.data() + logFrom, 1, f.logEnd - logFrom, log);
      if (!LineIndexMarkSkip(lines, f.number).ok()) {
        stopped = true;  // the index says so from now on
        return;
      }
    }
  };

  runOrderedPipeline<PassBatch>(fill, work, finish);

  // A changed input file or a failed spill file ends the run, as in the conversion.
  if (inputChanged && lines.opened && !stopped) lines.inputChanged = true;
  if (Result f = LineIndexFault(lines, log, stopLine ? stopLine : lines.lineCount); !f.ok()) return f;
  if (cancelled) return {Outcome::kCancelled, ""};

  fieldCount = static_cast<uint16_t>(most);
  if (most == 0)
    return {Outcome::kInputUnusable, "no line of the input file gives a value with these delimiters"};
  return {};
}

bool checkHeaderLine(LineIndex& lines, FILE* log, int32_t n, uint8_t separator, uint8_t surround) {
  LineEntry* e = LineIndexGet(lines, n);
  if (!e) return true;
  std::string asWritten;
  ReadLineAsWritten(lines, *e, asWritten);
  std::string line = asWritten.substr(0, e->length);
  ValueList values;
  bool split = splitDelimitedLine(line, log, values, n, separator, surround, Charset::kPc, nullptr,
                                  asWritten) == Outcome::kDone;
  markSkip(lines, n);
  return split;
}

}  // namespace ac
