// The delimited pass's marks of the lines it refuses, apart from the blank
// and comment lines it passes over, and the reason each is refused for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/progress.h"
#include "engine/fields/delimited_pass.h"
#include "engine/fields/refused_lines.h"
#include "engine/lines/line_index.h"
#include "testing/stage_input.h"

namespace ac {
namespace {

using testing::EngineInput;

std::vector<int> marks(LineIndex& lines) {
  std::vector<int> out;
  for (int32_t n = 1; n <= lines.lineCount; ++n) out.push_back(LineIndexGet(lines, n)->skip);
  return out;
}

void pass(EngineInput& fx, uint8_t separator) {
  QuietProgress quiet;
  NeverCancelled goOn;
  uint16_t fields = 0;
  FILE* log = std::tmpfile();
  ASSERT_TRUE(delimitedPass(fx.st.files.lineIndex, log, separator, '"', '#', fields, quiet, goOn).ok());
  std::fclose(log);
}

TEST(RefusedMarks, EachLineKindHasItsMarkAndARefusedLineItsReason) {
  EngineInput fx(
      "a,b,c\r\n"      // 1: values
      "#note,x\r\n"    // 2: comment
      "\"x\"y,b\r\n"   // 3: refused, a value goes on after its closing surround
      "a\"b,c\r\n"     // 4: refused, a surround left open inside a value
      "\"m,n\r\n"      // 5: a record across lines ...
      "o\",p\r\n"      // 6: ... that ends here
      "\r\n" +         // 7: blank
      std::string(5000, 'L') + "\r\n" +  // 8: a long line, refused in either kind of file
      "\"never\r\n");  // 9: refused, open to the end of the file
  ASSERT_EQ(fx.scanStatus, 0);
  LineIndex& lines = fx.st.files.lineIndex;
  pass(fx, ',');
  EXPECT_EQ(marks(lines),
            (std::vector<int>{0, 1, kRefusedLine, kRefusedLine, 0, kJoinedLine, 1, kLongLine, kRefusedLine}));
  EXPECT_EQ(countRefusedLines(lines), 4);

  // Named as the log entries begin; a line that splits has none.
  const std::vector<std::pair<int32_t, std::string>> reasons = {
      {1, ""},
      {3, "Non-blank found where delimiter expected"},
      {4, "Unmatched delimiters"},
      {8, "Line of 4096 bytes or more"},
      {9, "Unmatched delimiters"},
  };
  for (const auto& [n, reason] : reasons)
    EXPECT_EQ(refusalReason(lines, n, ',', '"'), reason) << "line " << n;
  EXPECT_EQ(refusalReason(lines, 10, ',', '"'), "") << "past the end";
}

// Far more lines than the window holds: the marks live in the spill file,
// and a pass from scratch clears them as it clears the others.
TEST(RefusedMarks, CountedThroughTheSpillFileAndClearedForAPassFromScratch) {
  const std::string file = testing::makeLines(
      3 * kLineWindowSize, [](int32_t n) { return n % 100 == 7 ? "\"x\"y;z" : "a;b" + std::to_string(n); });
  EngineInput fx(file);
  ASSERT_EQ(fx.scanStatus, 0);
  LineIndex& lines = fx.st.files.lineIndex;
  pass(fx, ',');
  EXPECT_EQ(countRefusedLines(lines), 6);
  EXPECT_EQ(LineIndexGet(lines, 507)->skip, kRefusedLine);

  ASSERT_TRUE(LineIndexClearMarks(lines).ok());
  EXPECT_EQ(countRefusedLines(lines), 0);
  // With ';' the same lines are refused again, no more.
  pass(fx, ';');
  EXPECT_EQ(countRefusedLines(lines), 6);
  EXPECT_EQ(LineIndexGet(lines, 8)->skip, 0);
}

}  // namespace
}  // namespace ac
