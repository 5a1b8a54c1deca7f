// Files whose lines end with CR alone: the scan finds it once, and every line
// read afterwards is the line its LF twin would give.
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

struct Line {
  int64_t offset;
  std::string text;
  uint16_t skip;
  bool operator==(const Line&) const = default;
};

void PrintTo(const Line& l, std::ostream* os) {
  *os << "{" << l.offset << ", \"" << l.text << "\", " << l.skip << "}";
}

std::vector<Line> linesOf(EngineInput& fx) {
  std::vector<Line> got;
  for (int32_t n = 1; LineEntry* e = LineIndexGet(fx.st.files.lineIndex, n); ++n)
    got.push_back({e->offset, ReadLineText(fx.st.files.lineIndex, *e), e->skip});
  return got;
}

TEST(ScanLines, CrEndsLinesWhenTheFileHoldsNoLf) {
  struct Case {
    const char* what;
    std::string content;
    char lineEnd;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"CR only", "AB\rCD  \r\r\x1a", '\r', {{0, "AB", 0}, {3, "CD", 0}, {8, "", 1}}},
      {"CR only, last line without end", "AB\rC", '\r', {{0, "AB", 0}, {3, "C", 0}}},
      {"CR only, Ctrl-Z ends it",
       "A\r\x1a"
       "B\rC\r",
       '\r',
       {{0, "A", 0}}},
      {"CR LF", "AB\r\nC\r\n", '\n', {{0, "AB", 0}, {4, "C", 0}}},
      {"one LF among CRs keeps LF ends", "A\rB\nC\rD", '\n', {{0, "A\rB", 0}, {4, "C\rD", 0}}},
      {"no line end at all", "ABC", '\n', {{0, "ABC", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineInput fx(c.content);
    ASSERT_EQ(fx.scanStatus, 0);
    EXPECT_EQ(fx.st.files.lineIndex.lineEnd, c.lineEnd);
    EXPECT_EQ(linesOf(fx), c.lines);
  }
}

// The decision is made once, on the first 64 KiB: an LF after them is text,
// an LF as their last byte makes LF the line end (and the CR lines one long line,
// kept as such).
TEST(ScanLines, TheFirst64KiBDecideTheLineEnd) {
  std::string first;
  for (int i = 0; i < 655; ++i) first += std::string(99, 'a') + "\r";
  first += std::string(35, 'b') + "\r";
  ASSERT_EQ(first.size(), 64u * 1024);

  EngineInput cr(first + "X\nY\r");
  ASSERT_EQ(cr.scanStatus, 0);
  EXPECT_EQ(cr.st.files.lineIndex.lineEnd, '\r');
  std::vector<Line> lines = linesOf(cr);
  ASSERT_EQ(lines.size(), 657u);
  EXPECT_EQ(lines[654], (Line{65400, std::string(99, 'a'), 0}));
  EXPECT_EQ(lines[655], (Line{65500, std::string(35, 'b'), 0}));
  EXPECT_EQ(lines[656], (Line{65536, "X\nY", 0}));

  first.back() = '\n';
  EngineInput lf(first + "X\n");
  ASSERT_EQ(lf.scanStatus, 0);
  EXPECT_EQ(lf.st.files.lineIndex.lineEnd, '\n');
  ASSERT_EQ(lf.st.files.lineIndex.lineCount, 2);
  const LineEntry* e = LineIndexGet(lf.st.files.lineIndex, 1);
  EXPECT_EQ(e->skip, kLongLine);
  EXPECT_EQ(e->extent, 64u * 1024);
  EXPECT_EQ(linesOf(lf)[1], (Line{65536, "X", 0}));
}

}  // namespace
}  // namespace ac
