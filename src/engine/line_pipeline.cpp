#include "engine/line_pipeline.h"

#include <sys/types.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstring>

namespace ac {

bool LineBatch::fits(const LineEntry& e) const {
  if (lines.empty()) return true;
  return e.offset >= start_ && static_cast<uint64_t>(e.offset - start_) + e.length <= kSpanBytes;
}

void LineBatch::add(const LineEntry& e, int32_t number) {
  if (lines.empty()) start_ = e.offset;
  const size_t begin = static_cast<size_t>(e.offset - start_);
  lines.push_back({number, static_cast<uint32_t>(begin), e.length});
  used_ = std::max(used_, begin + e.length);
}

void LineBatch::read(FILE* in) {
  if (span_.size() < used_) span_.resize(std::max(used_, kSpanBytes));
  size_t got = 0;
  if (in && used_ > 0 && ::fseeko(in, static_cast<off_t>(start_), SEEK_SET) == 0)
    got = std::fread(span_.data(), 1, used_, in);
  std::memset(span_.data() + got, 0, used_ - got);
}

size_t pipelineTokens() {
  // Two per thread keep every thread busy while the serial stages wait for
  // the batch that comes next in line order.
  const int threads = tbb::this_task_arena::max_concurrency();
  return static_cast<size_t>(std::clamp(2 * threads, 2, 32));
}

}  // namespace ac
