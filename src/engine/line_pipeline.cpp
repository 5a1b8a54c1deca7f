#include "engine/line_pipeline.h"

#include <sys/types.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstring>

namespace ac {

namespace {
constexpr size_t kReadBlock = 1 << 20;
}  // namespace

LineReader::LineReader(FILE* in) : in_(in), block_(kReadBlock) {}

void LineReader::append(const LineEntry& e, int32_t number, LineBatch& batch) {
  const size_t at = batch.text.size();
  batch.lines.push_back({number, static_cast<uint32_t>(at), e.length});
  batch.text.resize(at + e.length);
  if (e.length == 0) return;
  const bool held = e.offset >= base_ && e.offset + e.length <= base_ + static_cast<int64_t>(size_);
  if (!held) {
    size_ = 0;
    base_ = e.offset;
    if (in_ && ::fseeko(in_, static_cast<off_t>(e.offset), SEEK_SET) == 0)
      size_ = std::fread(block_.data(), 1, block_.size(), in_);
  }
  const size_t from = static_cast<size_t>(e.offset - base_);
  const size_t got = from < size_ ? std::min<size_t>(e.length, size_ - from) : 0;
  std::memcpy(batch.text.data() + at, block_.data() + from, got);
  std::memset(batch.text.data() + at + got, 0, e.length - got);
}

size_t pipelineTokens() {
  // Two per thread keep every thread busy while the serial stages wait for
  // the batch that comes next in line order.
  const int threads = tbb::this_task_arena::max_concurrency();
  return static_cast<size_t>(std::clamp(2 * threads, 2, 64));
}

}  // namespace ac
