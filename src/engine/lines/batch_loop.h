// The one loop of the long steps over the input's lines (the delimited pass,
// the conversion, the two in one read): lines taken in line order into
// batches, the question whether to go on and progress on the way, and where
// the step stopped. What differs between the steps is named in BatchRules and
// the predicate that takes a line.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/core/outcome.h"
#include "engine/core/progress.h"
#include "engine/lines/line_index.h"
#include "engine/lines/line_pipeline.h"

namespace ac {

enum class AskToGoOn : uint8_t {
  kEveryLine,       // a break is acted on at once, also in a file of few lines; progress every tenth line
  kEveryTenthLine,  // with progress, after it
};

struct BatchRules {
  AskToGoOn ask = AskToGoOn::kEveryLine;
  // A record across lines (its lines marked kJoinedLine) comes whole into one
  // batch, so a batch never ends inside one.
  bool wholeRecords = false;
  // For records across lines that the workers join: a batch also holds the
  // lines it passes over, and this many lines after its last.
  int32_t lookAhead = 0;
};

class BatchLoop {
 public:
  BatchLoop(LineIndex& lines, BatchRules rules, Progress& progress, Cancellation& cancel)
      : lines_(lines), rules_(rules), progress_(progress), cancel_(cancel) {}

  // Runs the ordered pipeline (see runOrderedPipeline) over the lines that
  // `takes(n, e)` takes, e being line n's entry or null. `Batch` is a
  // LineBatch with reset(). With `indexLock` the first stage holds it while
  // it reads the index: the last stage may mark lines in it meanwhile.
  template <class Batch, class Takes, class Work, class Finish>
  void run(Takes&& takes, Work&& work, Finish&& finish, std::mutex* indexLock = nullptr) {
    LineEntryCursor ahead(lines_);
    auto fill = [&](Batch& b) {
      std::unique_lock<std::mutex> hold;
      if (indexLock) hold = std::unique_lock<std::mutex>(*indexLock);
      fillBatch(b, ahead, takes);
      return !b.lines.empty() || b.stop.line != 0;
    };
    runOrderedPipeline<Batch>(fill, work, finish);
  }

  // The last stage wants no more lines.
  void stopTaking() { stopped_.store(true, std::memory_order_relaxed); }
  bool stoppedTaking() const { return stopped_.load(std::memory_order_relaxed); }
  // The step ends at `line`, found by the last stage (under the index's lock).
  void stopAt(int32_t line, Outcome why) { stop_ = {line, why}; }

  bool cancelled() const { return cancelled_; }
  const BatchStop& stop() const { return stop_; }
  // The line that LineIndexFault is asked after: where the step stopped, else the last.
  int32_t faultLine() const { return stop_.line ? stop_.line : lines_.lineCount; }

 private:
  template <class Takes>
  void fillBatch(LineBatch& b, LineEntryCursor& ahead, Takes& takes) {
    for (; !b.full() && next_ <= lines_.lineCount; ++next_) {
      if (cancelled_ || stop_.line || stoppedTaking()) break;
      const int32_t n = static_cast<int32_t>(next_);
      const LineEntry* e = ahead.get(n);
      const bool take = takes(n, e);
      if (take && !b.fits(*e)) break;  // the next batch begins with it
      if (rules_.ask == AskToGoOn::kEveryLine) {
        if (cancel_.cancelled()) {
          cancelled_ = true;
          break;
        }
        if (n % 10 == 0) progress_.advance(n, lines_.lineCount);
      } else if (n % 10 == 0) {
        progress_.advance(n, lines_.lineCount);
        if (cancel_.cancelled()) {
          cancelled_ = true;
          break;
        }
      }
      if (!e && lines_.spillFailed) {
        b.stop = {n, Outcome::kLineIndexFailed};  // the window could not be read
        break;
      }
      if (!take) {
        if (rules_.lookAhead && e) b.addOther(*e, n);
        continue;
      }
      if (!rules_.wholeRecords) b.add(*e, n);
      else if (!b.addRecord(ahead, *e, n)) break;
    }
    if (rules_.lookAhead && !cancelled_ && !b.stop.line && !stoppedTaking() && next_ <= lines_.lineCount) {
      b.addAhead(ahead, static_cast<int32_t>(next_),
                 static_cast<int32_t>(std::min<int64_t>(rules_.lookAhead, lines_.lineCount - next_ + 1)));
    }
    if (int32_t changed = b.read(lines_)) b.stop = {changed, Outcome::kInputChanged};
    if (b.stop.line) stop_ = b.stop;
  }

  LineIndex& lines_;
  const BatchRules rules_;
  Progress& progress_;
  Cancellation& cancel_;
  std::atomic<bool> stopped_{false};
  bool cancelled_ = false;
  BatchStop stop_;  // seen by the first stage; acted on once the lines before it are done
  // 64 bits: the count may be the largest 32-bit number.
  int64_t next_ = 1;
};

}  // namespace ac
