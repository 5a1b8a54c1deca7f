#include "engine/fields/delimited_pass.h"

#include <tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/fields/splitter.h"
#include "engine/lines/batch_loop.h"
#include "engine/lines/line_index.h"

namespace ac {

namespace {

struct LineFound {
  Found kind;
  uint32_t values;
  uint32_t index;  // in the batch's lines
  size_t logEnd;   // the batch's log text up to the end of this line's
  JoinFound join;  // of a kOpen line
};

// One batch of the pass: its lines, then what splitting them found.
struct PassBatch : LineBatch {
  std::string log;
  std::vector<LineFound> found;

  void reset() {
    clearLines();
    log.clear();
    found.clear();
  }
};

struct SplitScratch {
  std::string line;
  ValueViews values;
  std::optional<RecordJoin> join;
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

uint64_t LogEnds::through(int32_t line) const {
  const auto after =
      std::upper_bound(ends_.begin(), ends_.end(), line, [](int32_t n, const End& e) { return n < e.line; });
  return after == ends_.begin() ? start_ : std::prev(after)->bytes;
}

PassTally::PassTally(LineIndex& lines, FILE* log, const Rules& rules, BatchLoop& loop, LogEnds* logEnds)
    : lines_(lines),
      log_(log),
      logEnds_(logEnds),
      rules_(rules),
      loop_(loop),
      valuesMax_(rules.surround != 0
                     ? headerValues(lines, rules.headerRecord, rules.separator, rules.surround)
                     : 0) {}

JoinFound joinInBatch(const LineBatch& b, size_t i, RecordJoin& join, int32_t headerRecord, int32_t lineCount,
                      uint8_t comment) {
  JoinFound found;
  size_t k = i + 1;  // the next of the batch's own lines
  for (int32_t m = b.lines[i].number + 1;; ++m) {
    if (m > lineCount || m == headerRecord) {
      found.kind = JoinFound::Kind::kRefused;
      return found;
    }
    // A line the span lacks, or one the batch stops at, is read by the last stage.
    if (b.stop.line && m >= b.stop.line) return found;
    const LineBatch::Line* at = b.lineAt(m, k);
    if (!at) return found;
    if (k < b.lines.size() && at == &b.lines[k]) ++k;
    const LineBatch::Line& l = *at;
    if (l.longLine) {
      found.kind = JoinFound::Kind::kRefused;
      return found;
    }
    const RecordJoin::State state = join.add(b.asWrittenOf(l));
    if (state == RecordJoin::State::kOpen) continue;
    if (state == RecordJoin::State::kRefused) {
      found.kind = JoinFound::Kind::kRefused;
      return found;
    }
    found.kind = JoinFound::Kind::kTaken;
    found.through = m;
    found.comment = isComment(join.values(), comment);
    found.values = static_cast<uint32_t>(join.values().size());
    return found;
  }
}

void PassTally::writeLog(std::string_view text) {
  if (log_ && !text.empty() && lines_.io->write(log_, text.data(), text.size()) != text.size())
    logWritten_ = false;
}

PassTally::Took PassTally::take(const LineBatch& b, uint32_t index, Found kind, uint32_t values,
                                std::string_view logText, const JoinFound* join) {
  const LineBatch::Line& l = b.lines[index];
  if (l.number <= joinedThrough_) return Took::kNone;
  if (kind == Found::kLong) {
    if (log_ && lines_.io->write(log_, logText.data(), logText.size()) != logText.size()) logWritten_ = false;
    return Took::kNone;
  }
  if (kind == Found::kValues) {
    countValues(values);
    return Took::kLine;
  }
  if (kind == Found::kOpen) {
    bool taken;
    if (join && join->kind != JoinFound::Kind::kUnknown) {
      taken = join->kind == JoinFound::Kind::kTaken;
      if (taken) takeJoin(l.number, join->through, join->comment, join->values);
    } else {
      taken = joinRecord(l.number, b.asWrittenOf(l));
    }
    if (taken) return comment_ || loop_.stoppedTaking() ? Took::kNone : Took::kRecord;
  }
  if (loop_.stoppedTaking()) return Took::kStop;
  // The splitter has logged a line that cannot be split (a comment line has no log text).
  if (log_ && !logText.empty()) {
    if (lines_.io->write(log_, logText.data(), logText.size()) != logText.size()) logWritten_ = false;
    if (logEnds_) logEnds_->add(l.number, logText.size());
  }
  // A refused line keeps a mark of its own, so the screens can tell it from a comment.
  const uint16_t mark = kind == Found::kComment ? 1 : kRefusedLine;
  if (rules_.markLines && !LineIndexMarkSkip(lines_, l.number, mark).ok()) {
    loop_.stopTaking();  // the index says so from now on
    return Took::kStop;
  }
  return Took::kNone;
}

// The record across lines that begins at line n, whose first line as the
// file holds it is `first`: true when it is one, with its lines marked.
bool PassTally::joinRecord(int32_t n, std::string_view first) {
  join_.emplace(first, rules_.separator, rules_.surround, valuesMax_, rules_.charset);
  for (int32_t m = n + 1; m <= lines_.lineCount && m != rules_.headerRecord; ++m) {
    LineEntry* e = LineIndexGet(lines_, m);
    if (!e) {
      loop_.stopTaking();  // the spill file failed: the index says so
      return false;
    }
    if (e->skip == kLongLine) return false;  // a record never takes one in
    ReadLineAsWritten(lines_, *e, scratch_);
    if (lines_.inputChanged) {
      loop_.stopAt(m, Outcome::kInputChanged);
      loop_.stopTaking();
      return false;
    }
    const RecordJoin::State state = join_->add(scratch_);
    if (state == RecordJoin::State::kRefused) return false;
    if (state == RecordJoin::State::kOpen) continue;
    takeJoin(n, m, isComment(join_->values(), rules_.comment), join_->values().size());
    return true;
  }
  return false;
}

void PassTally::takeJoin(int32_t n, int32_t m, bool comment, size_t values) {
  comment_ = comment;
  if (!comment_) most_ = std::max(most_, values);
  joinedThrough_ = m;
  if (!rules_.markLines) return;
  bool markFailed = comment_ && !LineIndexMarkSkip(lines_, n).ok();
  for (int32_t k = n + 1; k <= m && !markFailed; ++k)
    if (!LineIndexMarkSkip(lines_, k, kJoinedLine).ok()) markFailed = true;
  if (markFailed) loop_.stopTaking();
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
                     uint16_t& fieldCount, Progress& progress, Cancellation& cancel, int32_t headerRecord,
                     LogEnds* logEnds) {
  // The first stage reads the index while the last marks lines in it.
  std::mutex indexLock;
  tbb::enumerable_thread_specific<SplitScratch> scratch;
  BatchLoop loop(lines, {AskToGoOn::kEveryTenthLine, false, kRecordLinesMax - 1}, progress, cancel);
  PassTally tally(lines, log, {separator, surround, comment, headerRecord, Charset::kPc, true}, loop,
                  logEnds);
  // What the log holds already (the header line's entry) comes before any line's.
  if (logEnds && log) logEnds->startAt(static_cast<uint64_t>(std::max(0L, std::ftell(log))));

  // A read that failed before the pass (the header record's) is its first line's.
  if (lines.lineCount > 0)
    if (Result f = LineIndexFault(lines, log, 1); !f.ok()) return f;

  const int32_t lineCount = lines.lineCount;
  // Long lines are logged in line order among the others.
  auto takes = [&](int32_t n, const LineEntry* e) {
    return e && (!e->skip || (e->skip == kLongLine && n != headerRecord));
  };

  auto work = [&](PassBatch& b) {
    SplitScratch& s = scratch.local();
    for (size_t i = 0; i < b.lines.size(); ++i) {
      const LineBatch::Line& l = b.lines[i];
      if (b.stop.line && l.number >= b.stop.line) break;
      if (l.longLine) {
        if (log) appendLongLine(b.log, l.number, b.textOf(l));
        b.found.push_back({Found::kLong, 0, static_cast<uint32_t>(i), b.log.size()});
        continue;
      }
      s.line.assign(b.textOf(l));
      const Found kind = splitForPass(s.line, log ? &b.log : nullptr, s.values, l.number, separator, surround,
                                      comment, Charset::kPc, nullptr, b.asWrittenOf(l));
      JoinFound join;
      if (kind == Found::kOpen) {
        s.join.emplace(b.asWrittenOf(l), separator, surround, tally.valuesMax(), Charset::kPc);
        join = joinInBatch(b, i, *s.join, headerRecord, lineCount, comment);
      }
      b.found.push_back(
          {kind, static_cast<uint32_t>(s.values.size()), static_cast<uint32_t>(i), b.log.size(), join});
    }
  };

  auto finish = [&](PassBatch& b) {
    if (loop.stoppedTaking()) return;
    std::lock_guard<std::mutex> hold(indexLock);
    size_t logAt = 0;
    for (const LineFound& f : b.found) {
      const size_t logFrom = std::exchange(logAt, f.logEnd);
      const std::string_view logText(b.log.data() + logFrom, f.logEnd - logFrom);
      if (tally.take(b, f.index, f.kind, f.values, logText, &f.join) == PassTally::Took::kStop) return;
    }
  };

  loop.run<PassBatch>(takes, work, finish, &indexLock);

  // A changed input file or a failed spill file ends the run, as in the conversion.
  if (loop.stop().outcome == Outcome::kInputChanged && lines.opened && !loop.stoppedTaking())
    lines.inputChanged = true;
  if (Result f = LineIndexFault(lines, log, loop.faultLine()); !f.ok()) return f;
  if (loop.cancelled()) return {Outcome::kCancelled, ""};

  fieldCount = static_cast<uint16_t>(tally.most());
  if (tally.most() == 0)
    return {Outcome::kInputUnusable, "no line of the input file gives a value with these delimiters"};
  return {};
}

bool checkHeaderLine(LineIndex& lines, int32_t n, uint8_t separator, uint8_t surround) {
  LineEntry* e = LineIndexGet(lines, n);
  if (!e) return true;
  std::string asWritten;
  ReadLineAsWritten(lines, *e, asWritten);
  std::string line = asWritten.substr(0, e->length);
  ValueList values;
  bool split = splitDelimitedLine(line, nullptr, values, n, separator, surround, Charset::kPc, nullptr,
                                  asWritten, *lines.io) == Outcome::kDone;
  // A failed store is left to LineIndexFault, as the read is.
  if (split) static_cast<void>(LineIndexMarkSkip(lines, n));
  return split;
}

}  // namespace ac
