#include "engine/convert/pass_convert.h"

#include <fcntl.h>
#include <tbb/enumerable_thread_specific.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/convert/import_record.h"
#include "engine/convert/record_writer.h"
#include "engine/fields/delimited_pass.h"
#include "engine/fields/splitter.h"
#include "engine/lines/line_pipeline.h"
#include "util/paths.h"

namespace ac {

namespace {

inline constexpr char kHeldLogFailed[] = "The log's temporary file cannot be read or written";

// The conversion's log text, held back until the pass's is written: a
// private file in the work directory, gone as soon as it is open.
FILE* openHeldLog(const std::string& workPath) {
  std::string path;
  const int fd = createWorkFile(workPath, path);
  if (fd < 0) return nullptr;
  ::unlink(path.c_str());
  FILE* f = ::fdopen(fd, "w+b");
  if (!f) ::close(fd);
  return f;
}

// The held text appended to `log`: false when the temporary file failed.
bool appendHeldLog(FILE* held, FILE* log) {
  if (std::fflush(held) != 0 || std::ferror(held) || std::fseek(held, 0, SEEK_SET) != 0) return false;
  char block[64 * 1024];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, held)) > 0) std::fwrite(block, 1, got, log);
  return !std::ferror(held);
}

struct LineDone {
  int32_t number;
  Found kind;
  uint32_t values;
  uint32_t index;     // in the batch's lines
  size_t passLogEnd;  // the ends of this line's text in the batch's
  size_t recordsEnd;
  size_t logEnd;
};

struct OneBatch : LineBatch {
  std::string passLog;
  std::string records;
  std::string log;
  std::vector<LineDone> done;
  int32_t stopLine = 0;  // the batch's lines end before this one, which ends the pass

  void reset() {
    clearLines();
    passLog.clear();
    records.clear();
    log.clear();
    done.clear();
    stopLine = 0;
  }
};

struct Scratch {
  std::string line;
  ValueViews values;
  CutValues cut;
  std::unique_ptr<RecordMaker> maker;
};

}  // namespace

Result passAndConvert(LineIndex& lines, const ParseContext& context, ConversionSetup& setup,
                      const ImportOutput& out, const std::string& workPath, Progress& progress,
                      Cancellation& cancel, bool& passDone) {
  passDone = false;
  FILE* const output = out.stream;
  FILE* const passLog = out.log;
  const uint8_t separator = setup.separatorChar, surround = setup.surroundChar, comment = setup.commentChar;
  const int32_t headerRecord = setup.headerRecord;
  const Charset charset = context.names.charset;
  // As the pass leaves the file: empty, and the import file as it was created.
  auto passFailed = [&](Result r) {
    if (output) {
      // The records go to the descriptor itself: none wait in the stream.
      const int cut = ::ftruncate(::fileno(output), 0);
      static_cast<void>(cut);
      out.io.close(output);
    }
    setup.matchupList.destroy();
    setup.inputFieldList.destroy();
    return r;
  };

  FILE* held = openHeldLog(workPath);
  if (!held) return passFailed({Outcome::kLineIndexFailed, kHeldLogFailed});
  const std::unique_ptr<FILE, int (*)(FILE*)> heldCloser(held, &std::fclose);

  const std::vector<Target> targets = recordTargets(setup, lastMatchedTarget(setup));
  tbb::enumerable_thread_specific<Scratch> scratch;
  RecordMaker joinedMaker(context, setup, targets);
  RecordWriter writer(out.io, output, held);
  std::mutex indexLock;  // the first stage reads the index while the last marks lines in it
  std::atomic<bool> stopped{false};
  bool cancelled = false;
  int32_t stopLine = 0;
  bool inputChanged = false;
  int64_t next = 1;
  size_t most = 0;
  int32_t joinedThrough = 0;
  int32_t lastConverted = 0;
  const size_t valuesMax = surround != 0 ? headerValues(lines, headerRecord, separator, surround) : 0;

  if (lines.lineCount > 0)
    if (Result f = LineIndexFault(lines, passLog, 1); !f.ok()) return passFailed(f);

  LineEntryCursor ahead(lines);
  auto fill = [&](OneBatch& b) {
    std::lock_guard<std::mutex> hold(indexLock);
    for (; !b.full() && next <= lines.lineCount; ++next) {
      if (cancelled || stopLine || stopped.load(std::memory_order_relaxed)) break;
      const int32_t n = static_cast<int32_t>(next);
      const LineEntry* e = ahead.get(n);
      const bool take = takesLine(setup, n, e);
      if (take && !b.fits(*e)) break;
      if (cancel.cancelled()) {
        cancelled = true;
        break;
      }
      if (n % 10 == 0) progress.advance(n, lines.lineCount);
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

  // Each line split as the pass splits it, and the lines that the pass
  // leaves as they are converted, the record before any line it takes in.
  auto work = [&](OneBatch& b) {
    Scratch& s = scratch.local();
    if (!s.maker) s.maker = std::make_unique<RecordMaker>(context, setup, targets);
    for (size_t i = 0; i < b.lines.size(); ++i) {
      const LineBatch::Line& l = b.lines[i];
      if (b.stopLine && l.number >= b.stopLine) break;
      s.line.assign(b.textOf(l));
      // One split serves both: the pass splits in the PC set, but the set
      // changes only where a long value is cut, never whether a line splits,
      // into how many values, or whether its first value opens a comment.
      const Found kind = splitForPass(s.line, &b.passLog, s.values, l.number, separator, surround, comment,
                                      charset, &s.cut, b.asWrittenOf(l));
      const uint32_t values = static_cast<uint32_t>(s.values.size());
      if (kind == Found::kValues) s.maker->appendSplit(s.values, s.cut, l.number, b.records, b.log);
      b.done.push_back({l.number, kind, values, static_cast<uint32_t>(i), b.passLog.size(), b.records.size(),
                        b.log.size()});
    }
  };

  // The record across lines that begins at line n (as the pass joins it),
  // converted into `records` and `log` unless it is a comment.
  std::string nextLine, joined;
  auto joinRecord = [&](int32_t n, std::string_view first, std::string& records, std::string& log,
                        std::vector<OutputMark>& marks) {
    const RecordAcross r = joinRecordAcross(lines, n, first, separator, surround, comment, headerRecord,
                                            valuesMax, nextLine, &joined);
    if (r.changedAt) stopLine = r.changedAt;
    if (r.end == RecordAcross::End::kStopped || r.markFailed) stopped = true;
    if (r.end != RecordAcross::End::kTaken) return false;
    if (!r.comment) most = std::max(most, r.values);
    joinedThrough = r.lastLine;
    if (!r.comment && !stopped && !writer.failed()) {
      joinedMaker.convert(joined, n, records, log, first);
      lastConverted = n;
      marks.push_back({n, records.size(), log.size()});
    }
    return true;
  };

  // In line order: the pass's log text and marks, then the records and log
  // text of the lines it left.
  std::string records, log;
  std::vector<OutputMark> marks;
  auto finish = [&](OneBatch& b) {
    if (stopped.load(std::memory_order_relaxed)) return;
    records.clear();
    log.clear();
    marks.clear();
    // Most batches are lines with values and nothing else: their text goes
    // to the writer as the batch made it.
    std::string_view outRecords, outLog;
    if (!writer.failed() && std::all_of(b.done.begin(), b.done.end(), [&](const LineDone& d) {
          return d.kind == Found::kValues && d.number > joinedThrough;
        })) {
      size_t recordsAt = 0, logAt = 0;
      for (const LineDone& d : b.done) {
        most = std::max(most, static_cast<size_t>(d.values));
        lastConverted = d.number;
        if (d.recordsEnd == std::exchange(recordsAt, d.recordsEnd) &&
            d.logEnd == std::exchange(logAt, d.logEnd))
          continue;
        marks.push_back({d.number, d.recordsEnd, d.logEnd});
      }
      outRecords = b.records;
      outLog = b.log;
    } else {
      std::lock_guard<std::mutex> hold(indexLock);
      size_t passAt = 0, recordsAt = 0, logAt = 0;
      for (const LineDone& d : b.done) {
        const size_t passFrom = std::exchange(passAt, d.passLogEnd);
        const size_t recordsFrom = std::exchange(recordsAt, d.recordsEnd);
        const size_t logFrom = std::exchange(logAt, d.logEnd);
        if (d.number <= joinedThrough) continue;
        if (d.kind == Found::kValues) {
          most = std::max(most, static_cast<size_t>(d.values));
          if (writer.failed()) continue;
          lastConverted = d.number;
          if (d.recordsEnd == recordsFrom && d.logEnd == logFrom) continue;
          records.append(b.records, recordsFrom, d.recordsEnd - recordsFrom);
          log.append(b.log, logFrom, d.logEnd - logFrom);
          marks.push_back({d.number, records.size(), log.size()});
          continue;
        }
        if (d.kind == Found::kOpen &&
            joinRecord(d.number, b.asWrittenOf(b.lines[d.index]), records, log, marks))
          continue;
        if (stopped) return;
        std::fwrite(b.passLog.data() + passFrom, 1, d.passLogEnd - passFrom, passLog);
        if (!LineIndexMarkSkip(lines, d.number).ok()) {
          stopped = true;
          return;
        }
      }
      outRecords = records;
      outLog = log;
    }
    // Written without the index's lock: the first stage goes on meanwhile.
    if (!writer.failed()) writer.take(outRecords, outLog, marks);
  };

  runOrderedPipeline<OneBatch>(fill, work, finish);

  // The pass's outcome first: without a record there is no conversion.
  if (inputChanged && lines.opened && !stopped) lines.inputChanged = true;
  Result pass = LineIndexFault(lines, passLog, stopLine ? stopLine : lines.lineCount);
  if (pass.ok() && cancelled) pass = {Outcome::kCancelled, ""};
  if (pass.ok() && most == 0)
    pass = {Outcome::kInputUnusable, "no line of the input file gives a value with these delimiters"};
  if (!pass.ok()) return passFailed(pass);
  passDone = true;

  Result status;
  if (!writer.failed()) writer.flush();
  if (writer.failed()) {
    out.io.close(output);
    status = outputDiskFull(held, writer.failedLine(), writer.failedError());
  } else {
    errno = 0;
    if (!out.io.close(output)) status = outputDiskFull(held, lastConverted, errno);
  }
  if (!appendHeldLog(held, passLog)) status = {Outcome::kLineIndexFailed, kHeldLogFailed};
  if (status.ok() && (!out.io.flush(passLog) || std::ferror(passLog)))
    status = {Outcome::kLogFailed, "The log file could not be written whole"};

  setup.matchupList.destroy();
  setup.inputFieldList.destroy();
  return status;
}

}  // namespace ac
