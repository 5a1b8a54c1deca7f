// A file saved by a Windows program on a real terminal: the main screen names
// its character set, and browse draws its letters as that set has them.
#include <gtest/gtest.h>

#include <string>

#include "testing/pty_session.h"
#include "testing/scratch_run.h"

namespace ac {
namespace {

using testing::PtySession;
namespace keys = testing::keys;

const std::string kProgram = std::string(ASCIICONV_BINARY_DIR) + "/asciiconv";

TEST(Windows1252Terminal, TheMainScreenNamesTheSetAndBrowseShowsItsLetters) {
  testing::ScratchRun scratch("pty-" + testing::currentTestName());
  testing::writeFile(scratch.dir / "input.csv",
                     "Mar\xED"
                     "a Jos\xE9 \x80"
                     "5\r\nA,B\r\n");
  scratch.writeParams();
  PtySession::Options o;
  o.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  PtySession s(kProgram, {scratch.path("PARAMS.TXT")}, o);
  ASSERT_TRUE(s.started()) << s.startError();
  EXPECT_TRUE(s.waitForText("Line Count: 2"));
  s.settle();
  EXPECT_EQ(s.text(2, 19, 20), "Windows-1252 text   ");
  s.send(keys::kF2);
  EXPECT_TRUE(s.waitForText("Line 1 to 2 of 2"));
  s.settle();
  EXPECT_EQ(s.text(4, 0, 16), "María José €5   ");
  s.send(keys::kEscape);
  s.pump(120);
  s.send(keys::kEscape);
  EXPECT_EQ(s.waitExit().code, 16);
}

}  // namespace
}  // namespace ac
