/*
 * Lists the names in a compound file's top-level directory, reading only the header, allocation
 * table and directory sectors. The header must be read first, since it gives the sector size and
 * first directory sector that later reads depend on. The directory chain is then followed through
 * the allocation table into one flat array, and the root's child tree is walked over that array by
 * index. A malformed file and a failed read both end in no result; a sticky flag tells them apart.
 */
#include "engine/lines/readers/compound_file.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <algorithm>

namespace ac {

namespace {

constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
// A hostile directory could loop: a workbook's has a few entries.
constexpr int kMaxDirectorySectors = 4096;
constexpr int kMaxDifatSectors = 4096;

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened before its shift: a top byte of 0x80 or more shifted by 24 as an int would
// overflow.
uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

class Compound {
 public:
  Compound(FileIo& io, int fd) : io_(io), fd_(fd) {}
  bool readFailed = false;

  bool readHeader() {
    if (!readAt(0, header_, sizeof header_)) return false;
    static const unsigned char kSig[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (std::memcmp(header_, kSig, sizeof kSig) != 0) return false;
    const uint16_t shift = le16(header_ + 0x1E);
    if (shift != 9 && shift != 12) return false;
    sectorSize_ = uint32_t{1} << shift;
    firstDirectory_ = le32(header_ + 0x30);
    firstDifat_ = le32(header_ + 0x44);
    difatCount_ = le32(header_ + 0x48);
    return true;
  }

  uint32_t firstDirectory() const { return firstDirectory_; }
  uint32_t sectorSize() const { return sectorSize_; }

  bool readSector(uint32_t sector, unsigned char* out) {
    // The header takes the place of one whole sector, so sector 0 starts at byte 512, or at 4096
    // with the larger size. The 64-bit product keeps high sector numbers from wrapping.
    return sector <= kMaxRegularSector && readAt((uint64_t{sector} + 1) * sectorSize_, out, sectorSize_);
  }

  // The sector after `sector` in its chain, from the allocation table.
  std::optional<uint32_t> next(uint32_t sector) {
    const uint32_t perSector = sectorSize_ / 4;
    // With 512-byte sectors a table sector has 128 entries: sector 300 is entry 44 of table sector
    // 2.
    const std::optional<uint32_t> fat = fatSector(sector / perSector);
    if (!fat) return std::nullopt;
    unsigned char entry[4];
    if (!readAt((uint64_t{*fat} + 1) * sectorSize_ + (sector % perSector) * 4, entry, 4)) return std::nullopt;
    return le32(entry);
  }

 private:
  // Where the n-th sector of the allocation table lies: the header lists
  // the first 109, a chain of further sectors the rest.
  std::optional<uint32_t> fatSector(uint32_t n) {
    if (n < 109) return le32(header_ + 0x4C + n * 4);
    n -= 109;
    // The last slot of each further sector links to the next one, leaving 127 of 128 for entries.
    // For n = 300, 191 remain after the header's 109: one hop, then entry 64.
    const uint32_t perDifat = sectorSize_ / 4 - 1;
    uint32_t difat = firstDifat_;
    for (uint32_t hop = 0; hop < n / perDifat; ++hop) {
      if (hop >= difatCount_ || hop >= kMaxDifatSectors) return std::nullopt;
      unsigned char last[4];
      if (difat > kMaxRegularSector || !readAt((uint64_t{difat} + 1) * sectorSize_ + perDifat * 4, last, 4))
        return std::nullopt;
      difat = le32(last);
    }
    unsigned char entry[4];
    if (difat > kMaxRegularSector || !readAt((uint64_t{difat} + 1) * sectorSize_ + (n % perDifat) * 4, entry, 4))
      return std::nullopt;
    return le32(entry);
  }

  bool readAt(uint64_t at, unsigned char* out, size_t n) {
    bool failed = false;
    const size_t got = preadFully(io_, fd_, out, n, static_cast<off_t>(at), failed);
    // Set but never cleared, so a later good read can't hide a failure. A file that merely ends
    // early returns false without setting it.
    if (failed) readFailed = true;
    return got == n && !failed;
  }

  FileIo& io_;
  int fd_;
  unsigned char header_[512]{};
  uint32_t sectorSize_ = 512;
  uint32_t firstDirectory_ = 0, firstDifat_ = 0, difatCount_ = 0;
};

struct DirEntry {
  std::string name;
  uint32_t left = 0, right = 0, child = 0;
};

}  // namespace

namespace {

std::optional<std::vector<std::string>> rootEntries(Compound& cf) {
  if (!cf.readHeader()) return std::nullopt;
  std::vector<DirEntry> dir;
  std::vector<unsigned char> sector(cf.sectorSize());
  uint32_t s = cf.firstDirectory();
  for (int n = 0; s != kEndOfChain; ++n) {
    if (n >= kMaxDirectorySectors || !cf.readSector(s, sector.data())) return std::nullopt;
    for (uint32_t off = 0; off + 128 <= cf.sectorSize(); off += 128) {
      const unsigned char* e = sector.data() + off;
      DirEntry d;
      // The stored length is in bytes and capped at the 64-byte name field, so a bad length can't
      // read into the fields after it.
      const uint16_t bytes = std::min<uint16_t>(le16(e + 0x40), 64);
      for (uint16_t i = 0; i + 1 < bytes; i += 2) {
        const uint16_t c = le16(e + i);
        if (c == 0) break;
        d.name += c < 0x80 ? static_cast<char>(c) : '?';
      }
      d.left = le32(e + 0x44);
      d.right = le32(e + 0x48);
      d.child = le32(e + 0x4C);
      // Unused entries are kept too, because sibling and child links are positions in this array.
      dir.push_back(std::move(d));
    }
    const std::optional<uint32_t> following = cf.next(s);
    if (!following) return std::nullopt;
    s = *following;
  }
  if (dir.empty()) return std::nullopt;
  // The root's children form a tree through their left and right siblings.
  std::vector<std::string> names;
  std::vector<bool> seen(dir.size());
  std::vector<uint32_t> pending{dir[0].child};
  while (!pending.empty()) {
    const uint32_t i = pending.back();
    pending.pop_back();
    // A link past the array, such as the 0xFFFFFFFF that marks no sibling, ends a branch; `seen`
    // stops links that loop.
    if (i >= dir.size() || seen[i]) continue;
    seen[i] = true;
    names.push_back(dir[i].name);
    // Only siblings are followed, never an entry's own child, so what lies inside nested storages
    // stays out.
    pending.push_back(dir[i].left);
    pending.push_back(dir[i].right);
  }
  return names;
}

}  // namespace

std::optional<std::vector<std::string>> compoundFileEntries(FileIo& io, int fd, bool* readFailed) {
  Compound cf(io, fd);
  std::optional<std::vector<std::string>> entries = rootEntries(cf);
  if (readFailed) *readFailed = cf.readFailed;
  return entries;
}

}  // namespace ac
