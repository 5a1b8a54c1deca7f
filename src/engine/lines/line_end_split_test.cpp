// A line's trailing blanks and line end belong to it wherever a read of 4096
// bytes falls in them: the lines after it keep their numbers, whatever the
// block the scan reads it in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lines/line_index.h"
#include "engine/lines/scan.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

using testing::EngineInput;

struct Line {
  int64_t offset;
  uint16_t length;
  // Lets whole vectors be compared, so a surplus or missing line fails as well as a wrong offset.
  bool operator==(const Line&) const = default;
};

void PrintTo(const Line& l, std::ostream* os) { *os << "{" << l.offset << ", " << l.length << "}"; }

TEST(LineEndSplit, TrailingBlanksAndTheLineEndStayWithTheirLine) {
  // More than one read of 4096 bytes, so the line end cannot come in the same read as the text
  // before the blanks.
  const std::string blanks(5000, ' ');
  struct Case {
    const char* what;
    std::string content;
    std::vector<Line> lines;
  };
  // An offset counts all bytes before the line, a length leaves out trailing blanks and the line
  // end. In the first case 3 + 5,000 + 1 puts the second line at 5004, while the first keeps
  // length 3.
  const Case cases[] = {
      {"5,000 blanks after a value", "x,y" + blanks + "\nbad,\"open\n", {{0, 3}, {5004, 9}}},
      {"a 4,095-byte line ended by CR LF", std::string(4095, 'a') + "\r\nB\n", {{0, 4095}, {4097, 1}}},
      {"a 4,100-byte line whose last blanks bring it under the limit",
       std::string(4090, 'a') + std::string(10, ' ') + "\r\nB\r\n",
       {{0, 4090}, {4102, 1}}},
      {"a later line, whole in a block", "A\nx,y" + blanks + "\r\nB\n", {{0, 1}, {2, 3}, {5007, 1}}},
      {"blanks to the end of the file", "A\nx" + blanks, {{0, 1}, {2, 1}}},
      {"lines ended by CR alone", "A\rx" + blanks + "\rB\r", {{0, 1}, {2, 1}, {5004, 1}}},
  };
  for (const Case& c : cases)
    for (size_t block : {size_t{100}, size_t{4096}, size_t{5000}, kScanBlockBytes}) {
      SCOPED_TRACE(std::string(c.what) + ", blocks of " + std::to_string(block));
      // The index is opened but not yet scanned, so that the scan below can run with this block
      // size; each size gets a fresh index.
      EngineInput fx(c.content, EngineInput::kIndexOpen);
      ASSERT_EQ(fx.openStatus, 0);
      QuietProgress quiet;
      NeverCancelled goOn;
      LineIndex& ix = fx.st.files.lineIndex;
      ASSERT_TRUE(scanLines(ix, quiet, goOn, kMaxLineCount, block).ok());
      std::vector<Line> got;
      for (int32_t n = 1; n <= ix.lineCount; ++n) {
        const LineEntry* e = LineIndexGet(ix, n);
        // Stops here because the entry is dereferenced next.
        ASSERT_NE(e, nullptr);
        got.push_back({e->offset, e->length});
      }
      EXPECT_EQ(got, c.lines);
    }
}

}  // namespace
}  // namespace ac
