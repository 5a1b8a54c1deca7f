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

#include "engine/line_index.h"

namespace ac {

// A run of input lines, the unit the stages hand on.
struct LineBatch {
  struct Line {
    int32_t number;
    uint32_t begin;
    uint32_t length;
  };
  std::vector<Line> lines;
  std::string text;

  // Batches big enough that handing one on costs little beside its work.
  bool full() const { return lines.size() >= 1024 || text.size() >= 128 * 1024; }
  std::string_view textOf(const Line& l) const { return {text.data() + l.begin, l.length}; }
  void clearLines() {
    lines.clear();
    text.clear();
  }
};

// The lines the index points at, read through one large block of the input
// stream: lines are mostly asked for in order, so most need no read of their own.
class LineReader {
 public:
  explicit LineReader(FILE* in);
  // Appends the text of entry `e` (always `e.length` characters; what a
  // failed read could not give is NULs) to `batch` as line `number`.
  void append(const LineEntry& e, int32_t number, LineBatch& batch);

 private:
  FILE* in_;
  std::vector<char> block_;
  int64_t base_ = 0;
  size_t size_ = 0;
};

// How many batches may be on their way at once.
size_t pipelineTokens();

// `fill(batch)` adds lines in line order (serial) and returns false when there
// are none left; `work(batch)` runs on any thread, several batches at once;
// `finish(batch)` takes the results in line order (serial). Batch has
// reset(). An exception from any stage ends the run and reaches the caller.
template <class Batch, class Fill, class Work, class Finish>
void runOrderedPipeline(Fill&& fill, Work&& work, Finish&& finish) {
  std::vector<std::unique_ptr<Batch>> batches;  // the first stage's own
  tbb::concurrent_queue<Batch*> spare;
  tbb::parallel_pipeline(
      pipelineTokens(),
      tbb::make_filter<void, Batch*>(tbb::filter_mode::serial_in_order,
                                     [&](tbb::flow_control& fc) -> Batch* {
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
                                     }) &
          tbb::make_filter<Batch*, Batch*>(tbb::filter_mode::parallel,
                                           [&](Batch* b) {
                                             work(*b);
                                             return b;
                                           }) &
          tbb::make_filter<Batch*, void>(tbb::filter_mode::serial_in_order, [&](Batch* b) {
            finish(*b);
            spare.push(b);
          }));
}

}  // namespace ac
