// A line of 4096 bytes or more is one entry, marked, that keeps its first
// 4095 bytes and its whole extent, however the scan's blocks cut it; the
// scan goes on after it, and the index keeps a large extent in its spill file.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/lines/line_index.h"
#include "engine/lines/scan.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

using testing::EngineInput;

struct Entry {
  int64_t offset;
  uint16_t length;
  uint16_t skip;
  uint64_t extent;
  uint8_t endByte;
  bool endsFile;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.offset << ", " << e.length << ", " << e.skip << ", " << e.extent << ", "
      << int{e.endByte} << ", " << e.endsFile << "}";
}

const std::string kLong = std::string(4100, 'a') + "  ";  // its text is 4,100 bytes

TEST(LongLines, OneEntryWhereverTheBlocksFall) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<Entry> entries;
  };
  const Case cases[] = {
      {"between lines, CR LF", "A\r\n" + kLong + "\r\nB\r\n",
       {{0, 1, 0, 3, '\n', false}, {3, 4095, kLongLine, 4104, '\n', false}, {4107, 1, 0, 3, '\n', false}}},
      {"first, 4096 bytes exactly", std::string(4096, 'b') + "\nB\n",
       {{0, 4095, kLongLine, 4097, '\n', false}, {4097, 1, 0, 2, '\n', false}}},
      {"last, no line end", "A\n" + kLong,
       {{0, 1, 0, 2, '\n', false}, {2, 4095, kLongLine, 4102, ' ', true}}},
      {"CR alone ends lines", "A\r" + kLong + "\rB\r",
       {{0, 1, 0, 2, '\r', false}, {2, 4095, kLongLine, 4103, '\r', false}, {4105, 1, 0, 2, '\r', false}}},
      {"two in a row", kLong + "\n" + kLong + "\n",
       {{0, 4095, kLongLine, 4103, '\n', false}, {4103, 4095, kLongLine, 4103, '\n', false}}},
  };
  // Blocks smaller than the line, about its size, and far larger.
  for (const size_t blockBytes : {size_t{512}, size_t{4096}, kScanBlockBytes}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", blocks of " + std::to_string(blockBytes));
      EngineInput fx(c.content, EngineInput::kIndexOpen);
      QuietProgress quiet;
      NeverCancelled goOn;
      LineIndex& ix = fx.st.files.lineIndex;
      const Result r = scanLines(ix, quiet, goOn, kMaxLineCount, blockBytes);
      ASSERT_TRUE(r.ok()) << r.reason;
      std::vector<Entry> got;
      for (int32_t n = 1; LineEntry* e = LineIndexGet(ix, n); ++n) {
        got.push_back({e->offset, e->length, e->skip, e->extent, e->endByte, e->endsFile});
        // What Browse shows: the first 4095 bytes, the file unchanged.
        if (e->skip == kLongLine) {
          EXPECT_EQ(ReadLineText(ix, *e), c.content.substr(e->offset, 4095));
        }
      }
      EXPECT_EQ(got, c.entries);
      EXPECT_FALSE(ix.inputChanged);
      EXPECT_EQ(ix.longestLineLength, 4095);
    }
  }
}

// Past the window the entry comes from the spill file: an extent past 16
// bits comes back whole, and the lines after it are where they were.
TEST(LongLines, TheSpillFileKeepsALargeExtent) {
  const std::string huge(70000, 'h');
  const std::string content =
      testing::makeLines(400, [&](int32_t n) { return n == 300 ? huge : "L" + std::to_string(n); }, "\n");
  EngineInput fx(content);
  ASSERT_EQ(fx.scanStatus, 0);
  LineIndex& ix = fx.st.files.lineIndex;
  ASSERT_EQ(ix.lineCount, 400);
  ASSERT_GE(ix.spillFd, 0);
  const LineEntry* e = LineIndexGet(ix, 300);
  EXPECT_EQ(e->skip, kLongLine);
  EXPECT_EQ(e->extent, 70001u);
  LineEntry* next = LineIndexGet(ix, 301);
  EXPECT_EQ(ReadLineText(ix, *next), "L301");
  EXPECT_FALSE(ix.inputChanged);
}

}  // namespace
}  // namespace ac
