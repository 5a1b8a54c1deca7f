// The long steps over the input's lines on every core: lines read in line
// order, worked on in parallel, their results taken in line order. At most a
// few batches are on their way at once, so memory stays flat whatever the
// file's size.
#pragma once

#include <tbb/concurrent_queue.h>
#include <tbb/parallel_pipeline.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/outcome.h"
#include "engine/lines/line_index.h"
#include "util/page_aligned.h"

namespace ac {

// Where a long step stopped before its last line, and why (kInputChanged or
// kLineIndexFailed); line 0: it did not.
struct BatchStop {
  int32_t line = 0;
  Outcome outcome = Outcome::kDone;
};

// A run of input lines, the unit the stages hand on. Its lines are read
// together, as the one span of the file from the first to the last (the line
// ends and the lines passed over between them come along).
struct LineBatch {
  struct Line {
    int32_t number;
    uint32_t begin;  // in the span
    uint16_t length;
    // Where the scan found the line to end (see LineEntry), to check the read by.
    uint64_t extent;
    uint8_t endByte;
    bool endsFile;
    bool joined;    // it continues the record of the line before it (kJoinedLine)
    bool longLine;  // kLongLine: the span holds its first `length` bytes only
  };
  static constexpr size_t kSpanBytes = 128 * 1024;
  static constexpr size_t kMaxLines = 1024;
  // What the lines after the last may add to the span.
  static constexpr size_t kAheadBytes = 16 * 1024;

  std::vector<Line> lines;
  // In line order, the other lines whose bytes the span holds: those the
  // step passes over between its lines, and a few after its last (see
  // addAhead), for a record across lines that goes on into them.
  std::vector<Line> others;
  // The batch's lines end before this one, which ends the step.
  BatchStop stop;

  // True when the line of entry `e` still fits in the span.
  bool fits(const LineEntry& e) const;
  // Adds line `number` at entry `e` (which fits).
  void add(const LineEntry& e, int32_t number);
  // Adds the record that begins at line `number` (entry `e`, which fits):
  // the line and those after it marked kJoinedLine, all or none, so that a
  // batch never ends inside a record. False (nothing added) when they do not
  // all fit.
  bool addRecord(LineEntryCursor& entries, const LineEntry& e, int32_t number) {
    const size_t linesBefore = lines.size(), usedBefore = used_;
    add(e, number);  // `e` lasts only until the cursor's next get
    const LineEntry* next = entries.get(number + 1);
    return !next || next->skip != kJoinedLine || addJoinedLines(entries, number + 1, linesBefore, usedBefore);
  }
  bool full() const { return lines.size() >= kMaxLines; }
  // Line `number` (entry `e`), which the step passes over, goes into the
  // span when it lies within the span's room: false when it does not.
  bool addOther(const LineEntry& e, int32_t number);
  // The lines from `number` on, up to `count` of them, as others, while
  // they fit in the span and a few KiB past it; a long line or a missing
  // entry ends them.
  void addAhead(LineEntryCursor& entries, int32_t number, int32_t count);
  // Line `number` of the batch's lines or others, or null when the span
  // does not hold it. `hint` is the index in `lines` to look from.
  const Line* lineAt(int32_t number, size_t hint) const;
  // Reads the span from the input stream in one read, through the index's io:
  // every line gets its text, `length` characters. 0, or the first line that
  // the file no longer holds as the scan found it (as ReadLineText checks);
  // it and the lines after it have blanks.
  int32_t read(LineIndex& ix);
  std::string_view textOf(const Line& l) const { return {span_.data() + l.begin, l.length}; }
  // The line's bytes as the file holds them, without the line end.
  std::string_view asWrittenOf(const Line& l) const;
  // The text of the record that begins at lines[i] into `scratch`, and the
  // index past its last line: a line on its own is its text, and a record
  // across lines its lines joined (appendJoinedLine) without trailing blanks.
  std::string_view recordAt(size_t i, std::string& scratch, size_t& end) const;
  void clearLines() {
    lines.clear();
    others.clear();
    stop = {};
    used_ = 0;
  }

 private:
  // The lines from `number` on that addRecord takes along, or none (the
  // batch as it was before the record) when they do not fit.
  bool addJoinedLines(LineEntryCursor& entries, int32_t number, size_t linesBefore, size_t usedBefore);

  PageAlignedBytes span_;
  int64_t start_ = 0;
  size_t used_ = 0;
};

// How many batches may be on their way at once.
size_t pipelineTokens();

// `fill(batch)` adds lines in line order (serial) and returns false when there
// are none left; `work(batch)` runs on any thread, several batches at once;
// `finish(batch)` takes the results in line order (serial). Batch has
// reset(). At most `tokens` batches are on their way at once. An exception
// from any stage ends the run and reaches the caller.
template <class Batch, class Fill, class Work, class Finish>
void runOrderedPipeline(Fill&& fill, Work&& work, Finish&& finish, size_t tokens = pipelineTokens()) {
  std::vector<std::unique_ptr<Batch>> batches;  // the first stage's own
  tbb::concurrent_queue<Batch*> spare;
  tbb::parallel_pipeline(
      tokens,
      tbb::make_filter<void, Batch*>(tbb::filter_mode::serial_in_order, [&](tbb::flow_control& fc) -> Batch* {
        Batch* b = nullptr;
        if (!spare.try_pop(b)) {
          batches.push_back(std::make_unique<Batch>());
          b = batches.back().get();
        }
        b->reset();
        if (!fill(*b)) {
          spare.push(b);
          fc.stop();
          return nullptr;
        }
        return b;
      }) & tbb::make_filter<Batch*, Batch*>(tbb::filter_mode::parallel, [&](Batch* b) {
        work(*b);
        return b;
      }) & tbb::make_filter<Batch*, void>(tbb::filter_mode::serial_in_order, [&](Batch* b) {
        finish(*b);
        spare.push(b);
      }));
}

}  // namespace ac
