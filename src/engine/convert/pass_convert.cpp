#include "engine/convert/pass_convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tbb/enumerable_thread_specific.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "engine/convert/convert.h"
#include "engine/convert/import_record.h"
#include "engine/convert/record_writer.h"
#include "engine/fields/delimited_pass.h"
#include "engine/fields/splitter.h"
#include "engine/lines/batch_loop.h"
#include "util/paths.h"

namespace ac {

FILE* openHeldLog(FileIo& io, const std::string& workPath, std::string& left) {
  std::string path;
  const int fd = createWorkFile(io, workPath, path);
  if (fd < 0) return nullptr;
  if (io.unlink(path.c_str()) != 0) left = path;
  FILE* f = io.fdopen(fd, "w+b");
  if (!f) io.close(fd);
  if (!f && !left.empty() && io.unlink(left.c_str()) == 0) left.clear();
  return f;
}

HeldLogCloser::~HeldLogCloser() {
  if (held) io.close(held);
  if (!left.empty()) io.unlink(left.c_str());
}

// The held text appended to `log`, at most `upTo` bytes of it: the errno of
// the temporary file's failure, 0 when it had none (`logWritten` false when a
// write of the log failed). The kernel copies it file to file; where it
// cannot (another file system, a log that is no file), it is read and written.
int appendHeldLog(FileIo& io, FILE* held, FILE* log, bool& logWritten, uint64_t upTo) {
  auto failed = [] { return errno != 0 ? errno : EIO; };
  errno = 0;
  if (!io.flush(held) || std::ferror(held)) return failed();
  off_t at = 0;
  const int in = ::fileno(held), out = ::fileno(log);
  struct stat sb {};
  if (in >= 0 && out >= 0 && io.fstat(in, &sb) == 0 && io.flush(log)) {
    const long logAt = std::ftell(log);
    uint64_t left = std::min<uint64_t>(upTo, static_cast<uint64_t>(sb.st_size));
    while (left > 0) {
      const ssize_t got = io.copyFileRange(in, &at, out, left);
      if (got <= 0) break;
      left -= static_cast<uint64_t>(got);
    }
    // The stream goes on where the copy ended.
    if (at > 0 && (logAt < 0 || !io.seek(log, logAt + at))) logWritten = false;
    if (left == 0) return 0;
    upTo = left;
  }
  errno = 0;
  if (!io.seek(held, at)) return failed();
  char block[64 * 1024];
  size_t got;
  errno = 0;
  while (upTo > 0 && (got = io.read(held, block, std::min<uint64_t>(sizeof block, upTo))) > 0) {
    if (io.write(log, block, got) != got) logWritten = false;
    upTo -= got;
  }
  // A short read is the end only when the stream says so.
  return (upTo == 0 || std::feof(held)) && !std::ferror(held) ? 0 : failed();
}

// A failure of the held log as the run reports it: a file-size limit is
// the log's (the log would have met it in the screens' run too), a full
// work directory says so, anything else is the temporary file's.
Result heldLogFailed(int error, const std::string& workPath) {
  if (error == EFBIG) return {Outcome::kLogFailed, "The log file could not be written whole"};
  if (error == ENOSPC || error == EDQUOT) return {Outcome::kLineIndexFailed, kWorkDirectoryFull + workPath};
  return {Outcome::kLineIndexFailed, kHeldLogFailed};
}

namespace {

struct LineDone {
  int32_t number;
  Found kind;
  uint32_t values;
  uint32_t index;     // in the batch's lines
  size_t passLogEnd;  // the ends of this line's text in the batch's
  size_t recordsEnd;
  size_t logEnd;
  JoinFound join;  // of a kOpen line; a taken one's text is in the batch's joined buffers
  size_t joinedRecordsEnd, joinedLogEnd;
};

struct OneBatch : LineBatch {
  std::string passLog;
  std::string records;
  std::string log;
  std::vector<LineDone> done;
  // Of the records across lines the worker took, each from its first line on.
  std::string joinedRecords, joinedLog;
  // Of the lines that gave a record or log text, were no line taken into a
  // record across lines: the writer's marks as they stand.
  std::vector<OutputMark> marks;
  uint32_t most = 0;             // the most values of a line with values
  int32_t lastValues = 0;        // the last line with values
  bool lineByLine = false;       // a record across lines begins in it: no line's text stands as made

  void reset() {
    clearLines();
    passLog.clear();
    records.clear();
    log.clear();
    done.clear();
    joinedRecords.clear();
    joinedLog.clear();
    marks.clear();
    most = 0;
    lastValues = 0;
    lineByLine = false;
  }
};

struct Scratch {
  std::string line;
  ValueViews values;
  CutValues cut;
  std::optional<RecordJoin> join;
  std::unique_ptr<RecordMaker> maker;
};

}  // namespace

Result passAndConvert(LineIndex& lines, const ParseContext& context, ConversionSetup& setup,
                      const ImportOutput& out, const std::string& workPath, Progress& progress,
                      Cancellation& cancel, bool& conversionBegun) {
  conversionBegun = false;
  FILE* const output = out.stream;
  FILE* const passLog = out.log;
  const uint8_t separator = setup.separatorChar, surround = setup.surroundChar, comment = setup.commentChar;
  const int32_t headerRecord = setup.headerRecord;
  const Charset charset = context.names.charset;
  // As the pass leaves the file: empty, and the import file as it was created.
  auto passFailed = [&](Result r) {
    if (output) {
      // The records go to the descriptor itself: none wait in the stream.
      const int cut = out.io.ftruncate(::fileno(output), 0);
      static_cast<void>(cut);
      out.io.close(output);
    }
    setup.matchupList.destroy();
    setup.inputFieldList.destroy();
    return r;
  };

  std::string heldLeft;
  errno = 0;
  FILE* held = openHeldLog(out.io, workPath, heldLeft);
  if (!held) {
    const int error = errno != 0 ? errno : EIO;
    conversionBegun = error == ENOSPC || error == EDQUOT;
    // A log that was never begun is no log lost.
    return passFailed(heldLogFailed(error == EFBIG ? EIO : error, workPath));
  }
  const HeldLogCloser heldCloser{out.io, held, heldLeft};

  const std::vector<Target> targets = recordTargets(setup, lastMatchedTarget(setup));
  tbb::enumerable_thread_specific<Scratch> scratch;
  RecordMaker joinedMaker(context, setup, targets);
  RecordWriter writer(out.io, output, held);
  writer.holdLog(kHeldLogInMemory);
  std::mutex indexLock;  // the first stage reads the index while the last joins records across lines
  BatchLoop loop(lines, {AskToGoOn::kEveryLine, false, kRecordLinesMax - 1}, progress, cancel);
  // The pass's marks stay out of the index: no step reads the file after this one.
  PassTally tally(lines, passLog, {separator, surround, comment, headerRecord, charset, false}, loop);
  int32_t lastConverted = 0;

  if (lines.lineCount > 0)
    if (Result f = LineIndexFault(lines, passLog, 1); !f.ok()) return passFailed(f);

  // Long lines too: the pass logs them in line order.
  auto takes = [&](int32_t n, const LineEntry* e) {
    return takesLine(setup, n, e) || (e && e->skip == kLongLine && n != headerRecord);
  };

  // Each line split as the pass splits it, and the lines that the pass
  // leaves as they are converted, the record before any line it takes in;
  // where a line opens a record across lines, where it ends and its record.
  const int32_t lineCount = lines.lineCount;
  const size_t valuesMax = tally.valuesMax();
  auto work = [&](OneBatch& b) {
    Scratch& s = scratch.local();
    if (!s.maker) s.maker = std::make_unique<RecordMaker>(context, setup, targets);
    size_t recordsAt = 0, logAt = 0;
    for (size_t i = 0; i < b.lines.size(); ++i) {
      const LineBatch::Line& l = b.lines[i];
      if (b.stop.line && l.number >= b.stop.line) break;
      if (l.longLine) {
        if (passLog) appendLongLine(b.passLog, l.number, b.textOf(l));
        b.done.push_back({l.number, Found::kLong, 0, static_cast<uint32_t>(i), b.passLog.size(),
                          b.records.size(), b.log.size(), {}, b.joinedRecords.size(), b.joinedLog.size()});
        continue;
      }
      s.line.assign(b.textOf(l));
      // One split serves both: the pass splits in the PC set, but the set
      // changes only where a long value is cut, never whether a line splits,
      // into how many values, or whether its first value opens a comment.
      const Found kind = splitForPass(s.line, &b.passLog, s.values, l.number, separator, surround, comment,
                                      charset, &s.cut, b.asWrittenOf(l));
      const uint32_t values = static_cast<uint32_t>(s.values.size());
      JoinFound join;
      if (kind == Found::kValues) {
        s.maker->appendSplit(s.values, s.cut, l.number, b.records, b.log);
        b.most = std::max(b.most, values);
        b.lastValues = l.number;
        if (b.records.size() != std::exchange(recordsAt, b.records.size()) ||
            b.log.size() != std::exchange(logAt, b.log.size()))
          b.marks.push_back({l.number, recordsAt, logAt});
      } else if (kind == Found::kOpen) {
        s.join.emplace(b.asWrittenOf(l), separator, surround, valuesMax, charset);
        join = joinInBatch(b, i, *s.join, headerRecord, lineCount, comment);
        if (join.kind != JoinFound::Kind::kRefused) b.lineByLine = true;
        // The join's values as they are: the record splits once.
        if (join.kind == JoinFound::Kind::kTaken && !join.comment)
          s.maker->appendSplit(s.join->values(), s.join->cut(), l.number, b.joinedRecords, b.joinedLog);
      }
      b.done.push_back({l.number, kind, values, static_cast<uint32_t>(i), b.passLog.size(), b.records.size(),
                        b.log.size(), join, b.joinedRecords.size(), b.joinedLog.size()});
    }
  };

  // In line order: the pass's log text, then the records and log text of
  // the lines it left.
  std::string records, log;
  std::vector<OutputMark> marks;
  auto finish = [&](OneBatch& b) {
    if (loop.stoppedTaking()) return;
    // Most batches begin no record across lines and lie outside any: the
    // pass's text, the records and their log text stand as the batch made them.
    if (!b.lineByLine && (b.done.empty() || b.done.front().number > tally.joinedThrough())) {
      tally.writeLog(b.passLog);
      tally.countValues(b.most);
      if (b.lastValues) lastConverted = b.lastValues;
      if (!writer.failed()) writer.take(b.records, b.log, b.marks);
      return;
    }
    records.clear();
    log.clear();
    marks.clear();
    {
      std::lock_guard<std::mutex> hold(indexLock);
      size_t passAt = 0, recordsAt = 0, logAt = 0, joinedRecordsAt = 0, joinedLogAt = 0;
      for (const LineDone& d : b.done) {
        const size_t passFrom = std::exchange(passAt, d.passLogEnd);
        const size_t recordsFrom = std::exchange(recordsAt, d.recordsEnd);
        const size_t logFrom = std::exchange(logAt, d.logEnd);
        const size_t joinedRecordsFrom = std::exchange(joinedRecordsAt, d.joinedRecordsEnd);
        const size_t joinedLogFrom = std::exchange(joinedLogAt, d.joinedLogEnd);
        const std::string_view passText(b.passLog.data() + passFrom, d.passLogEnd - passFrom);
        const PassTally::Took took = tally.take(b, d.index, d.kind, d.values, passText, &d.join);
        if (took == PassTally::Took::kStop) return;
        if (writer.failed()) continue;
        if (took == PassTally::Took::kLine) {
          lastConverted = d.number;
          if (d.recordsEnd == recordsFrom && d.logEnd == logFrom) continue;
          records.append(b.records, recordsFrom, d.recordsEnd - recordsFrom);
          log.append(b.log, logFrom, d.logEnd - logFrom);
          marks.push_back({d.number, records.size(), log.size()});
        } else if (took == PassTally::Took::kRecord) {
          if (d.join.kind == JoinFound::Kind::kTaken) {
            records.append(b.joinedRecords, joinedRecordsFrom, d.joinedRecordsEnd - joinedRecordsFrom);
            log.append(b.joinedLog, joinedLogFrom, d.joinedLogEnd - joinedLogFrom);
          } else {
            joinedMaker.appendSplit(tally.record().values(), tally.record().cut(), d.number, records, log);
          }
          lastConverted = d.number;
          marks.push_back({d.number, records.size(), log.size()});
        }
      }
    }
    // Written without the index's lock: the first stage goes on meanwhile.
    if (!writer.failed()) writer.take(records, log, marks);
  };

  loop.run<OneBatch>(takes, work, finish, &indexLock);

  // The pass's outcome first: without a record there is no conversion.
  if (loop.stop().outcome == Outcome::kInputChanged && lines.opened && !loop.stoppedTaking())
    lines.inputChanged = true;
  Result pass = LineIndexFault(lines, passLog, loop.faultLine());
  if (pass.ok() && loop.cancelled()) pass = {Outcome::kCancelled, ""};
  if (pass.ok() && tally.most() == 0)
    pass = {Outcome::kInputUnusable, "no line of the input file gives a value with these delimiters"};
  if (!pass.ok()) return passFailed(pass);
  conversionBegun = true;

  // The conversion's log text follows the pass's once the import file is closed.
  Result status = closeImport(writer, out.io, output, held, lastConverted, [] { return Result{}; });
  bool logWritten = tally.logWritten();
  // What stayed in memory comes first; the file holds what went past it
  // (and a full disk's entry, which closeImport writes there).
  const std::string_view inMemory = writer.heldLog();
  if (!inMemory.empty() && out.io.write(passLog, inMemory.data(), inMemory.size()) != inMemory.size())
    logWritten = false;
  int heldError = appendHeldLog(out.io, held, passLog, logWritten);
  if (writer.logFailed()) heldError = writer.logError();
  if (heldError != 0 && status.ok()) status = heldLogFailed(heldError, workPath);
  status = checkLogWritten(out.io, passLog, logWritten, status);

  setup.matchupList.destroy();
  setup.inputFieldList.destroy();
  return status;
}

}  // namespace ac
