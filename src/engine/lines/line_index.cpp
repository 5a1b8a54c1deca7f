#include "engine/lines/line_index.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/file_io.h"
#include "util/bytes.h"
#include "util/crash_files.h"
#include "util/paths.h"
#include "util/text.h"

namespace ac {

namespace {

constexpr uint64_t kOffsetMask = (uint64_t{1} << 48) - 1;

// Spill file record, little-endian; the file is private to the run, so its
// layout is the run's own. Sixteen bytes, as many as before lines could be
// long: the scan writes one for every line.
//   bytes 0-5   offset, 48 bits
//   bytes 6-7   extent bits 16-31
//   bytes 8-9   length
//   bytes 10-11 skip mark
//   bytes 12-13 extent bits 0-15, byte 14 end byte
//   byte 15     bit 0: ends the file; bits 1-7: extent bits 32-38
// (the text slot never reaches the file)
void encodeRecord(const LineEntry& e, uint8_t* p) {
  putU64(p, (static_cast<uint64_t>(e.offset) & kOffsetMask) | (e.extent >> 16 & 0xFFFF) << 48);
  putU16(p + 8, e.length);
  putU16(p + 10, e.skip);
  putU16(p + 12, static_cast<uint16_t>(e.extent));
  p[14] = e.endByte;
  p[15] = static_cast<uint8_t>((e.endsFile ? 1 : 0) | (e.extent >> 32 & 0x7F) << 1);
}

void decodeRecord(const uint8_t* p, LineEntry& e) {
  const uint64_t first = getU64(p);
  e.offset = static_cast<int64_t>(first & kOffsetMask);
  e.length = getU16(p + 8);
  e.skip = getU16(p + 10);
  e.extent = getU16(p + 12) | (first >> 48) << 16 | static_cast<uint64_t>(p[15] >> 1) << 32;
  e.endByte = p[14];
  e.endsFile = (p[15] & 1) != 0;
  e.text.reset();
}

off_t recordPos(int32_t line) { return static_cast<off_t>(line - 1) * kSpillRecordSize; }

bool writeAll(FileIo& io, int fd, const uint8_t* p, size_t n, off_t pos) {
  return pwriteFully(io, fd, p, n, pos);
}

size_t readAll(FileIo& io, int fd, uint8_t* p, size_t n, off_t pos) {
  bool failed = false;
  return preadFully(io, fd, p, n, pos, failed);
}

// A whole number of records, about a MiB.
constexpr size_t kSpillBlock = (size_t{1} << 20) / kSpillRecordSize * kSpillRecordSize;

bool flushPending(FileIo& io, LineIndex& ix) {
  if (ix.pending.empty()) return true;
  bool ok = ix.spillFd >= 0 &&
            writeAll(io, ix.spillFd, ix.pending.data(), ix.pending.size(), recordPos(ix.pendingFirst));
  if (!ok) {
    ix.spillFailed = true;
    if (ix.spillError == 0) ix.spillError = errno;
  }
  ix.pending.clear();
  return ok;
}

// Fills the window with the records of lines f .. f + 199. A short read
// leaves empty entries rather than stale ones, and the index failed: a
// line's place and its skip mark are gone.
bool loadWindow(FileIo& io, LineIndex& ix, int32_t f) {
  if (!flushPending(io, ix)) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(kLineWindowSize) * kSpillRecordSize, 0);
  errno = 0;
  const bool whole = readAll(io, ix.spillFd, bytes.data(), bytes.size(), recordPos(f)) == bytes.size();
  if (!whole) {
    ix.spillFailed = true;
    if (ix.spillError == 0) ix.spillError = errno;
    bytes.assign(bytes.size(), 0);
  }
  for (size_t i = 0; i < ix.window.size(); ++i) decodeRecord(&bytes[i * kSpillRecordSize], ix.window[i]);
  ix.first = f;
  ix.last = f + kLineWindowSize - 1;
  return whole;
}

void closeSpill(LineIndex& ix) {
  if (ix.spillFd < 0) return;
  ix.io->close(ix.spillFd);
  ix.spillFd = -1;
  ix.io->unlink(ix.spillPath.c_str());
  forgetCrashFile();
}

// Lines are mostly read in order, so the stream usually stands at the line
// already, or a line end and some trailing blanks before it. A seek costs a
// system call even when it lands inside the stream's buffer; reading past a
// short gap does not.
constexpr int64_t kSkipByReading = 4096;

bool positionAt(FileIo& io, FILE* in, int64_t offset) {
  const int64_t at = ::ftello(in);
  if (at == offset) return true;
  if (at >= 0 && offset > at && offset - at <= kSkipByReading) {
    char gap[kSkipByReading];
    size_t n = static_cast<size_t>(offset - at);
    if (io.read(in, gap, n) == n) return true;
  }
  std::clearerr(in);
  return io.seek(in, offset);
}

// A long line's kept bytes, and its end checked by reading that byte alone
// (and the one after a line that ended the file: there must be none): the
// line may be far larger than any read should be.
bool readLongLineChecked(FileIo& io, FILE* in, const LineEntry& e, std::string& out) {
  if (e.extent <= e.length) return false;
  out.resize(e.length);
  if (!positionAt(io, in, e.offset) || io.read(in, out.data(), out.size()) != out.size()) return false;
  char end[2];
  if (!positionAt(io, in, e.offset + static_cast<int64_t>(e.extent) - 1)) return false;
  const size_t got = io.read(in, end, e.endsFile ? 2 : 1);
  return got == 1 && !std::ferror(in) && static_cast<uint8_t>(end[0]) == e.endByte;
}

// Reads the line's text into `out`, checking that the file still holds the
// line where the scan found it: the bytes are all there, the last of them
// is the one the scan saw, and a line that ended the file still does.
bool readLineChecked(FileIo& io, FILE* in, const LineEntry& e, std::string& out, bool asWritten = false) {
  if (e.skip == kLongLine) return readLongLineChecked(io, in, e, out);
  const size_t want = e.extent != 0 ? e.extent : e.length;
  if (want == 0) {
    out.clear();
    return true;
  }
  // One byte more for a line that ended the file: there must be none.
  out.resize(want + (e.endsFile ? 1 : 0));
  if (!positionAt(io, in, e.offset)) return false;
  const size_t got = io.read(in, out.data(), out.size());
  if (got != want || std::ferror(in)) return false;
  if (e.extent != 0 && static_cast<uint8_t>(out[want - 1]) != e.endByte) return false;
  out.resize(asWritten ? withoutLineEnd(std::string_view(out).substr(0, want)).size() : e.length);
  return true;
}

// Lines the index can serve: those the scan counted and appended.
int32_t servedLines(const LineIndex& ix) { return std::min(ix.lineCount, ix.count); }

}  // namespace

LineIndex::~LineIndex() {
  closeSpill(*this);
  if (input) io->close(input);
}

Outcome LineIndexOpen(LineIndex& ix, const std::string& workPath) {
  LineIndexClose(ix);
  try {
    ix.window.resize(kLineWindowSize);
  } catch (const std::bad_alloc&) {
    return Outcome::kLineIndexFailed;
  }
  ix.first = 1;
  ix.last = 0;
  ix.count = 0;
  ix.pending.clear();
  ix.pendingFirst = 1;
  ix.inputChanged = ix.spillFailed = false;
  ix.spillError = 0;
  std::string path;
  const int fd = createWorkFile(*ix.io, workPath, path);
  if (fd < 0) {
    ix.window.clear();
    return Outcome::kLineIndexFailed;
  }
  ix.spillFd = fd;
  ix.spillPath = path;
  ix.opened = true;
  rememberCrashFile(path.c_str());
  return Outcome::kDone;
}

int createWorkFile(FileIo& io, const std::string& workPath, std::string& path) {
  // Runs that share a work directory each take their own name; an existing
  // name, a planted link among them, is never opened.
  const std::string dir = resolveExisting(workPath);
  for (int number = 1; number <= 99999; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "@TF%05d.@PG", number);
    path = joinPath(dir, name);
    const int fd = io.open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  path.clear();
  return -1;
}

void LineRecords::add(const LineEntry& e) {
  const size_t at = bytes_.size();
  bytes_.resize(at + kSpillRecordSize);
  encodeRecord(e, &bytes_[at]);
}

Outcome LineIndexAppend(LineIndex& ix, const LineRecords& records, size_t first, size_t n) {
  if (!ix.opened) return Outcome::kLineIndexFailed;
  // The records gather in the pending block, bound for the end of the spill
  // file; the window is filled once the scan is done.
  const uint8_t* from = records.bytes_.data() + first * kSpillRecordSize;
  while (n > 0) {
    if (ix.pending.empty()) {
      ix.pendingFirst = ix.count + 1;
      ix.pending.reserve(kSpillBlock);
    }
    const size_t take = std::min(n, (kSpillBlock - ix.pending.size()) / kSpillRecordSize);
    ix.pending.insert(ix.pending.end(), from, from + take * kSpillRecordSize);
    from += take * kSpillRecordSize;
    n -= take;
    ix.count += static_cast<int32_t>(take);
    if (ix.pending.size() >= kSpillBlock && !flushPending(*ix.io, ix)) return Outcome::kLineIndexFailed;
  }
  return Outcome::kDone;
}

Outcome LineIndexFinish(LineIndex& ix) {
  if (!ix.opened) return Outcome::kLineIndexFailed;
  if (ix.count <= kLineWindowSize) {
    for (size_t i = 0; i < static_cast<size_t>(ix.count); ++i)
      decodeRecord(&ix.pending[i * kSpillRecordSize], ix.window[i]);
    ix.pending.clear();
    closeSpill(ix);
    ix.first = 1;
    ix.last = ix.count;
    return Outcome::kDone;
  }
  if (ix.spillFd < 0 || !flushPending(*ix.io, ix)) return Outcome::kLineIndexFailed;
  LineIndexReleaseTexts(ix);
  // The descriptor stays open for reading and updating: reopening by name
  // could reach a file someone put there meanwhile.
  return loadWindow(*ix.io, ix, 1) ? Outcome::kDone : Outcome::kLineIndexFailed;
}

LineEntry* LineIndexGet(LineIndex& ix, int32_t n) {
  if (!ix.opened) return nullptr;
  int32_t total = servedLines(ix);
  if (n < 1 || n > total) return nullptr;
  if (n >= ix.first && n <= ix.last) return &ix.window[static_cast<size_t>(n - ix.first)];
  if (ix.spillFd < 0) return nullptr;
  LineIndexReleaseTexts(ix);
  int32_t f;
  if (n < 100) f = 1;
  else if (n < total - 100) f = n - 99;
  else f = total - (kLineWindowSize - 1);
  // A window that could not be read holds no lines: asking again retries.
  if (!loadWindow(*ix.io, ix, f)) {
    ix.first = 1;
    ix.last = 0;
    return nullptr;
  }
  return &ix.window[static_cast<size_t>(n - f)];
}

const LineEntry* LineEntryCursor::load(int32_t n) {
  entries_.clear();
  if (!ix_.opened) return nullptr;
  LineIndex& ix = ix_;
  const int32_t total = servedLines(ix);
  if (n < 1 || n > total) return nullptr;
  if (ix.spillFd < 0) return LineIndexGet(ix, n);  // all of them are in the window
  const auto count = static_cast<size_t>(std::min(kAhead, total - n + 1));
  if (!flushPending(*ix.io, ix)) return nullptr;
  bytes_.resize(count * kSpillRecordSize);
  if (readAll(*ix.io, ix.spillFd, bytes_.data(), bytes_.size(), recordPos(n)) != bytes_.size()) {
    ix.spillFailed = true;
    return nullptr;
  }
  entries_.resize(count);
  for (size_t i = 0; i < count; ++i) decodeRecord(&bytes_[i * kSpillRecordSize], entries_[i]);
  // The window's entries may have been changed since they were stored.
  for (int32_t k = std::max(n, ix.first); k <= std::min(n + static_cast<int32_t>(count) - 1, ix.last); ++k) {
    LineEntry& e = entries_[static_cast<size_t>(k - n)];
    e = ix.window[static_cast<size_t>(k - ix.first)];
    e.text.reset();  // the window's own
  }
  first_ = n;
  return &entries_[0];
}

namespace {
// The spill file failed: recorded, and said as LineIndexFault says it from now on.
Result spillFault(LineIndex& ix) {
  ix.spillFailed = true;
  if (ix.spillError == 0) ix.spillError = errno;
  return LineIndexFault(ix, nullptr, 0);
}
}  // namespace

Result LineIndexStore(LineIndex& ix, int32_t n) {
  if (!ix.opened) return {};
  if (ix.spillFd < 0 || n < ix.first || n > ix.last) return {};
  uint8_t rec[kSpillRecordSize];
  encodeRecord(ix.window[static_cast<size_t>(n - ix.first)], rec);
  if (writeAll(*ix.io, ix.spillFd, rec, sizeof rec, recordPos(n))) return {};
  return spillFault(ix);
}

Result LineIndexMarkSkip(LineIndex& ix, int32_t n, uint16_t mark) {
  if (!ix.opened) return {};
  if (n < 1 || n > servedLines(ix)) return {};
  if (n >= ix.first && n <= ix.last) {
    ix.window[static_cast<size_t>(n - ix.first)].skip = mark;
    return LineIndexStore(ix, n);
  }
  if (ix.spillFd < 0) return {};
  uint8_t skip[2];
  putU16(skip, mark);
  if (writeAll(*ix.io, ix.spillFd, skip, sizeof skip, recordPos(n) + 10)) return {};
  return spillFault(ix);
}

Result LineIndexClearMarks(LineIndex& ix) {
  if (!ix.opened) return {};
  for (LineEntry& e : ix.window)
    if (e.skip != kLongLine) e.skip = e.length == 0 ? 1 : 0;
  if (ix.spillFd < 0) return {};
  if (!flushPending(*ix.io, ix)) return LineIndexFault(ix, nullptr, 0);
  // The spill file's records a block at a time, each skip mark put back.
  const int32_t total = servedLines(ix);
  constexpr int32_t kBlockLines = static_cast<int32_t>(kSpillBlock / kSpillRecordSize);
  std::vector<uint8_t> bytes;
  for (int32_t f = 1; f <= total; f += kBlockLines) {
    bytes.resize(static_cast<size_t>(std::min(kBlockLines, total - f + 1)) * kSpillRecordSize);
    if (readAll(*ix.io, ix.spillFd, bytes.data(), bytes.size(), recordPos(f)) != bytes.size()) {
      ix.spillFailed = true;
      return LineIndexFault(ix, nullptr, 0);
    }
    for (size_t at = 0; at < bytes.size(); at += kSpillRecordSize)
      if (getU16(&bytes[at + 10]) != kLongLine) putU16(&bytes[at + 10], getU16(&bytes[at + 8]) == 0 ? 1 : 0);
    if (!writeAll(*ix.io, ix.spillFd, bytes.data(), bytes.size(), recordPos(f))) {
      ix.spillFailed = true;
      return LineIndexFault(ix, nullptr, 0);
    }
  }
  return {};
}

void LineIndexReleaseTexts(LineIndex& ix) {
  for (LineEntry& e : ix.window) e.text.reset();
}

void LineIndexClose(LineIndex& ix) {
  if (!ix.opened) return;
  LineIndexReleaseTexts(ix);
  closeSpill(ix);
  ix.window.clear();
  ix.pending.clear();
  ix.opened = false;
}

const std::string& ReadLineText(LineIndex& ix, LineEntry& e, std::string* buffer) {
  std::string* out = buffer;
  if (!out) {
    if (!e.text) e.text = std::make_shared<std::string>();
    out = e.text.get();
  }
  // The text always has `length` characters, so callers may index it freely.
  if (!ix.input || !readLineChecked(*ix.io, ix.input, e, *out)) {
    out->assign(e.length, ' ');
    if (ix.input && ix.opened) ix.inputChanged = true;
  }
  return *out;
}

void ReadLineAsWritten(LineIndex& ix, LineEntry& e, std::string& out) {
  if (!ix.input || !readLineChecked(*ix.io, ix.input, e, out, true)) {
    out.assign(e.length, ' ');
    if (ix.input && ix.opened) ix.inputChanged = true;
  }
}

void ReadRecordText(LineIndex& ix, int32_t n, std::string& out) {
  out.clear();
  LineEntry* e = LineIndexGet(ix, n);
  if (!e) return;
  ReadLineAsWritten(ix, *e, out);
  // Where the last line's text ends: its trailing blanks are no part of the record.
  size_t end = std::min<size_t>(e->length, out.size());
  std::string next;
  for (int32_t m = n + 1;; ++m) {
    LineEntry* c = LineIndexGet(ix, m);
    if (!c || c->skip != kJoinedLine) break;
    ReadLineAsWritten(ix, *c, next);
    end = out.size() + 1 + std::min<size_t>(c->length, next.size());
    appendJoinedLine(out, next);
  }
  out.resize(end);
}

Result LineIndexFault(LineIndex& ix, FILE* log, int32_t line) {
  if (!ix.opened) return {};
  if (ix.spillFailed) {
    std::string reason = "The line index's temporary file cannot be read or written";
    // A write's own reason, a file-size limit say, tells the user what to change.
    if (ix.spillError != 0) reason += std::string(": ") + std::strerror(ix.spillError);
    return {Outcome::kLineIndexFailed, reason};
  }
  if (!ix.inputChanged) return {};
  if (log) {
    const std::string text = "Input file changed at line " + std::to_string(line);
    ix.io->write(log, text.data(), text.size());
  }
  return {Outcome::kInputChanged, "Input file has changed"};
}

LineRead LineIndexRead(LineIndex& ix, FILE* log, int32_t n) {
  LineRead read;
  if (LineEntry* e = LineIndexGet(ix, n)) read.text = &ReadLineText(ix, *e);
  read.fault = LineIndexFault(ix, log, n);
  return read;
}

}  // namespace ac
