// MLTEMPLS.DAT: an 8-byte header, then per template a 64-byte entry followed
// by its data block (43 matchups, the input fields, the columns of a
// columnar setup). Only the entries stay in memory; a template's data is read
// when it is loaded and copied from the old file when the store is rewritten.
#include "engine/store/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/file_io.h"
#include "engine/store/store_layout.h"
#include "engine/store/store_lock.h"
#include "util/bytes.h"
#include "util/paths.h"

namespace ac {

namespace {

constexpr char kTempPrefix[] = "MLTEMPLS.";
constexpr char kLockName[] = "MLTEMPLS.LCK";
// Another instance holds the lock only while it rewrites the store.
constexpr int kLockWaitMs = 10000;
constexpr uint16_t kStoreVersion = 1;
constexpr uint16_t kStoreMark = 0xFF00;
constexpr uint32_t kMatchupBytes = kStoredMatchupCount * kRecordSize;
constexpr uint32_t kColumnBytes = 4;
constexpr uint32_t kMaxRecordSize = 0xFFFF;

// A template's data block, decoded.
struct TemplateData {
  std::vector<FieldMatchup> matchups;
  std::vector<InputField> fields;
  std::vector<ColumnDef> columns;
};

// A read that fails (rather than finding the file shorter) sets `ioError`.
bool readAt(FileIo& io, int fd, uint64_t offset, uint8_t* buf, size_t n, bool* ioError = nullptr) {
  bool failed = false;
  const size_t got = preadFully(io, fd, buf, n, static_cast<off_t>(offset), failed);
  if (failed && ioError) *ioError = true;
  return got == n;
}

bool writeAll(FileIo& io, int fd, const uint8_t* buf, size_t n) { return writeFully(io, fd, buf, n) == n; }

// The store is only ever read, so a store the user may not write still offers
// its templates; anything but a regular file is not a store.
int openStoreForReading(FileIo& io, const std::string& path) {
  struct stat sb;
  if (io.stat(path.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) return -1;
  return io.open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
  for (int16_t target : kStoredTargets) {
    FieldMatchup m = decodeFieldMatchup(p);
    p += kRecordSize;
    if (m.targetNumber != target || m.inputFieldNumber < 0 || m.inputFieldNumber > e.inputFieldCount)
      return false;
    out.matchups.push_back(m);
  }
  for (int i = 0; i < e.inputFieldCount; ++i, p += kRecordSize) {
    InputField f = decodeInputField(p);
    if (f.number != i + 1) return false;
    out.fields.push_back(f);
  }
  if (entryHoldsColumns(e)) {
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

// The data block of a new template, from the lists in use: the matchups of
// the targets the layout stores, whatever else the catalogue holds. Refused
// when the lists do not match the catalogue and the entry's counts, as the
// record would not read back.
bool encodeCurrentData(const ConversionSetup& setup, const TemplateEntry& e,
                       std::span<const TargetDef> catalogue, std::vector<uint8_t>& out) {
  if (static_cast<size_t>(setup.matchupList.count()) != catalogue.size() ||
      setup.inputFieldList.count() != e.inputFieldCount ||
      (entryHoldsColumns(e) && setup.columnList.count() != e.fieldCount) || templateRecordSize(e) != e.recordSize)
    return false;
  out.assign(e.recordSize - static_cast<size_t>(kTemplateEntrySize), 0);
  uint8_t* p = out.data();
  for (int16_t target : kStoredTargets) {
    encodeFieldMatchup(*setup.matchupList.itemAt(target), p);
    p += kRecordSize;
  }
  for (const InputField& f : setup.inputFieldList) {
    encodeInputField(f, p);
    p += kRecordSize;
  }
  if (entryHoldsColumns(e)) {
    for (const ColumnDef& c : setup.columnList) {
      putU16(p, static_cast<uint16_t>(c.first));
      putU16(p + 2, static_cast<uint16_t>(c.last));
      p += kColumnBytes;
    }
  }
  return true;
}

void syncDirectory(FileIo& io, const std::string& filePath) {
  size_t slash = filePath.rfind('/');
  std::string dir = slash == std::string::npos ? "." : filePath.substr(0, slash == 0 ? 1 : slash);
  int fd = io.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  io.fsync(fd);
  io.close(fd);
}

// The entries of the store open on `fd` that are whole and consistent, with
// their positions. A store cut short or with an entry whose size does not fit
// its counts ends at the last good record (nothing after it can be located);
// a record whose size is right but whose data does not hold together is
// passed over, and so is a record with the name of one before it: every
// load, replace and delete finds a template by its name, so only the first
// of a name is reachable. False when there is no valid header (an empty
// store). `ioError`: a read failed, so what was found may not be all the
// store holds.
bool scanStore(FileIo& io, int fd, std::vector<TemplateEntry>& out, bool* whole = nullptr,
               bool* ioError = nullptr) {
  out.clear();
  if (whole) *whole = false;
  struct stat sb;
  uint8_t header[kStoreHeaderSize];
  // Without the size nothing can be read whole.
  if (io.fstat(fd, &sb) != 0) {
    if (ioError) *ioError = true;
    return false;
  }
  if (!readAt(io, fd, 0, header, sizeof header, ioError) || getU16(header) != kStoreVersion ||
      getU16(header + 2) != kStoreMark)
    return false;
  const uint64_t fileSize = static_cast<uint64_t>(sb.st_size);
  const uint32_t announced = getU32(header + 4);
  uint64_t offset = kStoreHeaderSize;
  std::vector<uint8_t> block;
  TemplateData data;
  uint32_t renamed = 0;
  auto nameTaken = [&](const TemplateEntry& e) {
    return std::any_of(out.begin(), out.end(),
                       [&](const TemplateEntry& o) { return compareTemplateNames(o.name, e.name) == 0; });
  };
  for (uint32_t i = 0; i < announced; ++i) {
    uint8_t entryBytes[kTemplateEntrySize];
    if (offset > UINT32_MAX || offset + kTemplateEntrySize > fileSize ||
        !readAt(io, fd, offset, entryBytes, sizeof entryBytes, ioError))
      break;
    TemplateEntry e = decodeTemplateEntry(entryBytes);
    e.filePosition = static_cast<uint32_t>(offset);
    // A kind no row has cannot be sized, so nothing after it can be located.
    if (!storedKindRow(e.kind) || templateRecordSize(e) != e.recordSize || offset + e.recordSize > fileSize)
      break;
    block.resize(e.recordSize - static_cast<size_t>(kTemplateEntrySize));
    if (!readAt(io, fd, offset + kTemplateEntrySize, block.data(), block.size(), ioError)) break;
    if (decodeTemplateData(e, block.data(), block.size(), data)) {
      if (nameTaken(e))
        ++renamed;
      else
        out.push_back(e);
    }
    offset += e.recordSize;
  }
  if (whole) *whole = out.size() + renamed == announced;
  return true;
}

// The data block of `e` as the store on `fd` holds it, checked as the reader
// checks it.
bool readTemplateData(FileIo& io, int fd, const TemplateEntry& e, TemplateData& data,
                      std::vector<uint8_t>& block) {
  if (e.recordSize < kTemplateEntrySize) return false;
  block.resize(e.recordSize - static_cast<size_t>(kTemplateEntrySize));
  return readAt(io, fd, uint64_t{e.filePosition} + kTemplateEntrySize, block.data(), block.size()) &&
         decodeTemplateData(e, block.data(), block.size(), data);
}

// The mode a new store gets: the old one's (none when it cannot be read),
// else what the umask allows.
std::optional<mode_t> newStoreMode(FileIo& io, int oldFd) {
  struct stat sb;
  if (oldFd >= 0) return io.fstat(oldFd, &sb) == 0 ? std::optional<mode_t>(sb.st_mode & 07777) : std::nullopt;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The store as it is on disk now, with `change` applied, written as a new
// file that replaces the old one in one rename. The whole read-modify-write
// holds the lock beside the store, so templates that other instances saved
// since this one read the directory are kept, and the template to replace
// or delete is found by its name. A store that is a symbolic link has its
// target rewritten, so every instance sharing it sees the change. The old
// store is left untouched on any failure; memory takes the new directory only
// once the new file is in.
bool writeStore(TemplateSession& ts, const ConversionSetup& setup, const std::string& programPath,
                const TemplateStoreChange& change, std::span<const TargetDef> catalogue) {
  FileIo& io = *ts.io;
  const std::optional<std::string> followed =
      followStoreLinks(io, TemplateFilePath(programPath, kStoreFileName));
  if (!followed) return false;
  const std::string& storePath = *followed;
  const std::string dir = directoryOf(storePath);

  // rename() would replace a store the user may not write.
  if (io.access(storePath.c_str(), W_OK) != 0 && errno != ENOENT) return false;

  StoreLock lock(io, joinPath(dir, kLockName), kLockWaitMs);
  if (!lock.held()) return false;

  int oldFd = -1;
  struct stat sb;
  if (io.stat(storePath.c_str(), &sb) == 0) {
    oldFd = openStoreForReading(io, storePath);
    if (oldFd < 0) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  std::vector<TemplateEntry> entries;
  // A store that could not be read whole is not rewritten: the templates
  // after the failed read would be lost.
  bool readFailed = false;
  if (oldFd >= 0) scanStore(io, oldFd, entries, nullptr, &readFailed);
  if (readFailed) {
    io.close(oldFd);
    return false;
  }

  if (change.removedName) {
    std::erase_if(entries, [&](const TemplateEntry& e) {
      return compareTemplateNames(e.name, change.removedName->c_str()) == 0;
    });
  }
  // Where the new template goes, by name; its data comes from the lists in use.
  size_t added = entries.size() + 1;
  if (change.added) {
    TemplateEntry fresh = *change.added;
    fresh.filePosition = 0;
    // Names stay unique: one saved under the same name meanwhile is replaced.
    std::erase_if(entries,
                  [&](const TemplateEntry& e) { return compareTemplateNames(e.name, fresh.name) == 0; });
    added = 0;
    while (added < entries.size() && compareTemplateNames(entries[added].name, fresh.name) < 0) ++added;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(added), fresh);
  }

  auto done = [&](bool ok) {
    if (oldFd >= 0) io.close(oldFd);
    if (!ok) return false;
    ts.templateDirectory.destroy();
    for (const TemplateEntry& e : entries) ts.templateDirectory.append(e);
    ts.storeHeader = StoreHeader{};
    ts.storeHeader.templateCount = static_cast<uint32_t>(entries.size());
    return true;
  };

  const uint32_t count = static_cast<uint32_t>(entries.size());
  if (count == 0) return done(io.unlink(storePath.c_str()) == 0 || errno == ENOENT);

  std::string tempPath;
  int tempFd = createUniqueFile(io, dir, kTempPrefix, tempPath);
  if (tempFd < 0) return done(false);

  const std::optional<mode_t> mode = newStoreMode(io, oldFd);
  bool ok = mode && io.fchmod(tempFd, *mode) == 0;
  uint8_t header[kStoreHeaderSize];
  encodeHeader(count, header);
  ok = ok && writeAll(io, tempFd, header, sizeof header);
  uint64_t offset = kStoreHeaderSize;
  std::vector<uint8_t> data;
  TemplateData decoded;
  std::vector<uint32_t> positions;
  for (size_t i = 0; ok && i < entries.size(); ++i) {
    const TemplateEntry& e = entries[i];
    if (offset > UINT32_MAX) {
      ok = false;
      break;
    }
    if (i == added) {
      ok = encodeCurrentData(setup, e, catalogue, data);
    } else {
      ok = oldFd >= 0 && readTemplateData(io, oldFd, e, decoded, data);
    }
    if (!ok) break;
    TemplateEntry written = e;
    written.filePosition = static_cast<uint32_t>(offset);
    uint8_t entryBytes[kTemplateEntrySize];
    encodeTemplateEntry(written, entryBytes);
    ok =
        writeAll(io, tempFd, entryBytes, sizeof entryBytes) && writeAll(io, tempFd, data.data(), data.size());
    positions.push_back(written.filePosition);
    offset += kTemplateEntrySize + data.size();
  }
  ok = ok && io.fsync(tempFd) == 0;
  ok = (io.close(tempFd) == 0) && ok;
  ok = ok && io.rename(tempPath.c_str(), storePath.c_str()) == 0;
  if (!ok) {
    io.unlink(tempPath.c_str());
    return done(false);
  }
  syncDirectory(io, storePath);
  for (size_t i = 0; i < entries.size(); ++i) entries[i].filePosition = positions[i];
  return done(true);
}

// A target the template's layout does not store stays unmatched.
void takeTemplateData(TemplateSession& ts, ConversionSetup& setup, const TemplateData& data, int n,
                      TemplatePart part, std::span<const TargetDef> catalogue) {
  if (part == TemplatePart::kAll || part == TemplatePart::kMatchups) {
    buildFreshMatchups(setup.matchupList, catalogue);
    setup.inputFieldList.destroy();
    for (const FieldMatchup& m : data.matchups)
      if (FieldMatchup* slot = setup.matchupList.itemAt(m.targetNumber)) *slot = m;
    for (const InputField& f : data.fields) setup.inputFieldList.append(f);
  }
  if (part == TemplatePart::kAll || part == TemplatePart::kColumns) {
    setup.columnList.destroy();
    for (const ColumnDef& c : data.columns) setup.columnList.append(c);
  }
  if (part == TemplatePart::kAll) {
    ts.selectedTemplate = static_cast<int16_t>(n);
    ts.templateLoaded = 1;
  }
}

}  // namespace

const FileKindRow& entryKindRow(const TemplateEntry& e) {
  const FileKindRow* row = storedKindRow(e.kind);
  return row ? *row : *fileKindRow(FileKind::kColumnar);
}

FileKind fileKindOfEntry(const TemplateEntry& e) { return entryKindRow(e).kind; }

char entryKindOf(FileKind kind) {
  const FileKindRow* row = fileKindRow(kind);
  return (row ? row : fileKindRow(FileKind::kDelimited))->storeByte;
}

bool entryHoldsColumns(const TemplateEntry& e) {
  const FileKindRow* row = storedKindRow(e.kind);
  return row && row->values == LineValues::kCut;
}

uint32_t templateRecordSize(const TemplateEntry& e) {
  uint32_t size = kTemplateEntrySize + kMatchupBytes + uint32_t{kRecordSize} * e.inputFieldCount;
  if (entryHoldsColumns(e)) size += kColumnBytes * e.fieldCount;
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

// Reads the entries that are whole and consistent (see scanStore). The file
// is never written here.
void LoadTemplateDirectory(TemplateSession& ts, const std::string& programPath) {
  ResetTemplateState(ts);
  int fd = openStoreForReading(*ts.io, TemplateFilePath(programPath, kStoreFileName));
  if (fd < 0) return;
  std::vector<TemplateEntry> entries;
  scanStore(*ts.io, fd, entries);
  ts.io->close(fd);
  for (const TemplateEntry& e : entries) ts.templateDirectory.append(e);
  ts.storeHeader.templateCount = static_cast<uint32_t>(ts.templateDirectory.count());
}

// The lists are replaced only when the whole data block was read and holds
// together; otherwise they stay as they were and no template counts as loaded.
// The template is looked up by its name in the directory of the store as it
// is now, read through the same open as its data: another instance may have
// rewritten the store since this one read it.
Result LoadTemplate(TemplateSession& ts, ConversionSetup& setup, const std::string& programPath, int n,
                    TemplatePart part, std::span<const TargetDef> catalogue) {
  TemplateEntry* wanted = n >= 1 ? ts.templateDirectory.itemAt(n) : nullptr;
  if (!wanted) return {Outcome::kTemplateMissing, "no template " + std::to_string(n) + " in the directory"};
  const std::string path = TemplateFilePath(programPath, kStoreFileName);
  const std::string missing = std::string("no template named \"") + wanted->name + "\" in " + path;
  errno = 0;
  int fd = openStoreForReading(*ts.io, path);
  if (fd < 0) {
    if (errno == ENOENT) return {Outcome::kTemplateMissing, missing};
    return {Outcome::kStoreUnreadable, path + ": " + std::strerror(errno ? errno : EINVAL)};
  }
  std::vector<TemplateEntry> entries;
  scanStore(*ts.io, fd, entries);
  const TemplateEntry* found = nullptr;
  for (const TemplateEntry& e : entries)
    if (compareTemplateNames(e.name, wanted->name) == 0) found = &e;
  std::vector<uint8_t> block;
  TemplateData data;
  bool ok = found && readTemplateData(*ts.io, fd, *found, data, block);
  ts.io->close(fd);
  if (!found) return {Outcome::kTemplateMissing, missing};
  if (!ok) return {Outcome::kStoreUnreadable, path + ": the template's data cannot be read"};
  *wanted = *found;
  takeTemplateData(ts, setup, data, n, part, catalogue);
  return {};
}

Result readStoreDirectory(TemplateSession& ts, const std::string& programPath) {
  ResetTemplateState(ts);
  const std::string path = TemplateFilePath(programPath, kStoreFileName);
  struct stat sb;
  if (ts.io->stat(path.c_str(), &sb) != 0 && errno == ENOENT) return {};
  int fd = openStoreForReading(*ts.io, path);
  if (fd < 0) return {Outcome::kStoreUnreadable, path + ": " + std::strerror(errno ? errno : EINVAL)};
  std::vector<TemplateEntry> entries;
  bool ok = scanStore(*ts.io, fd, entries);
  ts.io->close(fd);
  if (!ok) return {Outcome::kStoreUnreadable, path + ": not a template store"};
  for (const TemplateEntry& e : entries) ts.templateDirectory.append(e);
  ts.storeHeader.templateCount = static_cast<uint32_t>(ts.templateDirectory.count());
  return {};
}

Result loadTemplateByName(TemplateSession& ts, ConversionSetup& setup, const std::string& programPath,
                          const char* name, std::span<const TargetDef> catalogue) {
  ResetTemplateState(ts);
  const std::string path = TemplateFilePath(programPath, kStoreFileName);
  struct stat sb;
  const std::string missing = std::string("no template named \"") + name + "\" in " + path;
  if (ts.io->stat(path.c_str(), &sb) != 0 && errno == ENOENT) return {Outcome::kTemplateMissing, missing};
  int fd = openStoreForReading(*ts.io, path);
  if (fd < 0) return {Outcome::kStoreUnreadable, path + ": " + std::strerror(errno ? errno : EINVAL)};
  std::vector<TemplateEntry> entries;
  bool whole = false;
  Result r;
  if (!scanStore(*ts.io, fd, entries, &whole)) {
    r = {Outcome::kStoreUnreadable, path + ": not a template store"};
  } else {
    for (const TemplateEntry& e : entries) ts.templateDirectory.append(e);
    ts.storeHeader.templateCount = static_cast<uint32_t>(ts.templateDirectory.count());
    int n = 0, at = 0;
    for (const TemplateEntry& e : entries) {
      ++at;
      if (compareTemplateNames(e.name, name) == 0) {
        n = at;
        break;
      }
    }
    std::vector<uint8_t> block;
    TemplateData data;
    if (n == 0) {
      // A damaged store may hold the template among the records it could not read.
      r = whole ? Result{Outcome::kTemplateMissing, missing}
                : Result{Outcome::kStoreUnreadable, path + ": damaged, and no whole template of that name"};
    } else if (!readTemplateData(*ts.io, fd, entries[static_cast<size_t>(n - 1)], data, block)) {
      r = {Outcome::kStoreUnreadable, path + ": the template's data cannot be read"};
    } else {
      takeTemplateData(ts, setup, data, n, TemplatePart::kAll, catalogue);
    }
  }
  ts.io->close(fd);
  return r;
}

bool AddTemplate(TemplateSession& ts, const ConversionSetup& setup, const std::string& programPath,
                 const TemplateEntry& entry, int replaceNumber, std::span<const TargetDef> catalogue) {
  TemplateEntry added = entry;
  added.filePosition = 0;
  // A setup too large for the 16-bit record size would make the store
  // unreadable from this template on; it is refused instead.
  uint32_t size = templateRecordSize(added);
  if (size > kMaxRecordSize) return false;
  added.recordSize = static_cast<uint16_t>(size);
  TemplateStoreChange change;
  change.added = &added;
  // The replaced template shares the new one's name; the rewrite finds it by
  // that name in the store as it is then.
  const TemplateEntry* replaced = replaceNumber >= 1 ? ts.templateDirectory.itemAt(replaceNumber) : nullptr;
  if (replaced) change.removedName = replaced->name;
  return RewriteTemplateStore(ts, setup, programPath, change, catalogue);
}

bool DeleteTemplate(TemplateSession& ts, const ConversionSetup& setup, const std::string& programPath,
                    int n) {
  const TemplateEntry* e = ts.templateDirectory.itemAt(n);
  if (n < 1 || !e) return false;
  TemplateStoreChange change;
  change.removedName = e->name;
  if (!RewriteTemplateStore(ts, setup, programPath, change)) return false;
  if (ts.templateDirectory.empty()) ResetTemplateState(ts);
  return true;
}

bool RewriteTemplateStore(TemplateSession& ts, const ConversionSetup& setup, const std::string& programPath,
                          const TemplateStoreChange& change, std::span<const TargetDef> catalogue) {
  return writeStore(ts, setup, programPath, change, catalogue);
}

}  // namespace ac
