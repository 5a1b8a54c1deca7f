#include "engine/line_pipeline.h"

#include <sys/types.h>
#include <unistd.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cerrno>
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
  // pread leaves the stream's own position and buffer alone, so batches are
  // read on any thread, several at once.
  const int fd = in ? ::fileno(in) : -1;
  size_t got = 0;
  while (fd >= 0 && got < used_) {
    ssize_t r = ::pread(fd, span_.data() + got, used_ - got, static_cast<off_t>(start_) + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  std::memset(span_.data() + got, 0, used_ - got);
}

size_t pipelineTokens() {
  // Two per thread keep every thread busy while the serial stages wait for
  // the batch that comes next in line order.
  const int threads = tbb::this_task_arena::max_concurrency();
  return static_cast<size_t>(std::clamp(2 * threads, 2, 32));
}

}  // namespace ac
