#include "engine/convert/convert.h"

#include <tbb/enumerable_thread_specific.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/convert/import_record.h"
#include "engine/convert/record_writer.h"
#include "engine/lines/line_pipeline.h"

namespace ac {

Result outputDiskFull(FILE* log, int32_t lineNumber, int error) {
  std::fprintf(log, "Output disk became full at record %i", static_cast<int>(lineNumber));
  return {Outcome::kOutputFailed, error == 0 || error == ENOSPC ? kDiskFull : std::strerror(error)};
}

namespace {

// Where the conversion stopped before its last line, and why.
struct Stop {
  int32_t line = 0;  // 0: it did not
  Outcome outcome = Outcome::kDone;
};

// One batch of the conversion: its lines, then their records and log text.
struct ConvertBatch : LineBatch {
  std::string records;
  std::string log;
  std::vector<OutputMark> marks;  // the lines that gave a record or log text
  int32_t lastReached = 0;        // the last line that reached the writer
  Stop stop;                      // the batch's lines end before this one

  void reset() {
    clearLines();
    records.clear();
    log.clear();
    marks.clear();
    lastReached = 0;
    stop = {};
  }
};

}  // namespace

Result convertLines(LineIndex& lines, const ParseContext& context, ConversionSetup& setup,
                    const ImportOutput& out, Progress& progress, Cancellation& cancel) {
  FILE* const output = out.stream;
  FILE* const log = out.log;
  const std::vector<Target> targets = recordTargets(setup, lastMatchedTarget(setup));
  // Read before the pipeline: it moves the index's window.
  const ReportJunk junk =
      setup.fileKind == FileKind::kColumnar ? ReportJunk::ofFile(lines, setup.headerRecord) : ReportJunk{};
  tbb::enumerable_thread_specific<std::unique_ptr<RecordMaker>> makers;
  tbb::enumerable_thread_specific<std::string> joinedTexts;  // of records across lines
  const bool delimited = setup.fileKind != FileKind::kColumnar;
  RecordWriter writer(out.io, output, log);
  std::atomic<bool> stopped{false};  // the last stage wants no more lines
  bool cancelled = false;
  Stop stop;  // seen by the first stage; acted on once the lines before it are written
  int32_t lastConverted = 0;
  // 64 bits: the count may be the largest 32-bit number.
  int64_t next = 1;

  // In line order: the index, the question whether to go on, progress, the read.
  LineEntryCursor ahead(lines);
  auto fill = [&](ConvertBatch& b) {
    for (; !b.full() && next <= lines.lineCount; ++next) {
      if (cancelled || stop.line || stopped.load(std::memory_order_relaxed)) break;
      const int32_t i = static_cast<int32_t>(next);
      const LineEntry* e = ahead.get(i);
      const bool take = takesLine(setup, i, e);
      if (take && !b.fits(*e)) break;  // the next batch begins with it
      // A break is acted on at once, also when the file has few lines.
      if (cancel.cancelled()) {
        cancelled = true;
        break;
      }
      if (i % 10 == 0) progress.advance(i, lines.lineCount);
      if (!e && lines.spillFailed) {
        b.stop = {i, Outcome::kLineIndexFailed};  // the window could not be read
        break;
      }
      if (!take) continue;
      // A record across lines comes whole: a batch never ends inside one.
      if (!delimited) b.add(*e, i);
      else if (!b.addRecord(ahead, *e, i)) break;
    }
    if (int32_t changed = b.read(lines)) b.stop = {changed, Outcome::kInputChanged};
    if (b.stop.line) stop = b.stop;
    return !b.lines.empty() || b.stop.line != 0;
  };

  // On any thread: each line's record and log text.
  auto work = [&](ConvertBatch& b) {
    std::unique_ptr<RecordMaker>& mine = makers.local();
    if (!mine) mine = std::make_unique<RecordMaker>(context, setup, targets, &junk);
    RecordMaker& maker = *mine;
    std::string& joined = joinedTexts.local();
    for (size_t i = 0, end = 0; i < b.lines.size(); i = end) {
      const LineBatch::Line& l = b.lines[i];
      const std::string_view text = b.recordAt(i, joined, end);
      if (b.stop.line && b.lines[end - 1].number >= b.stop.line) break;
      const size_t recordsBefore = b.records.size();
      const size_t logBefore = b.log.size();
      if (!maker.convert(text, l.number, b.records, b.log, b.asWrittenOf(l))) continue;
      b.lastReached = l.number;
      if (b.records.size() > recordsBefore || b.log.size() > logBefore)
        b.marks.push_back({l.number, b.records.size(), b.log.size()});
    }
  };

  // In line order: records and log text written.
  auto finish = [&](ConvertBatch& b) {
    if (writer.failed()) return;
    writer.take(b.records, b.log, b.marks);
    if (b.lastReached) lastConverted = b.lastReached;
    if (writer.failed() || b.stop.line) stopped = true;
  };

  runOrderedPipeline<ConvertBatch>(fill, work, finish);

  Result status;
  if (!writer.failed()) writer.flush();
  if (writer.failed()) {
    out.io.close(output);
    status = outputDiskFull(log, writer.failedLine(), writer.failedError());
  } else if (stop.line || cancelled) {
    if (stop.line) {
      // The lines before it are written, their log lines too: now its own.
      if (stop.outcome == Outcome::kInputChanged && lines.opened) lines.inputChanged = true;
      status = LineIndexFault(lines, log, stop.line);
    } else {
      status = {Outcome::kCancelled, ""};
    }
    out.io.close(output);
  } else {
    // A failure to close is the same full disk as a short write.
    errno = 0;
    if (!out.io.close(output)) status = outputDiskFull(log, lastConverted, errno);
  }
  // The import file is whole; a log that lost lines is said all the same.
  if (status.ok() && log && (!out.io.flush(log) || std::ferror(log)))
    status = {Outcome::kLogFailed, "The log file could not be written whole"};

  setup.matchupList.destroy();
  setup.inputFieldList.destroy();
  return status;
}

}  // namespace ac
