// A UTF-8 file on a real terminal: the main screen names the character set,
// and browse draws the characters, with a stand-in where the terminal cannot
// draw one in one cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testing/pty_session.h"
#include "testing/scratch_run.h"

namespace ac {
namespace {

using testing::PtySession;
namespace keys = testing::keys;

const std::string kProgram = std::string(ASCIICONV_BINARY_DIR) + "/asciiconv";

class Utf8TerminalTest : public ::testing::Test {
 protected:
  Utf8TerminalTest() : scratch("pty-" + testing::currentTestName()) {
    // Société Œuvre, two CJK characters (two cells wide each), ok.
    testing::writeFile(
        scratch.dir / "input.csv",
        "\xEF\xBB\xBFSoci\xC3\xA9t\xC3\xA9 \xC5\x92uvre \xE4\xB8\xAD\xE6\x96\x87 ok\r\nA,B\r\n");
    scratch.writeParams();
  }

  // The first line as browse shows it, with the locale given.
  std::string browsedLine(const std::string& locale, std::string& status) {
    PtySession::Options o;
    o.env = {{"LANG", locale}, {"LC_ALL", locale}};
    PtySession s(kProgram, {scratch.path("PARAMS.TXT")}, o);
    EXPECT_TRUE(s.started()) << s.startError();
    EXPECT_TRUE(s.waitForText("Line Count: 2"));
    s.settle();
    status = s.text(2, 19, 20);
    s.send(keys::kF2);
    EXPECT_TRUE(s.waitForText("Line 1 to 2 of 2"));
    s.settle();
    std::string line = s.text(4, 0, 25);
    s.send(keys::kEscape);
    s.pump(120);
    s.send(keys::kEscape);
    testing::ExitStatus e = s.waitExit();
    EXPECT_EQ(e.code, 16);
    return line;
  }

  testing::ScratchRun scratch;
};

TEST_F(Utf8TerminalTest, UTF8TerminalDrawsTheCharactersAndStandsInForWideOnes) {
  std::string status;
  EXPECT_EQ(browsedLine("C.UTF-8", status), "Société Œuvre \uFFFD\uFFFD ok      ");
  EXPECT_EQ(status, "UTF-8 text          ");
}

TEST_F(Utf8TerminalTest, OtherTerminalsGetStandInsOutsideASCII) {
  std::string status;
  EXPECT_EQ(browsedLine("C", status), "Societe ?uvre ?? ok      ");
  EXPECT_EQ(status, "UTF-8 text          ");
}

}  // namespace
}  // namespace ac
