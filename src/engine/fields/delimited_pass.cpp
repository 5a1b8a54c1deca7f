#include "engine/fields/delimited_pass.h"

#include <tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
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

// One batch of the pass: its lines, then what splitting them found.
struct PassBatch : LineBatch {
  std::string log;
  std::vector<int32_t> skips;  // comment lines and lines that cannot be split
  size_t most = 0;
  int32_t stopLine = 0;  // the batch's lines end before this one, which ends the pass

  void reset() {
    clearLines();
    log.clear();
    skips.clear();
    most = 0;
    stopLine = 0;
  }
};

struct SplitScratch {
  std::string line;
  ValueViews values;
};

}  // namespace

Result delimitedPass(LineIndex& lines, FILE* log, uint8_t separator, uint8_t surround, uint8_t comment,
                     uint16_t& fieldCount, Progress& progress, Cancellation& cancel) {
  // The first stage reads the index while the last marks lines in it.
  std::mutex indexLock;
  tbb::enumerable_thread_specific<SplitScratch> scratch;
  std::atomic<bool> stopped{false};  // a skip mark could not be stored
  bool cancelled = false;
  int32_t stopLine = 0;  // a changed input file or a failed spill file
  bool inputChanged = false;
  // 64 bits: the count may be the largest 32-bit number.
  int64_t next = 1;
  size_t most = 0;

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
    for (const LineBatch::Line& l : b.lines) {
      if (b.stopLine && l.number >= b.stopLine) break;
      s.line.assign(b.textOf(l));
      int status =
          splitDelimitedViews(s.line, log ? &b.log : nullptr, s.values, l.number, separator, surround);
      if (status != 0) {
        b.skips.push_back(l.number);  // the splitter has logged it
      } else if (comment && !s.values.empty() && !s.values[0].empty() &&
                 static_cast<uint8_t>(s.values[0][0]) == comment) {
        b.skips.push_back(l.number);
      } else {
        b.most = std::max(b.most, s.values.size());
      }
    }
  };

  auto finish = [&](PassBatch& b) {
    if (stopped.load(std::memory_order_relaxed)) return;
    if (log && !b.log.empty()) std::fwrite(b.log.data(), 1, b.log.size(), log);
    most = std::max(most, b.most);
    if (b.skips.empty()) return;
    std::lock_guard<std::mutex> hold(indexLock);
    for (int32_t n : b.skips) {
      if (LineIndexMarkSkip(lines, n) != 0) {
        stopped = true;  // the index says so from now on
        break;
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
  std::string line;
  ReadLineText(lines, *e, &line);
  ValueList values;
  bool split = splitDelimitedLine(line, log, values, n, separator, surround) == 0;
  markSkip(lines, n);
  return split;
}

}  // namespace ac
