// The real program in a pseudo-terminal, typed at as a terminal sends keys.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "testing/pty_session.h"
#include "testing/samples.h"
#include "testing/scratch_run.h"

namespace ac {
namespace {

using testing::exampleFile;
using testing::PtySession;
using testing::readFile;
using testing::writeFile;
namespace keys = testing::keys;
namespace fs = std::filesystem;

const std::string kProgram = std::string(ASCIICONV_BINARY_DIR) + "/asciiconv";

// The bytes a terminal sends for a key code of the program.
std::string_view terminalBytes(int code) {
  switch (code) {
    case key::kEnter: return "\r";
    case key::kCtrlEnter: return keys::kCtrlJ;
    case key::kTab: return "\t";
    case key::kEsc: return keys::kEscape;
    case key::kUp: return keys::kUp;
    case key::kDown: return keys::kDown;
    case key::kLeft: return keys::kLeft;
    case key::kRight: return keys::kRight;
    case key::kEnd: return keys::kEnd;
    case key::kHome: return keys::kHome;
    case key::kPgUp: return keys::kPgUp;
    case key::kPgDn: return keys::kPgDn;
    case key::kF1: return keys::kF1;
    case key::kF2: return keys::kF2;
    case key::kF3: return keys::kF3;
    case key::kF4: return keys::kF4;
    case key::kF5: return keys::kF5;
    case key::kShiftTab: return keys::kShiftTab;
    default: break;
  }
  static thread_local char ch[2];
  ch[0] = static_cast<char>(code);
  ch[1] = 0;
  return std::string_view(ch, 1);
}

// Sends keys one by one, reading the screen in between, so that an ESC is
// never taken as the start of the next key's sequence.
void typeKeys(PtySession& s, const std::vector<int>& codes) {
  for (int code : codes) {
    s.send(terminalBytes(code));
    s.pump(code == key::kEsc ? 120 : 8);
  }
}

class TerminalRunTest : public ::testing::Test {
 protected:
  TerminalRunTest() : scratch("pty-" + testing::currentTestName()) { scratch.useExampleTables(); }
  std::unique_ptr<PtySession> start() {
    scratch.writeParams();
    auto s = std::make_unique<PtySession>(kProgram, std::vector<std::string>{scratch.path("PARAMS.TXT")});
    EXPECT_TRUE(s->started()) << s->startError();
    return s;
  }
  testing::ScratchRun scratch;
};

TEST_F(TerminalRunTest, MainScreenBrowseAndEsc) {
  std::string lines;
  for (int i = 1; i <= 300; ++i) lines += "\"line " + std::to_string(i) + "\",\"x\"\r\n";
  writeFile(scratch.dir / "input.csv", lines);
  auto s = start();
  ASSERT_TRUE(s->waitForTextAt(5, 2, "Line Count: 300"));
  s->settle();
  EXPECT_EQ(s->rowText(1), "                        Converting ASCII File For Import");
  EXPECT_EQ(s->text(7, 14, 14), "Delimited File");
  EXPECT_EQ(s->text(24, 2, 32), "ESC to Return without conversion");
  // Colours: the title yellow on blue, the selected bar black on light grey.
  testing::TermCell title = s->cell(1, 24);
  testing::TermCell bar = s->cell(7, 14);
  testing::TermCell label = s->cell(4, 2);
  EXPECT_NE(title.fg, label.fg);
  EXPECT_EQ(title.bg, label.bg);
  EXPECT_NE(bar.bg, label.bg);
  EXPECT_TRUE(scratch.spillFileLeft()) << "300 lines spill to the work directory";
  std::string before = s->dump();

  s->send(keys::kF2);
  ASSERT_TRUE(s->waitForText("\"line 1\",\"x\""));
  s->send(keys::kEscape);
  ASSERT_TRUE(s->waitForTextAt(5, 2, "Line Count: 300"));
  s->settle();
  EXPECT_EQ(s->dump(), before);

  s->send(keys::kEscape);
  testing::ExitStatus e = s->waitExit();
  EXPECT_TRUE(e.exited) << describe(e);
  EXPECT_EQ(e.code, 16);
  EXPECT_TRUE(s->normalScreen());
  EXPECT_FALSE(scratch.spillFileLeft());
}

TEST_F(TerminalRunTest, InterruptGivesTheTerminalBackAndRemovesTheSpillFile) {
  std::string lines;
  for (int i = 1; i <= 300; ++i) lines += "\"line " + std::to_string(i) + "\"\r\n";
  writeFile(scratch.dir / "input.csv", lines);
  auto s = start();
  ASSERT_TRUE(s->waitForText("Line Count: 300"));
  s->send(keys::kF1);  // with the help popup open
  ASSERT_TRUE(s->waitForText("Help Index"));
  s->sendSignal(SIGINT);
  testing::ExitStatus e = s->waitExit();
  EXPECT_TRUE(e.exited) << describe(e);
  EXPECT_EQ(e.code, 16);
  EXPECT_TRUE(s->normalScreen());
  EXPECT_TRUE(s->lineMode());
  EXPECT_FALSE(scratch.spillFileLeft());
}

// Ctrl+S (XOFF) would freeze the program's output, and a SIGTERM with it,
// until Ctrl+Q: flow control is off while the program runs, both keys are
// refused (never typed into a field), and the terminal gets it back at the end.
TEST_F(TerminalRunTest, CtrlSNeitherFreezesTheScreenNorIsTyped) {
  auto s = start();
  ASSERT_TRUE(s->waitForText("Line Count:"));
  s->send("\r");
  ASSERT_TRUE(s->waitForText("Separator character"));
  s->settle();
  EXPECT_FALSE(s->flowControl());
  const std::string field = s->rowText(5);
  int bells = s->bells();
  s->ctrl('S');
  s->send(keys::kF1);
  ASSERT_TRUE(s->waitForText("Help Index", 3000)) << "the output froze";
  s->send(keys::kEscape);
  ASSERT_TRUE(s->waitForTextGone("Help Index"));
  s->ctrl('Q');
  s->settle();
  EXPECT_EQ(s->rowText(5), field);
  EXPECT_EQ(s->bells(), bells + 2);
  s->ctrl('S');
  s->pump(50);
  s->sendSignal(SIGTERM);
  testing::ExitStatus e = s->waitExit(3000);
  EXPECT_TRUE(e.exited) << describe(e);
  EXPECT_EQ(e.code, 16);
  EXPECT_TRUE(s->normalScreen());
  EXPECT_TRUE(s->flowControl());
}

TEST_F(TerminalRunTest, DelimitedSampleConvertedWithCtrlJAndCtrlEnter) {
  writeFile(scratch.dir / "input.csv",
            exampleFile("mailing_list.csv") + "* a comment line\r\n" + testing::kBadLine + "\r\n");
  auto s = start();
  ASSERT_TRUE(s->waitForText("Line Count: 13"));
  typeKeys(*s, {key::kEnter});
  ASSERT_TRUE(s->waitForText("Delimited File Parameters:"));
  typeKeys(*s, {key::kUp, '1', key::kCtrlEnter});
  ASSERT_TRUE(s->waitForText("Your File Fields"));
  typeKeys(*s, testing::sampleMatchupKeys());
  // Ctrl+ENTER as a terminal reports it once asked for modified keys.
  s->send(keys::kCtrlEnterCsiU);
  ASSERT_TRUE(s->waitForText("Save Template"));
  typeKeys(*s, {key::kEsc});
  testing::ExitStatus e = s->waitExit();
  EXPECT_TRUE(e.exited) << describe(e) << s->dump();
  EXPECT_EQ(e.code, 0);
  EXPECT_TRUE(s->normalScreen());
  EXPECT_TRUE(testing::modifiedKeysReset(s->output()));
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), testing::kSampleImport);
  EXPECT_EQ(readFile(scratch.dir / "log.txt"), testing::kSampleLog);
}

TEST_F(TerminalRunTest, ColumnarSampleMarkedSavedAndReused) {
  writeFile(scratch.dir / "input.csv", exampleFile("mailing_list.txt"));
  {
    auto s = start();
    ASSERT_TRUE(s->waitForText("Line Count: 11"));
    typeKeys(*s, {key::kDown, key::kEnter});
    ASSERT_TRUE(s->waitForText("Comment Indicator"));
    typeKeys(*s, {key::kDown, '1', key::kCtrlEnter});
    ASSERT_TRUE(s->waitForText("F8 proposes columns"));
    typeKeys(*s, testing::sampleMarkingKeys());
    ASSERT_TRUE(s->waitForText("Your File Fields"));
    typeKeys(*s, testing::columnarMatchupKeys());
    typeKeys(*s, {key::kCtrlEnter});
    ASSERT_TRUE(s->waitForText("Enter Template Name:"));
    s->type("Fixed width");
    typeKeys(*s, {key::kEnter});
    testing::ExitStatus e = s->waitExit();
    EXPECT_EQ(e.code, 0) << describe(e) << s->dump();
    EXPECT_EQ(readFile(scratch.dir / "out.txt"), testing::kColumnarImport);
  }
  testing::fs::remove(scratch.dir / "out.txt");
  auto s = start();
  ASSERT_TRUE(s->waitForText("Line Count: 11"));
  typeKeys(*s, {key::kUp, key::kEnter});
  ASSERT_TRUE(s->waitForText("Fixed width"));
  typeKeys(*s, {key::kEnter});
  ASSERT_TRUE(s->waitForText("Comment Indicator"));
  typeKeys(*s, {key::kCtrlEnter});
  ASSERT_TRUE(s->waitForText("Column 1: positions 1-30"))
      << "the template's columns, the cursor in the first";
  typeKeys(*s, {key::kCtrlEnter});
  ASSERT_TRUE(s->waitForText("Your File Fields"));
  typeKeys(*s, {key::kCtrlEnter});
  testing::ExitStatus e = s->waitExit();
  EXPECT_EQ(e.code, 0) << describe(e) << s->dump();
  EXPECT_EQ(readFile(scratch.dir / "out.txt"), testing::kColumnarImport);
}

TEST_F(TerminalRunTest, EmptyInputShowsWhyAndEndsWith8) {
  writeFile(scratch.dir / "input.csv", "");
  auto s = start();
  ASSERT_TRUE(s->waitForText("Input File is Empty"));
  testing::ExitStatus e = s->waitExit();
  EXPECT_EQ(e.code, 8) << describe(e);
  EXPECT_TRUE(s->normalScreen());
  // The reason the scan gave stays on the terminal after the screen is gone.
  EXPECT_TRUE(s->screenContains("asciiconv: Input File is Empty (exit code 8)")) << s->dump();
}

// The input file cut short while the program runs: the run ends with 8 and
// says why, whether the delimited pass or the conversion meets the change.
// Only a conversion that has begun removes the import file; before it the
// file stays as start-up made it.
TEST_F(TerminalRunTest, InputCutShortUnderTheProgramEndsWith8) {
  struct Way {
    const char* name;
    bool atMatchup;  // else at the main menu
  };
  for (Way w : {Way{"at the main menu", false}, Way{"at the matchup screen", true}}) {
    SCOPED_TRACE(w.name);
    std::string lines;
    for (int i = 1; i <= 500; ++i) lines += "NAME" + std::to_string(i) + ",X\n";
    writeFile(scratch.dir / "input.csv", lines);
    auto s = start();
    ASSERT_TRUE(s->waitForText("Line Count: 500"));
    if (!w.atMatchup) fs::resize_file(scratch.dir / "input.csv", 1000);
    typeKeys(*s, {key::kEnter});
    // Cut at the main menu, the file is found changed when the parameter
    // form reads its first lines for the layout guess.
    if (w.atMatchup) {
      ASSERT_TRUE(s->waitForText("Delimited File Parameters:"));
      typeKeys(*s, {key::kCtrlEnter});
      ASSERT_TRUE(s->waitForText("Your File Fields"));
      fs::resize_file(scratch.dir / "input.csv", 1000);
      typeKeys(*s, {key::kEnter, key::kEnter, key::kCtrlEnter});
      ASSERT_TRUE(s->waitForText("Save Template"));
      typeKeys(*s, {key::kEsc});
    }
    testing::ExitStatus e = s->waitExit();
    EXPECT_EQ(e.code, 8) << describe(e) << s->dump();
    EXPECT_TRUE(s->normalScreen());
    EXPECT_TRUE(s->screenContains("asciiconv: Input file has changed (exit code 8)")) << s->dump();
    EXPECT_EQ(fs::exists(scratch.dir / "out.txt"), !w.atMatchup);
    EXPECT_EQ(readFile(scratch.dir / "log.txt"), "Input file changed at line 111");
    EXPECT_FALSE(scratch.spillFileLeft());
  }
}

// A crash leaves no spill file behind, however large it may be.
TEST_F(TerminalRunTest, ACrashRemovesTheSpillFile) {
  std::string lines;
  for (int i = 1; i <= 300; ++i) lines += "\"line " + std::to_string(i) + "\"\r\n";
  writeFile(scratch.dir / "input.csv", lines);
  // Under AddressSanitizer its own handler would take the fault first.
  const char* asan = std::getenv("ASAN_OPTIONS");
  PtySession::Options o;
  o.env = {{"ASAN_OPTIONS", std::string(asan ? asan : "") + ":handle_segv=0"}};
  scratch.writeParams();
  auto s = std::make_unique<PtySession>(kProgram, std::vector<std::string>{scratch.path("PARAMS.TXT")}, o);
  ASSERT_TRUE(s->started()) << s->startError();
  ASSERT_TRUE(s->waitForText("Line Count: 300"));
  ASSERT_TRUE(scratch.spillFileLeft());
  s->sendSignal(SIGSEGV);
  testing::ExitStatus e = s->waitExit();
  EXPECT_EQ(e.signal, SIGSEGV) << describe(e);
  EXPECT_FALSE(scratch.spillFileLeft());
}

// The terminal reports modified keys only while the program runs: after an
// error exit and a termination signal as after a conversion (above).
TEST_F(TerminalRunTest, ModifiedKeysAreResetOnEveryWayOut) {
  struct Way {
    const char* name;
    std::string input;
    bool sigterm;  // else the run ends by itself
    int code;
  };
  const Way ways[] = {
      {"error exit", "", false, 8},
      {"SIGTERM", exampleFile("mailing_list.csv"), true, 16},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    writeFile(scratch.dir / "input.csv", w.input);
    auto s = start();
    ASSERT_TRUE(
        s->waitUntil([&] { return s->output().find(testing::kReportModifiedKeys) != std::string::npos; },
                     "modified keys asked for"));
    if (w.sigterm) {
      ASSERT_TRUE(s->waitForText("Line Count: 11"));
      s->sendSignal(SIGTERM);
    }
    testing::ExitStatus e = s->waitExit();
    EXPECT_TRUE(e.exited) << describe(e);
    EXPECT_EQ(e.code, w.code);
    EXPECT_TRUE(s->normalScreen());
    EXPECT_TRUE(testing::modifiedKeysReset(s->output()));
  }
}

TEST_F(TerminalRunTest, WithoutATerminalItSaysSoAndTouchesNothing) {
  scratch.writeParams();
  std::string err = scratch.path("stderr.txt");
  std::string cmd = kProgram + " " + scratch.path("PARAMS.TXT") + " </dev/null >/dev/null 2>" + err;
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 2);
  EXPECT_EQ(readFile(err), "asciiconv: standard input and output must be a terminal\n");
  EXPECT_FALSE(testing::fs::exists(scratch.dir / "out.txt"));
  EXPECT_FALSE(testing::fs::exists(scratch.dir / "log.txt"));
}

}  // namespace
}  // namespace ac
