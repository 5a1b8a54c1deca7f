// The help index's more mark on a real terminal: the arrow is drawn as the
// terminal can draw it, through the glyphs of every other code page 437 sign.
#include <gtest/gtest.h>

#include <string>

#include "testing/pty_session.h"
#include "testing/scratch_run.h"

namespace ac {
namespace {

using testing::PtySession;
namespace keys = testing::keys;

const std::string kProgram = std::string(ASCIICONV_BINARY_DIR) + "/asciiconv";

// The mark beside the index's last row, in the locale given.
std::string lastRowMark(const std::string& locale) {
  testing::ScratchRun scratch("pty-" + testing::currentTestName() + "-" + locale);
  testing::writeFile(scratch.dir / "input.csv", "A,B\r\n1,2\r\n");
  scratch.writeParams();
  PtySession::Options o;
  o.env = {{"LANG", locale}, {"LC_ALL", locale}};
  PtySession s(kProgram, {scratch.path("PARAMS.TXT")}, o);
  EXPECT_TRUE(s.started()) << s.startError();
  EXPECT_TRUE(s.waitForText("Line Count: 2"));
  s.send(keys::kF1);
  EXPECT_TRUE(s.waitForText("ESC=Exit Help"));
  s.send("I");
  EXPECT_TRUE(s.waitForText("HELP INDEX"));
  s.settle();
  std::string mark = s.text(21, 57, 6);
  s.send(keys::kEscape);
  s.pump(120);
  s.send(keys::kEscape);
  s.waitExit();
  return mark;
}

TEST(HelpIndexTerminal, TheMoreMarkUsesTheTerminalsGlyphs) {
  EXPECT_EQ(lastRowMark("C.UTF-8"), "more ↓");
  // The alternate character set's down arrow, which this terminal lacks: curses' stand-in.
  EXPECT_EQ(lastRowMark("C"), "more v");
}

}  // namespace
}  // namespace ac
