// MLTEMPLS.DAT: an 8-byte header, then per template a 64-byte entry followed
// by its data block (43 matchups, the input fields, the columns of a
// columnar setup). Only the entries stay in memory; a template's data is read
// when it is loaded and copied from the old file when the store is rewritten.
#include "engine/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "util/bytes.h"
#include "util/paths.h"

namespace ac {

namespace {

constexpr char kStoreName[] = "MLTEMPLS.DAT";
constexpr char kTempName[] = "MLTEMPLS.@@@";
constexpr uint16_t kStoreVersion = 1;
constexpr uint16_t kStoreMark = 0xFF00;
constexpr uint32_t kMatchupBytes = kTargetCount * kRecordSize;
constexpr uint32_t kColumnBytes = 4;
constexpr uint32_t kMaxRecordSize = 0xFFFF;

// A template's data block, decoded.
struct TemplateData {
  std::vector<FieldMatchup> matchups;
  std::vector<InputField> fields;
  std::vector<ColumnDef> columns;
};

bool readAt(int fd, uint64_t offset, uint8_t* buf, size_t n) {
  while (n > 0) {
    ssize_t got = ::pread(fd, buf, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buf += got;
    offset += static_cast<uint64_t>(got);
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool writeAll(int fd, const uint8_t* buf, size_t n) {
  while (n > 0) {
    ssize_t put = ::write(fd, buf, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    buf += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// The store is only ever read, so a store the user may not write still offers
// its templates; anything but a regular file is not a store.
int openStoreForReading(const std::string& path) {
  struct stat sb;
  if (::stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return -1;
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// The data block of `e` from `p` (recordSize - 64 bytes). A block whose
// records do not fit together (targets out of order, matches naming input
// fields that are not there, columns that end before they begin) is refused,
// so nothing downstream indexes past a list.
bool decodeTemplateData(const TemplateEntry& e, const uint8_t* p, size_t n, TemplateData& out) {
  if (templateRecordSize(e) != e.recordSize || n != e.recordSize - static_cast<size_t>(kTemplateEntrySize))
    return false;
  out.matchups.clear();
  out.fields.clear();
  out.columns.clear();
  for (int i = 0; i < kTargetCount; ++i, p += kRecordSize) {
    FieldMatchup m = decodeFieldMatchup(p);
    if (m.targetNumber != i + 1 || m.inputFieldNumber < 0 || m.inputFieldNumber > e.inputFieldCount)
      return false;
    out.matchups.push_back(m);
  }
  for (int i = 0; i < e.inputFieldCount; ++i, p += kRecordSize) {
    InputField f = decodeInputField(p);
    if (f.number != i + 1) return false;
    out.fields.push_back(f);
  }
  if (e.kind == 'C') {
    for (int i = 0; i < e.fieldCount; ++i, p += kColumnBytes) {
      ColumnDef c{static_cast<int16_t>(getU16(p)), static_cast<int16_t>(getU16(p + 2))};
      if (c.first < 1 || c.last < c.first) return false;
      out.columns.push_back(c);
    }
  }
  return true;
}

void encodeHeader(uint32_t count, uint8_t out[kStoreHeaderSize]) {
  putU16(out, kStoreVersion);
  putU16(out + 2, kStoreMark);
  putU32(out + 4, count);
}

// The data block of a new template, from the lists in use. Refused when the
// lists do not match the entry's counts, as the record would not read back.
bool encodeCurrentData(const ConversionSetup& setup, const TemplateEntry& e, std::vector<uint8_t>& out) {
  if (setup.matchupList.count() != kTargetCount || setup.inputFieldList.count() != e.inputFieldCount ||
      (e.kind == 'C' && setup.columnList.count() != e.fieldCount) || templateRecordSize(e) != e.recordSize)
    return false;
  out.assign(e.recordSize - static_cast<size_t>(kTemplateEntrySize), 0);
  uint8_t* p = out.data();
  for (const FieldMatchup& m : setup.matchupList) {
    encodeFieldMatchup(m, p);
    p += kRecordSize;
  }
  for (const InputField& f : setup.inputFieldList) {
    encodeInputField(f, p);
    p += kRecordSize;
  }
  if (e.kind == 'C') {
    for (const ColumnDef& c : setup.columnList) {
      putU16(p, static_cast<uint16_t>(c.first));
      putU16(p + 2, static_cast<uint16_t>(c.last));
      p += kColumnBytes;
    }
  }
  return true;
}

// A stale temporary file left by an earlier run is removed when it is a plain
// file; anything else in its place (a link above all) stops the rewrite, and
// the new file is made exclusively so no link is ever followed.
int createTemp(const std::string& path) {
  struct stat sb;
  if (::lstat(path.c_str(), &sb) == 0) {
    if (!S_ISREG(sb.st_mode) || ::unlink(path.c_str()) != 0) return -1;
  } else if (errno != ENOENT) {
    return -1;
  }
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

void syncDirectory(const std::string& filePath) {
  size_t slash = filePath.rfind('/');
  std::string dir = slash == std::string::npos ? "." : filePath.substr(0, slash == 0 ? 1 : slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes the directory with every template's data as a new store and puts it
// in place of the old one in one rename. The old store is left untouched on
// any failure; the new positions reach memory only once the new file is in.
bool writeStore(TemplateSession& ts, const ConversionSetup& setup, const std::string& programPath) {
  const std::string storePath = TemplateFilePath(programPath, kStoreName);
  const std::string tempPath = TemplateFilePath(programPath, kTempName);

  // rename() would replace a store the user may not write.
  if (::access(storePath.c_str(), W_OK) != 0 && errno != ENOENT) return false;

  const uint32_t count = static_cast<uint32_t>(ts.templateDirectory.count());
  if (count == 0) return ::unlink(storePath.c_str()) == 0 || errno == ENOENT;

  bool copiesOld = false;
  for (const TemplateEntry& e : ts.templateDirectory) copiesOld = copiesOld || e.filePosition != 0;
  int oldFd = -1;
  if (copiesOld) {
    oldFd = openStoreForReading(storePath);
    if (oldFd < 0) return false;
  }
  int tempFd = createTemp(tempPath);
  if (tempFd < 0) {
    if (oldFd >= 0) ::close(oldFd);
    return false;
  }

  std::vector<uint32_t> positions;
  bool ok = true;
  uint8_t header[kStoreHeaderSize];
  encodeHeader(count, header);
  ok = writeAll(tempFd, header, sizeof header);
  uint64_t offset = kStoreHeaderSize;
  std::vector<uint8_t> data;
  for (const TemplateEntry& e : ts.templateDirectory) {
    if (!ok) break;
    if (offset > UINT32_MAX) {
      ok = false;
      break;
    }
    if (e.filePosition == 0) {
      ok = encodeCurrentData(setup, e, data);
    } else {
      data.resize(e.recordSize - static_cast<size_t>(kTemplateEntrySize));
      ok = e.recordSize >= kTemplateEntrySize &&
           readAt(oldFd, uint64_t{e.filePosition} + kTemplateEntrySize, data.data(), data.size());
    }
    if (!ok) break;
    TemplateEntry written = e;
    written.filePosition = static_cast<uint32_t>(offset);
    uint8_t entryBytes[kTemplateEntrySize];
    encodeTemplateEntry(written, entryBytes);
    ok = writeAll(tempFd, entryBytes, sizeof entryBytes) && writeAll(tempFd, data.data(), data.size());
    positions.push_back(written.filePosition);
    offset += kTemplateEntrySize + data.size();
  }
  if (oldFd >= 0) ::close(oldFd);
  ok = ok && ::fsync(tempFd) == 0;
  ok = (::close(tempFd) == 0) && ok;
  ok = ok && ::rename(tempPath.c_str(), storePath.c_str()) == 0;
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  syncDirectory(storePath);

  size_t i = 0;
  for (TemplateEntry& e : ts.templateDirectory) e.filePosition = positions[i++];
  ts.storeHeader = StoreHeader{};
  ts.storeHeader.templateCount = count;
  return true;
}

// The directory and header as they were, for putting back after a failed
// rewrite, so memory keeps describing the store that is still on disk.
struct DirectorySnapshot {
  explicit DirectorySnapshot(const TemplateSession& ts) : header(ts.storeHeader) {
    entries.appendAll(ts.templateDirectory);
  }
  void restore(TemplateSession& ts) {
    ts.templateDirectory = std::move(entries);
    ts.storeHeader = header;
  }
  StoreHeader header;
  ItemList<TemplateEntry> entries;
};

}  // namespace

uint32_t templateRecordSize(const TemplateEntry& e) {
  uint32_t size = kTemplateEntrySize + kMatchupBytes + uint32_t{kRecordSize} * e.inputFieldCount;
  if (e.kind == 'C') size += kColumnBytes * e.fieldCount;
  return size;
}

int compareTemplateNames(const char* a, const char* b) {
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : int{c}; };
  for (;; ++a, ++b) {
    int x = fold(static_cast<unsigned char>(*a));
    int y = fold(static_cast<unsigned char>(*b));
    if (x != y || x == 0) return x - y;
  }
}

void encodeTemplateEntry(const TemplateEntry& e, unsigned char out[kTemplateEntrySize]) {
  std::memset(out, 0, kTemplateEntrySize);
  putU32(out, 0xFFFFFFFFu);
  putU32(out + 4, e.filePosition);
  putU32(out + 8, static_cast<uint32_t>(e.headerRecord));
  putU16(out + 12, e.recordSize);
  putU16(out + 14, e.fieldCount);
  putU16(out + 16, e.inputFieldCount);
  putName(out + 18, kTemplateNameMax + 1, e.name);
  out[59] = static_cast<unsigned char>(e.kind);
  out[60] = e.commentChar;
  out[61] = e.separatorChar;
  out[62] = e.surroundChar;
}

TemplateEntry decodeTemplateEntry(const unsigned char in[kTemplateEntrySize]) {
  TemplateEntry e;
  e.filePosition = getU32(in + 4);
  e.headerRecord = static_cast<int32_t>(getU32(in + 8));
  e.recordSize = getU16(in + 12);
  e.fieldCount = getU16(in + 14);
  e.inputFieldCount = getU16(in + 16);
  std::memcpy(e.name, in + 18, kTemplateNameMax);
  e.name[kTemplateNameMax] = '\0';
  e.kind = static_cast<char>(in[59]);
  e.commentChar = in[60];
  e.separatorChar = in[61];
  e.surroundChar = in[62];
  return e;
}

std::string TemplateFilePath(const std::string& programPath, const char* fileName) {
  return joinPath(resolveExisting(programPath), fileName);
}

void ResetTemplateState(TemplateSession& ts) {
  ts.setupChanged = 0;
  ts.templateLoaded = 0;
  ts.templateDirectory.destroy();
  ts.storeHeader = StoreHeader{};
}

namespace {

// Reads the entries that are whole and consistent. A store cut short or with
// an entry whose size does not fit its counts ends at the last good record
// (nothing after it can be located); a record whose size is right but whose
// data does not hold together is passed over. The file is never written here.
// False when the header is not a store's; `whole` tells whether every
// announced record was read and taken.
bool readDirectory(int fd, TemplateSession& ts, bool& whole) {
  whole = false;
  struct stat sb;
  uint8_t header[kStoreHeaderSize];
  if (::fstat(fd, &sb) != 0 || !readAt(fd, 0, header, sizeof header) || getU16(header) != kStoreVersion ||
      getU16(header + 2) != kStoreMark)
    return false;
  const uint64_t fileSize = static_cast<uint64_t>(sb.st_size);
  const uint32_t announced = getU32(header + 4);
  uint64_t offset = kStoreHeaderSize;
  std::vector<uint8_t> block;
  TemplateData data;
  uint32_t taken = 0;
  for (uint32_t i = 0; i < announced; ++i) {
    uint8_t entryBytes[kTemplateEntrySize];
    if (offset > UINT32_MAX || offset + kTemplateEntrySize > fileSize ||
        !readAt(fd, offset, entryBytes, sizeof entryBytes))
      break;
    TemplateEntry e = decodeTemplateEntry(entryBytes);
    e.filePosition = static_cast<uint32_t>(offset);
    if ((e.kind != 'D' && e.kind != 'C') || templateRecordSize(e) != e.recordSize ||
        offset + e.recordSize > fileSize)
      break;
    block.resize(e.recordSize - static_cast<size_t>(kTemplateEntrySize));
    if (!readAt(fd, offset + kTemplateEntrySize, block.data(), block.size())) break;
    if (decodeTemplateData(e, block.data(), block.size(), data)) {
      ts.templateDirectory.append(e);
      ++taken;
    }
    offset += e.recordSize;
  }
  ts.storeHeader.templateCount = static_cast<uint32_t>(ts.templateDirectory.count());
  whole = taken == announced;
  return true;
}

// The data block of directory entry `e`, read and checked.
bool readTemplateData(int fd, const TemplateEntry& e, TemplateData& data) {
  if (e.filePosition == 0 || e.recordSize < kTemplateEntrySize) return false;
  std::vector<uint8_t> block(e.recordSize - static_cast<size_t>(kTemplateEntrySize));
  return readAt(fd, uint64_t{e.filePosition} + kTemplateEntrySize, block.data(), block.size()) &&
         decodeTemplateData(e, block.data(), block.size(), data);
}

void takeTemplateData(TemplateSession& ts, ConversionSetup& setup, const TemplateData& data, int n,
                      int part) {
  if (part == 0 || part == 2) {
    setup.matchupList.destroy();
    setup.inputFieldList.destroy();
    for (const FieldMatchup& m : data.matchups) setup.matchupList.append(m);
    for (const InputField& f : data.fields) setup.inputFieldList.append(f);
  }
  if (part == 0 || part == 1) {
    setup.columnList.destroy();
    for (const ColumnDef& c : data.columns) setup.columnList.append(c);
  }
  if (part == 0) {
    ts.selectedTemplate = static_cast<int16_t>(n);
    ts.templateLoaded = 1;
  }
}

}  // namespace

void LoadTemplateDirectory(TemplateSession& ts, const std::string& programPath) {
  ResetTemplateState(ts);
  int fd = openStoreForReading(TemplateFilePath(programPath, kStoreName));
  if (fd < 0) return;
  bool whole = false;
  readDirectory(fd, ts, whole);
  ::close(fd);
}

// The lists are replaced only when the whole data block was read and holds
// together; otherwise they stay as they were and no template counts as loaded.
void LoadTemplate(TemplateSession& ts, ConversionSetup& setup, const std::string& programPath, int n,
                  int part) {
  if (n < 1 || part < 0 || part > 2) return;
  const TemplateEntry* e = ts.templateDirectory.itemAt(n);
  if (!e || e->filePosition == 0 || e->recordSize < kTemplateEntrySize) return;
  int fd = openStoreForReading(TemplateFilePath(programPath, kStoreName));
  if (fd < 0) return;
  TemplateData data;
  bool ok = readTemplateData(fd, *e, data);
  ::close(fd);
  if (ok) takeTemplateData(ts, setup, data, n, part);
}

Result readStoreDirectory(TemplateSession& ts, const std::string& programPath) {
  ResetTemplateState(ts);
  const std::string path = TemplateFilePath(programPath, kStoreName);
  struct stat sb;
  if (::stat(path.c_str(), &sb) != 0 && errno == ENOENT) return {};
  int fd = openStoreForReading(path);
  if (fd < 0) return {Outcome::kStoreUnreadable, path + ": " + std::strerror(errno ? errno : EINVAL)};
  bool whole = false;
  bool ok = readDirectory(fd, ts, whole);
  ::close(fd);
  if (!ok) return {Outcome::kStoreUnreadable, path + ": not a template store"};
  return {};
}

Result loadTemplateByName(TemplateSession& ts, ConversionSetup& setup, const std::string& programPath,
                          const char* name) {
  ResetTemplateState(ts);
  const std::string path = TemplateFilePath(programPath, kStoreName);
  struct stat sb;
  const std::string missing = std::string("no template named \"") + name + "\" in " + path;
  if (::stat(path.c_str(), &sb) != 0 && errno == ENOENT) return {Outcome::kTemplateMissing, missing};
  int fd = openStoreForReading(path);
  if (fd < 0) return {Outcome::kStoreUnreadable, path + ": " + std::strerror(errno ? errno : EINVAL)};
  bool whole = false;
  Result r;
  TemplateData data;
  if (!readDirectory(fd, ts, whole)) {
    r = {Outcome::kStoreUnreadable, path + ": not a template store"};
  } else {
    int n = 0, at = 0;
    for (const TemplateEntry& e : ts.templateDirectory) {
      ++at;
      if (compareTemplateNames(e.name, name) == 0) {
        n = at;
        break;
      }
    }
    if (n == 0) {
      // A damaged store may hold the template among the records it could not read.
      r = whole ? Result{Outcome::kTemplateMissing, missing}
                : Result{Outcome::kStoreUnreadable, path + ": damaged, and no whole template of that name"};
    } else if (!readTemplateData(fd, *ts.templateDirectory.itemAt(n), data)) {
      r = {Outcome::kStoreUnreadable, path + ": the template's data cannot be read"};
    } else {
      takeTemplateData(ts, setup, data, n, 0);
    }
  }
  ::close(fd);
  return r;
}

bool AddTemplate(TemplateSession& ts, const ConversionSetup& setup, const std::string& programPath,
                 const TemplateEntry& entry, int replaceNumber) {
  TemplateEntry added = entry;
  added.filePosition = 0;
  // A setup too large for the 16-bit record size would make the store
  // unreadable from this template on; it is refused instead.
  uint32_t size = templateRecordSize(added);
  if (size > kMaxRecordSize) return false;
  added.recordSize = static_cast<uint16_t>(size);

  DirectorySnapshot before(ts);
  ItemList<TemplateEntry>& dir = ts.templateDirectory;
  if (replaceNumber >= 1 && dir.seek(replaceNumber)) {
    dir.removeCurrent();
  } else {
    ++ts.storeHeader.templateCount;
  }
  TemplateEntry* at = dir.moveFirst();
  while (at && compareTemplateNames(at->name, added.name) < 0) at = dir.moveNext();
  if (at) dir.insertBefore(added);
  else dir.append(added);

  if (RewriteTemplateStore(ts, setup, programPath)) return true;
  before.restore(ts);
  return false;
}

bool DeleteTemplate(TemplateSession& ts, const ConversionSetup& setup, const std::string& programPath,
                    int n) {
  if (n < 1 || n > ts.templateDirectory.count()) return true;
  DirectorySnapshot before(ts);
  --ts.storeHeader.templateCount;
  ts.templateDirectory.seek(n);
  ts.templateDirectory.removeCurrent();
  if (!RewriteTemplateStore(ts, setup, programPath)) {
    before.restore(ts);
    return false;
  }
  if (ts.templateDirectory.empty()) ResetTemplateState(ts);
  return true;
}

bool RewriteTemplateStore(TemplateSession& ts, const ConversionSetup& setup, const std::string& programPath) {
  return writeStore(ts, setup, programPath);
}

}  // namespace ac
