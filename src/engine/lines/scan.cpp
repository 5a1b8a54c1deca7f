#include "engine/lines/scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/file_io.h"
#include "engine/core/limits.h"
#include "engine/lines/line_index.h"
#include "engine/lines/line_pipeline.h"
#include "util/page_aligned.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr char kCtrlZ = 26;

// A file whose first block holds no LF but a CR comes from a system that
// ends lines with CR alone.
constexpr size_t kLineEndProbe = 64 * 1024;

// Line ends are looked for a 64-byte stretch at a time.
constexpr size_t kStretch = 64;

// Blocks on their way at once: enough to keep the cores busy, few enough
// that the memory they take stays small.
constexpr size_t kMaxBlocksInFlight = 16;

// Bit k set: p[k] is c.
uint64_t bytesEqual(const char* p, char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(c);
  uint64_t mask = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted))))
            << (16 * k);
  }
  return mask;
#else
  uint64_t mask = 0;
  for (size_t k = 0; k < kStretch; ++k) mask |= static_cast<uint64_t>(p[k] == c) << k;
  return mask;
#endif
}

// The line ends of a buffer in order, a stretch at a time. The buffer must
// have kStretch readable bytes past `size`.
class LineEnds {
 public:
  LineEnds(const char* p, size_t size, char end) : p_(p), size_(size), end_(end) {}

  // The first line end from `from` on (from never goes back), or size.
  size_t next(size_t from) {
    if (!valid_ || from >= base_ + kStretch) {
      if (from >= size_) return size_;
      base_ = from & ~(kStretch - 1);
      mask_ = bytesEqual(p_ + base_, end_);
      valid_ = true;
    }
    mask_ &= ~uint64_t{0} << (from - base_);
    while (mask_ == 0) {
      if (base_ + kStretch >= size_) return size_;
      base_ += kStretch;
      mask_ = bytesEqual(p_ + base_, end_);
    }
    return std::min(size_, base_ + static_cast<size_t>(__builtin_ctzll(mask_)));
  }

 private:
  const char* p_;
  size_t size_;
  char end_;
  size_t base_ = 0;
  uint64_t mask_ = 0;
  bool valid_ = false;
};

// The line without its line end (up to two CR or LF characters) and trailing blanks.
std::string_view lineText(std::string_view line) {
  size_t n = line.size();
  if (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) {
    --n;
    if (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
  }
  while (n > 0 && line[n - 1] == ' ') --n;
  return line.substr(0, n);
}

// The entry of a line read from `offset` (`read`, with its line end) that
// keeps `text`. Where the line ends goes in too, for the reads that come
// later to check.
void setEntry(LineEntry& e, std::string_view read, std::string_view text, int64_t offset, bool endsFile) {
  e.offset = offset;
  e.extent = read.size();
  e.endByte = static_cast<uint8_t>(read.back());
  e.endsFile = endsFile;
  e.length = static_cast<uint16_t>(text.size());
  e.skip = e.length == 0 ? 1 : 0;
}

// The entry of a line whose text reaches the limit: its first bytes are
// kept, as far as a line may go, and its whole extent, so the scan goes on
// after it.
void setLongEntry(LineEntry& e, int64_t offset, uint64_t extent, uint8_t endByte, bool endsFile) {
  e.offset = offset;
  e.extent = extent;
  e.endByte = endByte;
  e.endsFile = endsFile;
  e.length = static_cast<uint16_t>(kLineLimit - 1);
  e.skip = kLongLine;
}

// The characters a long line shows.
uint16_t longLineChars(std::string_view read, Charset charset) {
  return static_cast<uint16_t>(charCount(read.substr(0, kLineLimit - 1), charset));
}

// One block of the file and the lines found in it. Lines read as fgets
// reads them (at most kLineLimit bytes, up to and including the first line
// end) start right after a line end, so the lines between the block's first
// and last line end are found on any thread; what comes before the first
// and after the last belongs to lines that cross a block's edge, and these
// are cut in line order.
struct ScanBlock {
  PageAlignedBytes bytes;
  size_t size = 0;
  int64_t start = 0;    // the file position of byte 0
  bool last = false;    // short: the file ends in it, or the read failed
  bool failed = false;  // the read failed
  // The whole lines from `linesStart` to `tailStart`. They stop short of the
  // last line end at a line the scan ends on (Ctrl-Z, too long); it is cut
  // again in line order, which finds why.
  size_t linesStart = 0;
  size_t tailStart = 0;
  LineRecords records;
  uint16_t longest = 0;  // of the records' lines, in characters

  void reset() {
    size = 0;
    last = failed = false;
    linesStart = tailStart = 0;
    records.clear();
    longest = 0;
  }
  // Room for the stretch looked at past the end, which is kept blank so
  // that it holds no line end.
  void reserve(size_t n) {
    if (bytes.size() < n + kStretch) bytes.resize(n + kStretch);
  }
  // Reads the block at `start`; on any thread.
  void read(FileIo& io, int fd, size_t blockBytes) {
    reserve(blockBytes);
    size = preadFully(io, fd, bytes.data(), blockBytes, static_cast<off_t>(start), failed);
    last = size < blockBytes;
  }
  std::string_view view(size_t from, size_t to) const { return {bytes.data() + from, to - from}; }

  // Finds the block's whole lines; on any thread.
  void findLines(char lineEnd, Charset charset) {
    std::memset(bytes.data() + size, 0, kStretch);
    LineEnds ends(bytes.data(), size, lineEnd);
    const size_t first = ends.next(0);
    linesStart = tailStart = std::min(size, first + 1);
    LineEntry e;
    for (size_t pos = linesStart;;) {
      const size_t eol = ends.next(pos);
      if (eol == size) break;  // the rest starts a line that goes on in the next block
      // A line is one entry up to its line end, whatever its length: its
      // trailing blanks belong to it, and text of the limit or more makes it
      // a long line.
      const std::string_view read = view(pos, eol + 1);
      if (read[0] == kCtrlZ) return;
      const std::string_view text = lineText(read);
      if (text.size() >= kLineLimit) {
        setLongEntry(e, start + static_cast<int64_t>(pos), read.size(), static_cast<uint8_t>(bytes[eol]), false);
        longest = std::max(longest, longLineChars(read, charset));
      } else {
        setEntry(e, read, text, start + static_cast<int64_t>(pos), false);
        longest = std::max(longest, static_cast<uint16_t>(charCount(text, charset)));
      }
      records.add(e);
      pos = tailStart = eol + 1;
    }
  }
};

// The scan's rules for each line, applied in line order.
class LineTaker {
 public:
  LineTaker(LineIndex& ix, Progress& progress, Cancellation& cancel, int32_t lineLimit)
      : ix_(ix), progress_(progress), cancel_(cancel), lineLimit_(lineLimit) {}

  int32_t count() const { return count_; }
  uint16_t longest() const { return longest_; }
  Result& result() { return result_; }
  // The scan goes on: no line ended it and nothing failed.
  bool going() const { return !ended_; }
  bool indexFailed() const { return indexFailed_; }

  // The lines that a block found on its own.
  void takeRecords(const ScanBlock& b) {
    const size_t n = b.records.count();
    for (size_t i = 0; i < n && going();) {
      if (!poll()) return;
      if (count_ >= lineLimit_) return overLimit();
      const size_t step = std::min({n - i, static_cast<size_t>(lineLimit_ - count_),
                                    static_cast<size_t>(kScanReportLines - count_ % kScanReportLines)});
      if (LineIndexAppend(ix_, b.records, i, step) != Outcome::kDone) return indexFailure();
      count_ += static_cast<int32_t>(step);
      i += step;
    }
    longest_ = std::max(longest_, b.longest);
  }

  // One line as read, from file position `offset`.
  void take(std::string_view read, int64_t offset, bool endsFile) {
    if (!poll()) return;
    if (read[0] == kCtrlZ) {
      ended_ = true;  // the file ends here
      return;
    }
    if (count_ >= lineLimit_) return overLimit();
    ++count_;
    const std::string_view text = lineText(read);
    LineEntry e;
    setEntry(e, read, text, offset, endsFile);
    longest_ = std::max(longest_, static_cast<uint16_t>(charCount(text, ix_.charset)));
    append(e);
  }

  // A line from `offset` whose text is all in `kept`, `extent` bytes with
  // the blanks and the line end that follow.
  void takeWide(std::string_view kept, int64_t offset, uint64_t extent, uint8_t endByte, bool endsFile) {
    if (!poll()) return;
    if (count_ >= lineLimit_) return overLimit();
    ++count_;
    const std::string_view text = lineText(kept);
    LineEntry e;
    setEntry(e, kept, text, offset, endsFile);
    e.extent = extent;
    e.endByte = endByte;
    longest_ = std::max(longest_, static_cast<uint16_t>(charCount(text, ix_.charset)));
    append(e);
  }

  // A long line from `offset`, `extent` bytes with its line end; `kept`
  // holds its first bytes.
  void takeLong(std::string_view kept, int64_t offset, uint64_t extent, uint8_t endByte, bool endsFile) {
    if (!poll()) return;
    if (count_ >= lineLimit_) return overLimit();
    ++count_;
    LineEntry e;
    setLongEntry(e, offset, extent, endByte, endsFile);
    longest_ = std::max(longest_, longLineChars(kept, ix_.charset));
    append(e);
  }

  // Where the next line would be read: the count reported and the question
  // asked, before the first line and every kScanReportLines lines.
  bool poll() {
    if (ended_) return false;
    if (count_ % kScanReportLines != 0 || polledAt_ == count_) return true;
    polledAt_ = count_;
    if (count_ > 0) progress_.advance(count_, 0);
    if (cancel_.cancelled()) {
      result_.outcome = Outcome::kCancelled;
      ended_ = true;
    }
    return !ended_;
  }

  void end() { ended_ = true; }

 private:
  void overLimit() {
    result_ = {Outcome::kInputUnusable, "File contains more than " + std::to_string(lineLimit_) + " lines"};
    ended_ = true;
  }
  void indexFailure() {
    indexFailed_ = true;
    ended_ = true;
  }
  void append(const LineEntry& e) {
    one_.clear();
    one_.add(e);
    if (LineIndexAppend(ix_, one_, 0, 1) != Outcome::kDone) indexFailure();
  }

  LineIndex& ix_;
  Progress& progress_;
  Cancellation& cancel_;
  const int32_t lineLimit_;
  int32_t count_ = 0;
  int32_t polledAt_ = -1;
  uint16_t longest_ = 0;
  Result result_;
  bool ended_ = false;
  bool indexFailed_ = false;
  LineRecords one_;
};

// The start of a line that crosses blocks' edges, gathered until its read is whole.
class LineCarry {
 public:
  explicit LineCarry(char lineEnd) : lineEnd_(lineEnd) { carry_.reserve(kLineLimit); }

  // Bytes [from, to) of block b, which go on from the carried ones.
  void feed(const ScanBlock& b, size_t from, size_t to, LineTaker& taker) {
    while (from < to && taker.going()) {
      if (tailExtent_ != 0) {
        // Past a full read whose text is whole: blanks up to the line end
        // are still this line's; text there makes it a long line.
        // (As lineText drops them: blanks, then at most one CR or LF right
        // before the line end.)
        const char* p = b.bytes.data() + from;
        const size_t n = to - from;
        size_t i = 0;
        bool text = false, ended = false;
        for (; i < n; ++i) {
          const char c = p[i];
          if (c == lineEnd_) {
            ended = true;
            break;
          }
          if (tailOther_ || (c != ' ' && c != '\r' && c != '\n')) {
            text = true;
            break;
          }
          if (c != ' ') tailOther_ = true;
        }
        if (text) {
          longExtent_ = tailExtent_;
          longEnd_ = tailEnd_;
          tailExtent_ = 0;
          tailOther_ = false;
          continue;  // read on as a long line
        }
        const size_t take = ended ? i + 1 : n;
        tailExtent_ += take;
        tailEnd_ = static_cast<uint8_t>(p[take - 1]);
        from += take;
        if (ended) flushTail(taker, false);
        continue;
      }
      if (longExtent_ != 0) {
        // The rest of a long line: only its end is kept.
        const char* p = b.bytes.data() + from;
        const void* eol = std::memchr(p, lineEnd_, to - from);
        const size_t take = eol ? static_cast<size_t>(static_cast<const char*>(eol) - p) + 1 : to - from;
        longExtent_ += take;
        longEnd_ = static_cast<uint8_t>(p[take - 1]);
        from += take;
        if (eol) flushLong(taker, false);
        continue;
      }
      if (carry_.empty()) start_ = b.start + static_cast<int64_t>(from);
      const size_t room = std::min(to - from, kLineLimit - carry_.size());
      const char* p = b.bytes.data() + from;
      const void* eol = std::memchr(p, lineEnd_, room);
      const size_t take = eol ? static_cast<size_t>(static_cast<const char*>(eol) - p) + 1 : room;
      carry_.append(p, take);
      from += take;
      if (!eol && carry_.size() == kLineLimit && carry_[0] != kCtrlZ) {
        if (lineText(carry_).size() >= kLineLimit) {
          longExtent_ = carry_.size();
          longEnd_ = static_cast<uint8_t>(carry_.back());
        } else {
          tailExtent_ = carry_.size();
          tailEnd_ = static_cast<uint8_t>(carry_.back());
        }
      } else if (eol || carry_.size() == kLineLimit) {
        flush(taker, false);
      }
    }
  }

  // The file has ended: a line without a line end is the last.
  void finish(LineTaker& taker) {
    if (longExtent_ != 0) flushLong(taker, true);
    else if (tailExtent_ != 0) flushTail(taker, true);
    else if (!carry_.empty()) flush(taker, true);
  }

 private:
  void flush(LineTaker& taker, bool endsFile) {
    taker.take(carry_, start_, endsFile);
    carry_.clear();
  }
  void flushLong(LineTaker& taker, bool endsFile) {
    taker.takeLong(carry_, start_, longExtent_, longEnd_, endsFile);
    carry_.clear();
    longExtent_ = 0;
  }
  void flushTail(LineTaker& taker, bool endsFile) {
    taker.takeWide(carry_, start_, tailExtent_, tailEnd_, endsFile);
    carry_.clear();
    tailExtent_ = 0;
    tailOther_ = false;
  }

  char lineEnd_;
  std::string carry_;
  int64_t start_ = 0;
  uint64_t longExtent_ = 0;  // of a long line being read past, so far
  uint8_t longEnd_ = 0;
  uint64_t tailExtent_ = 0;  // of a line whose blanks go on past a full read
  uint8_t tailEnd_ = 0;
  bool tailOther_ = false;  // a CR or LF seen in the tail: only the line end may follow
};

// LF, or CR when the text's first kLineEndProbe bytes hold a CR and no LF;
// none when the read failed. The stream is left at `textStart`.
std::optional<char> probeLineEnd(FileIo& io, FILE* input, int64_t textStart) {
  std::string probe(kLineEndProbe, '\0');
  probe.resize(io.read(input, probe.data(), probe.size()));
  const bool failed = probe.size() < kLineEndProbe && (std::ferror(input) || !std::feof(input));
  std::clearerr(input);
  if (!io.seek(input, textStart) || failed) return std::nullopt;
  return probe.find('\n') == std::string::npos && probe.find('\r') != std::string::npos ? '\r' : '\n';
}

}  // namespace

Result scanLines(LineIndex& ix, Progress& progress, Cancellation& cancel, int32_t lineLimit,
                 size_t blockBytes, FILE* log) {
  FILE* const input = ix.input;
  if (!input) return {Outcome::kInputUnusable, "I/O error reading input file"};
  // A UTF-8 file's byte-order mark is no text: line 1 starts after it.
  int64_t textStart = 0;
  const std::optional<Charset> charsetFound = detectCharset(*ix.io, input, textStart);
  if (!charsetFound) return {Outcome::kInputUnusable, "I/O error reading input file"};
  ix.charset = *charsetFound;
  if (!ix.io->seek(input, textStart)) return {Outcome::kInputUnusable, "I/O error reading input file"};
  std::clearerr(input);
  const std::optional<char> lineEndFound = probeLineEnd(*ix.io, input, textStart);
  if (!lineEndFound) return {Outcome::kInputUnusable, "I/O error reading input file"};
  ix.lineEnd = *lineEndFound;
  // The file is read once from start to end.
  ::posix_fadvise(::fileno(input), textStart, 0, POSIX_FADV_SEQUENTIAL);
  // A file that ends before this was cut while being read: its last line
  // would be a made-up one. One that grows is read as far as it goes.
  struct stat sb {};
  // Without the size a cut input would go unseen.
  if (ix.io->fstat(::fileno(input), &sb) != 0) return {Outcome::kInputUnusable, "I/O error reading input file"};
  const int64_t sizeAtStart = static_cast<int64_t>(sb.st_size);
  bool shrank = false;

  const char lineEnd = ix.lineEnd;
  const Charset charset = ix.charset;
  LineTaker taker(ix, progress, cancel, lineLimit);
  LineCarry carry(lineEnd);
  std::atomic<bool> done{false};  // the last stage wants no more blocks
  int64_t next = textStart;

  // In file order: where the blocks start. Each is read on its own thread,
  // so the copy from the kernel is shared out too; those past the end of
  // the file find nothing and go unused.
  const int fd = ::fileno(input);
  auto fill = [&](ScanBlock& b) {
    if (done.load(std::memory_order_relaxed)) return false;
    b.start = next;
    next += static_cast<int64_t>(blockBytes);
    return true;
  };
  auto work = [&](ScanBlock& b) {
    if (done.load(std::memory_order_relaxed)) return;
    b.read(*ix.io, fd, blockBytes);
    b.findLines(lineEnd, charset);
  };
  // In file order: the lines counted and entered in the index.
  auto finish = [&](ScanBlock& b) {
    if (!taker.going()) return;
    carry.feed(b, 0, b.linesStart, taker);
    if (taker.going()) taker.takeRecords(b);
    carry.feed(b, b.tailStart, b.size, taker);
    // A block that came short holds the end of the file.
    if (taker.going() && b.last && !b.failed && b.start + static_cast<int64_t>(b.size) < sizeAtStart) {
      shrank = true;
      taker.result() = {Outcome::kInputChanged, ""};
      taker.end();
    }
    if (taker.going() && b.last) {
      carry.finish(taker);
      // Asked once more where the next line would be read.
      taker.poll();
      if (taker.going() && b.failed)
        taker.result() = {Outcome::kInputUnusable, "I/O error reading input file"};
      taker.end();
    }
    if (!taker.going()) done = true;
  };
  runOrderedPipeline<ScanBlock>(fill, work, finish, std::min(pipelineTokens(), kMaxBlocksInFlight));

  Result result = taker.result();
  ix.lineCount = taker.count();
  ix.longestLineLength = taker.longest();
  // The run ends with this outcome whatever came before.
  if (taker.indexFailed()) return {Outcome::kLineIndexFailed, LineIndexFault(ix, nullptr, 0).reason};
  if (ix.lineCount >= lineLimit && !result.ok()) {
    // The spill file of so many lines is huge and of no more use.
    LineIndexClose(ix);
    ix.longestLineLength = 0;
    ix.lineCount = 0;
    return result;
  }
  if (LineIndexFinish(ix) != Outcome::kDone)
    return {Outcome::kLineIndexFailed, LineIndexFault(ix, nullptr, 0).reason};
  if (shrank) {
    ix.inputChanged = true;
    result = LineIndexFault(ix, log, ix.lineCount);
  }
  if (result.ok() && ix.lineCount == 0) result = {Outcome::kInputUnusable, "Input File is Empty"};
  if (!result.ok()) {
    ix.longestLineLength = 0;
    ix.lineCount = 0;
  }
  return result;
}

}  // namespace ac
