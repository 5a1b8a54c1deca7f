#include "engine/convert/convert.h"

#include <tbb/enumerable_thread_specific.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/convert/import_record.h"
#include "engine/convert/record_writer.h"
#include "engine/fields/line_values.h"
#include "engine/fields/splitter.h"
#include "engine/lines/batch_loop.h"

namespace ac {

Result outputDiskFull(FileIo& io, FILE* log, int32_t lineNumber, int error) {
  const std::string text = "Output disk became full at record " + std::to_string(lineNumber);
  if (log) io.write(log, text.data(), text.size());
  return {Outcome::kOutputFailed, error == 0 || error == ENOSPC ? kDiskFull : std::strerror(error)};
}

Result checkLogWritten(FileIo& io, FILE* log, bool written, Result status) {
  if (status.ok() && log && (!written || !io.flush(log) || std::ferror(log)))
    return {Outcome::kLogFailed, "The log file could not be written whole"};
  return status;
}

namespace {

// One batch of the conversion: its lines, then their records and log text.
struct ConvertBatch : LineBatch {
  std::string records;
  std::string log;
  std::vector<OutputMark> marks;   // the lines that gave a record or log text
  std::vector<int32_t> lastLines;  // of each mark's record: its first line unless it spans lines
  int32_t lastReached = 0;         // the last line that reached the writer

  void reset() {
    clearLines();
    records.clear();
    log.clear();
    marks.clear();
    lastLines.clear();
    lastReached = 0;
  }
};

}  // namespace

Result convertLines(LineIndex& lines, const ParseContext& context, ConversionSetup& setup,
                    const ImportOutput& out, Progress& progress, Cancellation& cancel) {
  FILE* const output = out.stream;
  FILE* const log = out.log;
  const std::vector<Target> targets = recordTargets(setup, lastMatchedTarget(setup));
  // A setup no flow has filled is split, as the record maker reads it.
  const bool cuts = lineRules(setup, lines.charset, LineValues::kSplit).cuts();
  // Read before the pipeline: it moves the index's window.
  const ReportJunk junk = cuts ? ReportJunk::ofFile(lines, setup.headerRecord) : ReportJunk{};
  tbb::enumerable_thread_specific<std::unique_ptr<RecordMaker>> makers;
  tbb::enumerable_thread_specific<std::string> joinedTexts;  // of records across lines
  const bool delimited = !cuts;
  RecordWriter writer(out.io, output, log);
  BatchLoop loop(lines, {AskToGoOn::kEveryLine, delimited}, progress, cancel);
  int32_t lastConverted = 0;

  // A columnar file's long lines are logged here, in line order; a
  // delimited file's by its pass.
  auto takes = [&](int32_t n, const LineEntry* e) {
    return takesLine(setup, n, e) || (cuts && e && e->skip == kLongLine && n != setup.headerRecord);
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
      if (l.longLine) {
        appendLongLine(b.log, l.number, text);
        b.marks.push_back({l.number, b.records.size(), b.log.size()});
        continue;
      }
      const size_t recordsBefore = b.records.size();
      const size_t logBefore = b.log.size();
      if (!maker.convert(text, l.number, b.records, b.log, b.asWrittenOf(l))) continue;
      b.lastReached = l.number;
      if (b.records.size() > recordsBefore || b.log.size() > logBefore) {
        b.marks.push_back({l.number, b.records.size(), b.log.size()});
        b.lastLines.push_back(b.lines[end - 1].number);
      }
    }
  };

  // A limited run counts records where they are taken in line order: the
  // batches are made in parallel, and only the engine knows where a record
  // ends (a value may hold a line end of its own).
  RecordLimit* const limit = out.limit;
  int64_t written = 0;
  if (limit && limit->records <= 0) limit->reached = true;
  std::vector<OutputMark> kept;
  // The number of `b`'s marks that fall within the limit; stops the loop at it.
  auto withinLimit = [&](const ConvertBatch& b) {
    for (size_t k = 0; k < b.marks.size(); ++k) {
      if (b.marks[k].recordsEnd == (k ? b.marks[k - 1].recordsEnd : 0)) continue;  // log text alone
      limit->lastLine = b.lastLines[k];
      if (++written == limit->records) {
        limit->reached = true;
        loop.stopTaking();
        return k + 1;
      }
    }
    return b.marks.size();
  };

  // In line order: records and log text written.
  auto finish = [&](ConvertBatch& b) {
    if (writer.failed()) return;
    if (limit && limit->reached) {
      loop.stopTaking();
      return;
    }
    if (limit) {
      const size_t k = withinLimit(b);
      if (limit->reached) {
        // Record N and the lines before it: what follows in the batch is not the preview's.
        kept.assign(b.marks.begin(), b.marks.begin() + static_cast<std::ptrdiff_t>(k));
        const OutputMark& last = kept.back();
        writer.take(std::string_view(b.records).substr(0, last.recordsEnd),
                    std::string_view(b.log).substr(0, last.logEnd), kept);
        lastConverted = last.line;
        return;
      }
    }
    writer.take(b.records, b.log, b.marks);
    if (b.lastReached) lastConverted = b.lastReached;
    if (writer.failed() || b.stop.line) loop.stopTaking();
  };

  loop.run<ConvertBatch>(takes, work, finish);

  Result status = closeImport(writer, out.io, output, log, lastConverted, [&]() -> Result {
    // The records asked for are whole: what the lines after them hold is no concern of this run.
    if (limit && limit->reached) return {};
    if (const BatchStop& stop = loop.stop(); stop.line) {
      // The lines before it are written, their log lines too: now its own.
      if (stop.outcome == Outcome::kInputChanged && lines.opened) lines.inputChanged = true;
      return LineIndexFault(lines, log, stop.line);
    }
    if (loop.cancelled()) return {Outcome::kCancelled, ""};
    return {};
  });
  status = checkLogWritten(out.io, log, !writer.logFailed(), status);

  setup.matchupList.destroy();
  setup.inputFieldList.destroy();
  return status;
}

}  // namespace ac
