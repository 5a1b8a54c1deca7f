// UTF-8 input files: the scan looks at the first MiB, passes over a
// byte-order mark, counts characters and keeps the line limit in bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/charset.h"
#include "engine/lines/line_index.h"
#include "testing/stage_input.h"
#include "testing/repeat.h"

namespace ac {
namespace {

using testing::EngineInput;

using testing::repeat;

TEST(Charset, OnlyTheFirstMiBIsLookedAt) {
  // Four bytes are left before the limit. In the first case the accent and CR LF fill them, so
  // \xFF lies beyond; in the second two line ends fill them; in the third the limit falls after
  // two of the last character's three bytes.
  const std::string first(kCharsetProbeBytes - 4, 'a');
  struct Case {
    const char* what;
    std::string content;
    Charset expected;
  };
  const Case cases[] = {
      {"an invalid byte after the first MiB", first + "\xC3\xA9\r\n" + "b\xFF\r\n", Charset::kUtf8},
      {"the only accent after the first MiB", first + "\r\n\r\n\xC3\xA9\r\n", Charset::kPc},
      {"the MiB ends inside a character", first + "\xC3\xA9\xE2\x82\xAC\r\n", Charset::kUtf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineInput fx(c.content, EngineInput::kFileOnly);
    // Starts at a value no offset can have, so the 0 expected below must have been written by the
    // call.
    int64_t start = -1;
    EXPECT_EQ(detectCharset(systemFileIo(), fx.st.files.lineIndex.input, start), c.expected);
    EXPECT_EQ(start, 0);
    // The stream has to stand at the beginning again after the probe has read from it.
    EXPECT_EQ(std::ftell(fx.st.files.lineIndex.input), 0);
  }
}

TEST(Charset, TheScanPassesOverAByteOrderMarkAndCountsCharacters) {
  EngineInput fx(std::string(kUtf8Bom) + "Soci\xC3\xA9t\xC3\xA9\r\nAB\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  auto& files = fx.st.files;
  EXPECT_EQ(files.lineIndex.charset, Charset::kUtf8);
  EXPECT_EQ(files.lineIndex.lineCount, 2);
  EXPECT_EQ(files.lineIndex.longestLineLength, 7);  // characters, the mark not counted
  LineEntry* first = LineIndexGet(files.lineIndex, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->offset, 3);
  EXPECT_EQ(ReadLineText(files.lineIndex, *first), "Soci\xC3\xA9t\xC3\xA9");
  // 3 bytes of mark, 9 of text (seven characters, two of them two bytes long) and 2 of CR LF make
  // 14.
  EXPECT_EQ(LineIndexGet(files.lineIndex, 2)->offset, 14);

  EngineInput pc(std::string(kUtf8Bom) + "Soci\x82t\x82\xFF\r\n");
  ASSERT_EQ(pc.scanStatus, 0);
  EXPECT_EQ(pc.st.files.lineIndex.charset, Charset::kPc);
  EXPECT_EQ(LineIndexGet(pc.st.files.lineIndex, 1)->offset, 0);  // not UTF-8: the bytes are text
  // Here every byte is a character: the mark's 3 and the 8 after it.
  EXPECT_EQ(pc.st.files.lineIndex.longestLineLength, 11);
}

TEST(Charset, TheLineLimitStaysInBytes) {
  // 2,100 characters, 4,200 bytes: a long line.
  EngineInput fx("A\r\n" + repeat("\xC3\xA9", 2100) + "\r\n");
  ASSERT_EQ(fx.scanStatus, 0);
  // The mark matters to later reads: for a line so marked, only the kept bytes and its end are
  // read, not its whole extent.
  EXPECT_EQ(LineIndexGet(fx.st.files.lineIndex, 2)->skip, kLongLine);
}

}  // namespace
}  // namespace ac
