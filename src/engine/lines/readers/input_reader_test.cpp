// The reader step before the scan: the reader is chosen by the file's first
// bytes, and a text file's lines are the scan's, entry for entry.
#include "engine/lines/readers/input_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/reference/scan_reference.h"
#include "test_workbooks.h"
#include "testing/files.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

using testing::EngineInput;

// One row of the head table. The bytes sit in a std::string because some signatures hold NUL
// bytes: those rows pass an explicit length, as a bare literal would end at its first NUL.
struct Head {
  const char* name;
  std::string bytes;
  InputFormat format;
};

// The first bytes alone tell text from a container; what a container is
// takes a look inside (below).
const Head kHeads[] = {
    {"empty", "", InputFormat::kText},
    {"comma-separated", "Name,City\r\nAnn,Reno\r\n", InputFormat::kText},
    {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFName\n", InputFormat::kText},
    {"zip archive", std::string("PK\x03\x04\x14\x00\x06\x00", 8), InputFormat::kOtherContainer},
    {"empty zip archive", std::string("PK\x05\x06\0\0\0\0", 8), InputFormat::kOtherContainer},
    {"OLE2 compound file", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", InputFormat::kOtherContainer},
    {"zip-like text", "PK one\nPK two\n", InputFormat::kText},
    {"binary", std::string("\x00\x01\x02", 3), InputFormat::kText},
};

TEST(InputFormat, FirstBytesTellTextFromContainers) {
  for (const Head& h : kHeads) {
    // Names the row in a failure message, since all rows share the same check.
    SCOPED_TRACE(h.name);
    EXPECT_EQ(detectInputFormat(h.bytes), h.format);
  }
}

// One text to read, with the line limit to read it under. Rows that leave the limit out get the
// engine's maximum; the row that sets 2 holds three lines and so runs into its limit.
struct TextFile {
  const char* name;
  std::string content;
  int32_t lineLimit = kMaxLineCount;
};

// A text file read through the reader step gives what the scan gives,
// results and index alike, whatever its first bytes look like.
TEST(InputReader, TextIsScannedAsItIs) {
  const TextFile files[] = {
      {"lines", "Name,City\r\nAnn,Reno\r\n\r\nBob,Elko"},
      {"byte-order mark", "\xEF\xBB\xBFNAME\nJos\xC3\xA9\n"},
      {"CR line ends", "A\rB\r"},
      {"zip signature", std::string("PK\x03\x04 one\nPK two\n", 16)},
      {"more lines than the limit", "A\nB\nC\n", 2},
      {"empty", ""},
  };
  for (const TextFile& f : files) {
    SCOPED_TRACE(f.name);
    // The expected values come from the reference scan under the same text and limit, so the table
    // needs no offsets written by hand and a new row is just a new text.
    const reference::ScanResult want = reference::scanLines(f.content, f.lineLimit);
    EngineInput fx(f.content, EngineInput::kIndexOpen);
    // The read below needs an opened input, so a failed open ends the test here.
    ASSERT_EQ(fx.openStatus, 0);
    LineIndex& ix = fx.st.files.lineIndex;
    QuietProgress quiet;
    NeverCancelled goOn;
    const Result got = readInputLines(ix, quiet, goOn, f.lineLimit);
    EXPECT_EQ(got.outcome, want.result.outcome);
    EXPECT_EQ(got.reason, want.result.reason);
    EXPECT_EQ(ix.charset, want.charset);
    EXPECT_EQ(ix.lineEnd, want.lineEnd);
    // An assertion, not an expectation: the loop below indexes want.lines by line number, which
    // stays in range only when both counts agree.
    ASSERT_EQ(ix.lineCount, static_cast<int32_t>(want.lines.size()));
    for (int32_t n = 1; n <= ix.lineCount; ++n) {
      const LineEntry* e = LineIndexGet(ix, n);
      ASSERT_NE(e, nullptr) << "line " << n;
      const LineEntry& w = want.lines[static_cast<size_t>(n - 1)];
      EXPECT_EQ(e->offset, w.offset) << "line " << n;
      EXPECT_EQ(e->length, w.length) << "line " << n;
      EXPECT_EQ(e->skip, w.skip) << "line " << n;
    }
  }
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

// One archive to build: each entry pairs a part's path with its content.
struct Container {
  const char* name;
  std::vector<std::pair<std::string, std::string>> entries;
  InputFormat format;
};

// A zip archive is a workbook by the parts it holds, whatever its name.
TEST(InputFormat, ZipArchivesByTheirParts) {
  const std::string ods = "application/vnd.oasis.opendocument.spreadsheet";
  // The refused kinds each come close to an accepted one: the same content types part without
  // xl/workbook.xml, another OpenDocument type in mimetype, and the workbook part one folder too
  // deep.
  const Container kinds[] = {
      {"Office Open XML workbook", {{"[Content_Types].xml", "<Types/>"}, {"xl/workbook.xml", "<workbook/>"}},
       InputFormat::kXlsx},
      {"OpenDocument spreadsheet", {{"mimetype", ods}, {"content.xml", "<x/>"}}, InputFormat::kOds},
      {"OpenDocument text", {{"mimetype", "application/vnd.oasis.opendocument.text"}}, InputFormat::kOtherContainer},
      {"Word document", {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", "<w/>"}},
       InputFormat::kOtherContainer},
      {"plain archive", {{"readme.txt", "hello"}}, InputFormat::kOtherContainer},
      {"workbook part in another folder", {{"old/xl/workbook.xml", "<workbook/>"}}, InputFormat::kOtherContainer},
  };
  for (const Container& c : kinds) {
    SCOPED_TRACE(c.name);
    testing::WorkbookFile file;
    testing::writeZip(file.path(), c.entries);
    EXPECT_EQ(file.probe(), c.format);
  }
}

// The run's stream of the input stays where it was after the probe looks inside.
TEST(InputFormat, ProbeLeavesTheStreamAlone) {
  testing::WorkbookFile file;
  testing::writeZip(file.path(), {{"xl/workbook.xml", "<workbook/>"}});
  FILE* in = file.input();
  // Reading one byte first puts the stream at position 1. From position 0, a probe that rewinds to
  // the start could not be told from one that restores the position.
  ASSERT_EQ(std::fgetc(in), 'P');
  EXPECT_EQ(file.probe(), InputFormat::kXlsx);
  EXPECT_EQ(std::ftell(in), 1);
  // The next byte is the second of the zip signature, so reading goes on where it stopped, not
  // just the reported position.
  EXPECT_EQ(std::fgetc(in), 'K');
}

}  // namespace
}  // namespace ac

namespace ac {
namespace {

// Stands for a missing link in a directory entry and for an unused sector in the allocation table.
constexpr uint32_t kNone = 0xFFFFFFFF;

// One directory entry. The links are indexes into the vector given to compoundFile: left and right
// join the entries of one storage into a tree, and child leads from a storage or the root to the
// tree of what it holds.
struct OleEntry {
  const char* name;
  int type;  // 1 storage, 2 stream, 5 root
  uint32_t left = kNone, right = kNone, child = kNone;
};

// Writes the low byte first, over bytes that must already exist, because the string is not grown.
// 0x3E becomes 3E 00.
void put16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
// Low half first, so the four bytes are little-endian too: 0xFFFFFFFE becomes FE FF FF FF.
void put32(std::string& s, size_t at, uint32_t v) {
  put16(s, at, v & 0xFFFF);
  put16(s, at + 2, v >> 16);
}

// An OLE2 compound file of 512-byte sectors: the header, one allocation
// sector, one directory sector of up to four entries (the root first).
std::string compoundFile(const std::vector<OleEntry>& entries) {
  // The header takes bytes 0 to 511, so sector 0 starts at 512 and sector 1 at 1024. Fields not
  // set below stay zero.
  std::string f(512 * 3, '\0');
  const char sig[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
  f.replace(0, 8, sig, 8);
  put16(f, 0x18, 0x3E);
  put16(f, 0x1A, 3);
  put16(f, 0x1C, 0xFFFE);
  // The sector size as a power of two: 1 << 9 is 512, which the offsets below rely on.
  put16(f, 0x1E, 9);
  put16(f, 0x20, 6);
  put32(f, 0x2C, 1);
  // The directory starts at sector 1, which is `dir` below.
  put32(f, 0x30, 1);
  put32(f, 0x38, 4096);
  put32(f, 0x3C, 0xFFFFFFFE);
  put32(f, 0x44, 0xFFFFFFFE);
  // The header's list of allocation sectors names sector 0. The loop marks its other 108 slots
  // unused, the last one ending exactly at byte 512.
  put32(f, 0x4C, 0);
  for (size_t i = 1; i < 109; ++i) put32(f, 0x4C + i * 4, kNone);
  const size_t fat = 512, dir = 1024;
  for (size_t i = 0; i < 128; ++i) put32(f, fat + i * 4, kNone);
  // Sector 0 is marked as the allocation table itself and sector 1 as the end of a chain, so the
  // directory is one sector long.
  put32(f, fat, 0xFFFFFFFD);
  put32(f, fat + 4, 0xFFFFFFFE);
  // Four entries of 128 bytes fill the sector. Unused ones get empty links too, as a zero link
  // would point at the root.
  for (size_t i = 0; i < 4; ++i) {
    const size_t e = dir + i * 128;
    put32(f, e + 0x44, kNone);
    put32(f, e + 0x48, kNone);
    put32(f, e + 0x4C, kNone);
    if (i >= entries.size()) continue;
    const std::string name = entries[i].name;
    for (size_t c = 0; c < name.size(); ++c) put16(f, e + c * 2, static_cast<unsigned char>(name[c]));
    // The length is in bytes and counts the terminator: "Workbook" gives (8 + 1) * 2 = 18.
    put16(f, e + 0x40, static_cast<uint32_t>((name.size() + 1) * 2));
    f[e + 0x42] = static_cast<char>(entries[i].type);
    put32(f, e + 0x44, entries[i].left);
    put32(f, e + 0x48, entries[i].right);
    put32(f, e + 0x4C, entries[i].child);
    // No entry has data: its chain ends before it starts, so the probe has names alone to go by.
    put32(f, e + 0x74, 0xFFFFFFFE);
  }
  return f;
}

// An OLE2 file is a workbook by the streams at its top level.
TEST(InputFormat, CompoundFilesByTheirStreams) {
  // The links carry the cases. In the encrypted file the root leads to entry 2, whose left link is
  // entry 1. In the Word document the Workbook stream is a child of ObjectPool, not of the root.
  // The looping entry names itself on both sides, so the probe must still come to an end. The cut
  // file keeps 600 bytes, the header and 88 more, and loses its directory.
  const struct {
    const char* name;
    std::string bytes;
    InputFormat format;
  } kinds[] = {
      {"BIFF8 workbook", compoundFile({{"Root Entry", 5, kNone, kNone, 1}, {"Workbook", 2}}), InputFormat::kXls},
      {"BIFF5 workbook, names in any case",
       compoundFile({{"Root Entry", 5, kNone, kNone, 1}, {"SummaryInformation", 2, kNone, 2}, {"BOOK", 2}}),
       InputFormat::kXls},
      {"encrypted workbook",
       compoundFile({{"Root Entry", 5, kNone, kNone, 2}, {"EncryptionInfo", 2}, {"EncryptedPackage", 2, 1}}),
       InputFormat::kEncryptedWorkbook},
      {"Word document with a workbook inside",
       compoundFile({{"Root Entry", 5, kNone, kNone, 1}, {"WordDocument", 2, kNone, 2}, {"ObjectPool", 1, kNone, kNone, 3},
                     {"Workbook", 2}}),
       InputFormat::kOtherContainer},
      {"directory looping on itself", compoundFile({{"Root Entry", 5, kNone, kNone, 1}, {"Data", 2, 1, 1}}),
       InputFormat::kOtherContainer},
      {"cut short", compoundFile({{"Root Entry", 5, kNone, kNone, 1}, {"Workbook", 2}}).substr(0, 600),
       InputFormat::kOtherContainer},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    testing::WorkbookFile file;
    testing::writeFile(file.path(), k.bytes);
    EXPECT_EQ(file.probe(), k.format);
  }
}

}  // namespace
}  // namespace ac
