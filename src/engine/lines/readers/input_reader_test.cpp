// The reader step before the scan: the reader is chosen by the file's first
// bytes, and a text file's lines are the scan's, entry for entry.
#include "engine/lines/readers/input_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/reference/scan_reference.h"
#include "test_workbooks.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

using testing::EngineInput;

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
    SCOPED_TRACE(h.name);
    EXPECT_EQ(detectInputFormat(h.bytes), h.format);
  }
}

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
    const reference::ScanResult want = reference::scanLines(f.content, f.lineLimit);
    EngineInput fx(f.content, EngineInput::kIndexOpen);
    ASSERT_EQ(fx.openStatus, 0);
    LineIndex& ix = fx.st.files.lineIndex;
    QuietProgress quiet;
    NeverCancelled goOn;
    const Result got = readInputLines(ix, quiet, goOn, f.lineLimit);
    EXPECT_EQ(got.outcome, want.result.outcome);
    EXPECT_EQ(got.reason, want.result.reason);
    EXPECT_EQ(ix.charset, want.charset);
    EXPECT_EQ(ix.lineEnd, want.lineEnd);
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

struct Container {
  const char* name;
  std::vector<std::pair<std::string, std::string>> entries;
  InputFormat format;
};

// A zip archive is a workbook by the parts it holds, whatever its name.
TEST(InputFormat, ZipArchivesByTheirParts) {
  const std::string ods = "application/vnd.oasis.opendocument.spreadsheet";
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
  ASSERT_EQ(std::fgetc(in), 'P');
  EXPECT_EQ(file.probe(), InputFormat::kXlsx);
  EXPECT_EQ(std::ftell(in), 1);
  EXPECT_EQ(std::fgetc(in), 'K');
}

}  // namespace
}  // namespace ac
