#include "engine/line_index.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

#include "engine/run_state.h"
#include "util/bytes.h"
#include "util/paths.h"

namespace ac {

namespace {

// Spill file record, little-endian; the file is private to the run, so the
// offset may be 64 bits wide:
//   bytes 0-7   offset, signed 64-bit
//   bytes 8-9   length
//   bytes 10-11 skip, 0 or 1
//   bytes 12-15 zero (the text slot never reaches the file)
void encodeRecord(const LineEntry& e, uint8_t* p) {
  putU64(p, static_cast<uint64_t>(e.offset));
  putU16(p + 8, e.length);
  putU16(p + 10, e.skip);
  putU32(p + 12, 0);
}

void decodeRecord(const uint8_t* p, LineEntry& e) {
  e.offset = static_cast<int64_t>(getU64(p));
  e.length = getU16(p + 8);
  e.skip = getU16(p + 10);
  e.text.reset();
}

off_t recordPos(int32_t line) { return static_cast<off_t>(line - 1) * kSpillRecordSize; }

bool writeAll(int fd, const uint8_t* p, size_t n, off_t pos) {
  while (n > 0) {
    ssize_t w = ::pwrite(fd, p, n, pos);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
    pos += w;
  }
  return true;
}

size_t readAll(int fd, uint8_t* p, size_t n, off_t pos) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::pread(fd, p + got, n - got, pos + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  return got;
}

constexpr size_t kSpillBlock = 1 << 20;

bool flushPending(LineIndex& ix) {
  if (ix.pending.empty()) return true;
  bool ok = ix.spillFd >= 0 && writeAll(ix.spillFd, ix.pending.data(), ix.pending.size(), recordPos(ix.pendingFirst));
  ix.pending.clear();
  return ok;
}

// The first n window entries, the records of lines `line` on, for the spill
// file; written once a block is full, or now with `now`.
bool spillEntries(LineIndex& ix, size_t n, int32_t line, bool now) {
  if (ix.pending.empty()) ix.pendingFirst = line;
  const size_t at = ix.pending.size();
  ix.pending.resize(at + n * kSpillRecordSize);
  for (size_t i = 0; i < n; ++i) encodeRecord(ix.window[i], &ix.pending[at + i * kSpillRecordSize]);
  if (!now && ix.pending.size() < kSpillBlock) return true;
  return flushPending(ix);
}

// Fills the window with the records of lines f .. f + 199. A short read
// leaves empty entries rather than stale ones.
void loadWindow(LineIndex& ix, int32_t f) {
  flushPending(ix);
  std::vector<uint8_t> bytes(static_cast<size_t>(kLineWindowSize) * kSpillRecordSize, 0);
  readAll(ix.spillFd, bytes.data(), bytes.size(), recordPos(f));
  for (size_t i = 0; i < ix.window.size(); ++i) decodeRecord(&bytes[i * kSpillRecordSize], ix.window[i]);
  ix.first = f;
  ix.last = f + kLineWindowSize - 1;
}

void closeSpill(LineIndex& ix) {
  if (ix.spillFd < 0) return;
  ::close(ix.spillFd);
  ix.spillFd = -1;
  ::unlink(ix.spillPath.c_str());
}

// Lines are mostly read in order, so the stream usually stands at the line
// already, or a line end and some trailing blanks before it. A seek costs a
// system call even when it lands inside the stream's buffer; reading past a
// short gap does not.
constexpr int64_t kSkipByReading = 4096;

bool positionAt(FILE* in, int64_t offset) {
  const int64_t at = ::ftello(in);
  if (at == offset) return true;
  if (at >= 0 && offset > at && offset - at <= kSkipByReading) {
    char gap[kSkipByReading];
    size_t n = static_cast<size_t>(offset - at);
    if (std::fread(gap, 1, n, in) == n) return true;
  }
  return ::fseeko(in, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// Lines the index can serve: those the scan counted and appended.
int32_t servedLines(const RunFiles& files) { return std::min(files.lineCount, files.lineIndex->count); }

}  // namespace

LineIndex::~LineIndex() { closeSpill(*this); }

Outcome LineIndexOpen(RunFiles& files) {
  try {
    files.lineIndex = std::make_unique<LineIndex>();
    files.lineIndex->window.resize(kLineWindowSize);
  } catch (const std::bad_alloc&) {
    files.lineIndex.reset();
    return Outcome::kLineIndexFailed;
  }
  LineIndex& ix = *files.lineIndex;
  // Runs that share a work directory each take their own name; an existing
  // name, a planted link among them, is never opened.
  std::string dir = resolveExisting(files.workPath);
  for (int number = 1; number <= 99999; ++number) {
    char name[16];
    std::snprintf(name, sizeof name, "@TF%05d.@PG", number);
    std::string path = joinPath(dir, name);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ix.spillFd = fd;
      ix.spillPath = path;
      return Outcome::kDone;
    }
    if (errno != EEXIST) break;
  }
  files.lineIndex.reset();
  return Outcome::kLineIndexFailed;
}

Outcome LineIndexAppend(RunFiles& files, const LineEntry& e) {
  if (!files.lineIndex) return Outcome::kLineIndexFailed;
  LineIndex& ix = *files.lineIndex;
  int32_t k = ix.last + 1;
  int32_t r = ix.last % kLineWindowSize;
  if (r == 0 && ix.last > 0) {
    // The window is full: its block goes to the end of the spill file.
    if (ix.spillFd < 0 || !spillEntries(ix, kLineWindowSize, ix.first, false)) return Outcome::kLineIndexFailed;
    ix.first = k;
  }
  ix.last = k;
  ix.count = k;
  ix.window[static_cast<size_t>(r)] = e;
  ix.window[static_cast<size_t>(r)].text.reset();
  return Outcome::kDone;
}

Outcome LineIndexFinish(RunFiles& files) {
  if (!files.lineIndex) return Outcome::kLineIndexFailed;
  LineIndex& ix = *files.lineIndex;
  if (ix.count <= kLineWindowSize) {
    closeSpill(ix);
    ix.first = 1;
    ix.last = ix.count;
    return Outcome::kDone;
  }
  size_t n = static_cast<size_t>(ix.last - ix.first + 1);
  if (ix.spillFd < 0 || !spillEntries(ix, n, ix.first, true)) return Outcome::kLineIndexFailed;
  LineIndexReleaseTexts(files);
  // The descriptor stays open for reading and updating: reopening by name
  // could reach a file someone put there meanwhile.
  loadWindow(ix, 1);
  return Outcome::kDone;
}

LineEntry* LineIndexGet(RunFiles& files, int32_t n) {
  if (!files.lineIndex) return nullptr;
  LineIndex& ix = *files.lineIndex;
  int32_t total = servedLines(files);
  if (n < 1 || n > total) return nullptr;
  if (n >= ix.first && n <= ix.last) return &ix.window[static_cast<size_t>(n - ix.first)];
  if (ix.spillFd < 0) return nullptr;
  LineIndexReleaseTexts(files);
  int32_t f;
  if (n < 100) f = 1;
  else if (n + 100 < total) f = n - 99;
  else f = total - (kLineWindowSize - 1);
  loadWindow(ix, f);
  return &ix.window[static_cast<size_t>(n - f)];
}

void LineIndexStore(RunFiles& files, int32_t n) {
  if (!files.lineIndex) return;
  LineIndex& ix = *files.lineIndex;
  if (ix.spillFd < 0 || n < ix.first || n > ix.last) return;
  uint8_t rec[kSpillRecordSize];
  encodeRecord(ix.window[static_cast<size_t>(n - ix.first)], rec);
  writeAll(ix.spillFd, rec, sizeof rec, recordPos(n));
}

void LineIndexMarkSkip(RunFiles& files, int32_t n) {
  if (!files.lineIndex) return;
  LineIndex& ix = *files.lineIndex;
  if (n < 1 || n > servedLines(files)) return;
  if (n >= ix.first && n <= ix.last) {
    ix.window[static_cast<size_t>(n - ix.first)].skip = 1;
    LineIndexStore(files, n);
    return;
  }
  if (ix.spillFd < 0) return;
  uint8_t skip[2];
  putU16(skip, 1);
  writeAll(ix.spillFd, skip, sizeof skip, recordPos(n) + 10);
}

void LineIndexReleaseTexts(RunFiles& files) {
  if (!files.lineIndex) return;
  for (LineEntry& e : files.lineIndex->window) e.text.reset();
}

void LineIndexClose(RunFiles& files) {
  if (!files.lineIndex) return;
  LineIndexReleaseTexts(files);
  closeSpill(*files.lineIndex);
  files.lineIndex.reset();
}

const std::string& ReadLineText(RunFiles& files, LineEntry& e, std::string* buffer) {
  std::string* out = buffer;
  if (!out) {
    if (!e.text) e.text = std::make_shared<std::string>();
    out = e.text.get();
  }
  // The text always has `length` characters, so callers may index it freely;
  // a failed read leaves what the buffer held.
  out->resize(e.length);
  if (files.inputStream && e.length > 0 && positionAt(files.inputStream, e.offset))
    (void)std::fread(out->data(), 1, e.length, files.inputStream);
  return *out;
}

}  // namespace ac
