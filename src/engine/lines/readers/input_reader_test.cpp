// The reader step before the scan: the reader is chosen by the file's first
// bytes, and a text file's lines are the scan's, entry for entry.
#include "engine/lines/readers/input_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/reference/scan_reference.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

using testing::EngineInput;

struct Head {
  const char* name;
  std::string bytes;
  InputFormat format;
};

// Until a reader of its own comes, every file is text: a zip archive or an
// OLE2 document is counted as lines of its bytes, as it always was.
const Head kHeads[] = {
    {"empty", "", InputFormat::kText},
    {"comma-separated", "Name,City\r\nAnn,Reno\r\n", InputFormat::kText},
    {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFName\n", InputFormat::kText},
    {"zip archive", std::string("PK\x03\x04\x14\x00\x06\x00", 8), InputFormat::kText},
    {"OLE2 compound file", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", InputFormat::kText},
    {"binary", std::string("\x00\x01\x02", 3), InputFormat::kText},
};

TEST(InputFormat, ChosenByTheFirstBytes) {
  for (const Head& h : kHeads) {
    SCOPED_TRACE(h.name);
    EXPECT_EQ(detectInputFormat(h.bytes), h.format);
    EngineInput fx(h.bytes, EngineInput::kFileOnly);
    EXPECT_EQ(probeInputFormat(systemFileIo(), fx.st.files.lineIndex.input), h.format);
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
