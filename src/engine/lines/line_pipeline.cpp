#include "engine/lines/line_pipeline.h"

#include <sys/types.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstring>

#include "util/text.h"

namespace ac {

namespace {
// The bytes a read of the line takes: with its line end when the scan said
// where that is, and one more after a line that ended the file (there must be none).
// Of a long line only the bytes kept: its end is read alone.
size_t readExtent(const LineEntry& e) {
  if (e.skip == kLongLine) return e.length;
  return (e.extent != 0 ? e.extent : e.length) + (e.endsFile ? 1 : 0);
}

LineBatch::Line lineOf(const LineEntry& e, int32_t number, size_t begin) {
  return {number, static_cast<uint32_t>(begin), e.length, e.extent, e.endByte, e.endsFile,
          e.skip == kJoinedLine, e.skip == kLongLine};
}

// A long line's end is where the scan found it, its last byte as then (and,
// when it ended the file, nothing after it).
bool longLineEndHolds(LineIndex& ix, int fd, int64_t offset, uint64_t extent, uint8_t endByte, bool endsFile) {
  char end[2];
  bool error = false;
  const size_t got = preadFully(*ix.io, fd, end, endsFile ? 2 : 1,
                                static_cast<off_t>(offset + static_cast<int64_t>(extent) - 1), error);
  return !error && got == 1 && static_cast<uint8_t>(end[0]) == endByte;
}
}  // namespace

bool LineBatch::fits(const LineEntry& e) const {
  if (lines.empty()) return true;
  return e.offset >= start_ && static_cast<uint64_t>(e.offset - start_) + readExtent(e) <= kSpanBytes;
}

void LineBatch::add(const LineEntry& e, int32_t number) {
  if (lines.empty()) start_ = e.offset;
  const size_t begin = static_cast<size_t>(e.offset - start_);
  lines.push_back(lineOf(e, number, begin));
  used_ = std::max(used_, begin + readExtent(e));
}

bool LineBatch::addOther(const LineEntry& e, int32_t number) {
  // A long line's end is read on its own: a record never takes one in.
  if (lines.empty() || e.offset < start_ || e.skip == kLongLine) return false;
  const size_t begin = static_cast<size_t>(e.offset - start_);
  if (begin + readExtent(e) > kSpanBytes) return false;
  others.push_back(lineOf(e, number, begin));
  used_ = std::max(used_, begin + readExtent(e));
  return true;
}

void LineBatch::addAhead(LineEntryCursor& entries, int32_t number, int32_t count) {
  if (lines.empty()) return;
  for (int32_t n = number; n < number + count; ++n) {
    const LineEntry* e = entries.get(n);
    if (!e || e->skip == kLongLine || e->offset < start_) return;
    const size_t begin = static_cast<size_t>(e->offset - start_);
    if (begin + readExtent(*e) > kSpanBytes + kAheadBytes) return;
    others.push_back(lineOf(*e, n, begin));
    used_ = std::max(used_, begin + readExtent(*e));
  }
}

const LineBatch::Line* LineBatch::lineAt(int32_t number, size_t hint) const {
  if (hint < lines.size() && lines[hint].number == number) return &lines[hint];
  const auto at = std::lower_bound(others.begin(), others.end(), number,
                                   [](const Line& l, int32_t n) { return l.number < n; });
  return at != others.end() && at->number == number ? &*at : nullptr;
}

bool LineBatch::addJoinedLines(LineEntryCursor& entries, int32_t number, size_t linesBefore,
                               size_t usedBefore) {
  for (const LineEntry* next = entries.get(number); next && next->skip == kJoinedLine;
       next = entries.get(++number)) {
    if (linesBefore != 0 && !fits(*next)) {
      // The record goes whole into the next batch.
      lines.resize(linesBefore);
      used_ = usedBefore;
      return false;
    }
    add(*next, number);
  }
  return true;
}

std::string_view LineBatch::asWrittenOf(const Line& l) const {
  if (l.longLine) return textOf(l);
  return withoutLineEnd({span_.data() + l.begin, l.extent != 0 ? l.extent : l.length});
}

std::string_view LineBatch::recordAt(size_t i, std::string& scratch, size_t& end) const {
  end = i + 1;
  while (end < lines.size() && lines[end].joined) ++end;
  if (end == i + 1) return textOf(lines[i]);
  scratch.assign(asWrittenOf(lines[i]));
  // The last line's trailing blanks are no part of the record.
  for (size_t k = i + 1; k < end; ++k)
    appendJoinedLine(scratch, k + 1 < end ? asWrittenOf(lines[k]) : textOf(lines[k]));
  return scratch;
}

int32_t LineBatch::read(LineIndex& ix) {
  if (lines.empty()) return 0;
  if (span_.size() < used_) span_.resize(std::max(used_, kSpanBytes));
  FILE* in = ix.input;
  size_t got = 0;
  bool error = false;
  // One read at the span's place, past the stream's own buffer: it would
  // copy the span a second time.
  if (in) got = preadFully(*ix.io, ::fileno(in), span_.data(), used_, static_cast<off_t>(start_), error);
  std::memset(span_.data() + got, 0, used_ - got);
  if (!in) {
    for (const Line& l : lines) std::memset(span_.data() + l.begin, ' ', l.length);
    others.clear();
    return 0;
  }
  // Another line the file no longer holds as the scan found it is left to
  // the step to read, as it would without the batch: it and those after it go.
  for (size_t j = 0; j < others.size(); ++j) {
    const Line& o = others[j];
    const size_t want = o.extent != 0 ? o.extent : o.length;
    const size_t end = o.begin + want;
    bool whole = end <= got && (o.extent == 0 || want == 0 || static_cast<uint8_t>(span_[end - 1]) == o.endByte);
    if (whole && o.endsFile && (got != end || error)) whole = false;
    if (!whole) {
      others.resize(j);
      break;
    }
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    bool whole;
    if (l.longLine) {
      whole = l.begin + l.length <= got && l.extent > l.length &&
              longLineEndHolds(ix, ::fileno(in), start_ + l.begin, l.extent, l.endByte, l.endsFile);
    } else {
      const size_t want = l.extent != 0 ? l.extent : l.length;
      const size_t end = l.begin + want;
      whole = want == 0 || end <= got;
      if (whole && l.extent != 0 && static_cast<uint8_t>(span_[end - 1]) != l.endByte) whole = false;
      // A line that ended the file still does: the byte after it was asked for and is not there.
      if (whole && l.endsFile && (got != end || error)) whole = false;
    }
    if (whole) continue;
    for (size_t j = i; j < lines.size(); ++j)
      std::memset(span_.data() + lines[j].begin, ' ', lines[j].length);
    return l.number;
  }
  return 0;
}

size_t pipelineTokens() {
  // Two per thread keep every thread busy while the serial stages wait for
  // the batch that comes next in line order.
  const int threads = tbb::this_task_arena::max_concurrency();
  return static_cast<size_t>(std::clamp(2 * threads, 2, 32));
}

}  // namespace ac
