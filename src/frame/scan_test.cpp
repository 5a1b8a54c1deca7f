/*
 * Runs the input scan against a scripted console and checks what it records, shows and leaves
 * behind. A fixture opens the given bytes as the input; the screen is then painted and
 * photographed, the scan runs, and the line index, tones, status text and screen are compared with
 * what is expected. Since the scan puts the screen back before it returns, the console itself
 * samples the box and the status field while the scan is still polling keys or sounding a tone.
 * One table covers how bytes become lines; the single tests cover progress, cancelling, breaks and
 * failures of reading and writing.
 */
#include "frame/scan_box.h"

#include <sys/resource.h>

#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/lines/line_index.h"
#include "testing/fixtures.h"
#include "testing/keys.h"
#include "testing/screen_grid.h"
#include "util/interrupt.h"

namespace ac {
namespace {

using testing::InputFixture;
using testing::kErrorTone;
using testing::kMenuTone;
using Tone = VirtualConsole::Tone;

// The count's place follows from the box on a screen of 25 by 80: top (25 - 5) / 2 = 10, so the
// count is on row 12.
constexpr int kCountRow = 12;
// The scan text has 31 characters, so the box is 31 + 14 = 45 wide and starts at (80 - 45) / 2 =
// 17; the count stands at 17 + 31 + 4 = 52.
constexpr int kCountCol = 52;

// Looks at the screen while the scan runs: the count field at every keyboard
// poll, the status field when a tone sounds; and types ESC (after a key to be
// ignored) or raises a break at a chosen poll.
class ProbeConsole : public VirtualConsole {
 public:
  // Polls are counted from 1, so 0 leaves the event out.
  int escAtPoll = 0;
  int breakAtPoll = 0;
  std::vector<std::string> counts;  // each value once, in order
  std::vector<std::string> statusAtTone;
  std::vector<std::string> firstPollText, firstPollAttrs;

  bool keyWaiting() override {
    ++polls_;
    std::string c = testing::rowText(*this, kCountRow, kCountCol, 9);
    if (counts.empty() || counts.back() != c) counts.push_back(c);
    // The first poll comes from the flush of old keys, when the dimmed screen and the box are
    // already painted but no line has been counted.
    if (polls_ == 1) {
      firstPollText = testing::textRows(*this, 9, 15, 7, 50);
      firstPollAttrs = testing::attrRows(*this, 9, 15, 7, 50);
    }
    if (polls_ == escAtPoll) {
      // The keys are queued before the base class is asked, so this same poll already finds x
      // waiting. One key is read at a time, which leaves ESC for a later poll.
      setTypeAhead(true);
      pushKeys({'x', key::kEsc});
    }
    if (polls_ == breakAtPoll) raiseBreakForTest(SIGINT);
    return VirtualConsole::keyWaiting();
  }
  void tone(int frequency, int milliseconds) override {
    // The tone sounds before the last saved region is restored, and that restore wipes the reason
    // from the status field, so it must be read here.
    statusAtTone.push_back(testing::rowText(*this, 2, 19, 60));
    VirtualConsole::tone(frequency, milliseconds);
  }

 private:
  int polls_ = 0;
};

struct ScanRun {
  explicit ScanRun(const std::string& content)
      : fx(content, InputFixture::kIndexOpen, std::make_unique<ProbeConsole>()),
        probe(static_cast<ProbeConsole&>(fx.con)) {
    fx.st.screen.drawMainFrame();
    // The status field is filled so that the comparison also shows that a message or a cleared
    // field from the scan does not stay.
    fx.st.screen.showStatus("before the scan");
    // A cursor position away from the box, so that a cursor left behind by the scan is noticed.
    fx.con.setCursorPos(7, 9);
    before = testing::textRows(fx.con, 0, 0, 25, 80);
    beforeAttrs = testing::attrRows(fx.con, 0, 0, 25, 80);
  }
  int scan() { return fx.scan(); }
  void expectScreenRestored() {
    EXPECT_EQ(testing::textRows(fx.con, 0, 0, 25, 80), before);
    EXPECT_EQ(testing::attrRows(fx.con, 0, 0, 25, 80), beforeAttrs);
    EXPECT_EQ(fx.con.cursorRow(), 7);
    EXPECT_EQ(fx.con.cursorCol(), 9);
    EXPECT_EQ(fx.st.screen.saveStack().count(), 1);  // only the user's screen
  }

  // Must stay declared before probe, which refers to the console this fixture owns; members are
  // initialised in the order of declaration.
  InputFixture fx;
  ProbeConsole& probe;
  std::vector<std::string> before, beforeAttrs;
};

struct Entry {
  int64_t offset;
  uint16_t length;
  uint16_t skip;
  // Lets whole vectors of entries be compared in one expectation.
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.offset << ", " << e.length << ", " << e.skip << "}";
}

struct ScanCase {
  const char* name;
  std::string content;
  int status;
  std::string message;  // status field while the tone sounds; empty on success
  uint16_t longest;
  std::vector<Entry> entries;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

const std::string kEmpty = "Input File is Empty";

// Each entry is the line's byte offset, its length without line end and trailing blanks, and its
// marks. In OnlyBlankLines the ends take 2, 5 and 1 bytes, so the lines start at 0, 2 and 7. A
// lone CR is part of the line in the case that also has LF, but ends lines in the files that have
// CR only.
std::vector<ScanCase> scanCases() {
  return {
      {"EmptyFile", "", 8, kEmpty, 0, {}},
      {"CtrlZFirst",
       "\x1a"
       "ABC\r\n",
       8,
       kEmpty,
       0,
       {}},
      {"LastLineWithoutEnd", "AB\r\nCDE", 0, "", 3, {{0, 2, 0}, {4, 3, 0}}},
      {"OnlyBlankLines", "\r\n   \r\n\n", 0, "", 0, {{0, 0, 1}, {2, 0, 1}, {7, 0, 1}}},
      {"LfAndCrLfEnds", "AB\nCD  \r\nE\r\n", 0, "", 2, {{0, 2, 0}, {3, 2, 0}, {9, 1, 0}}},
      // The line end belongs to its line wherever a read of 4096 bytes falls.
      {"Line4095WithCrLf", std::string(4095, 'a') + "\r\n", 0, "", 4095, {{0, 4095, 0}}},
      // A long line keeps its first 4095 bytes, marked, and the scan goes on.
      {"Line4096", std::string(4096, 'a') + "\n", 0, "", 4095, {{0, 4095, kLongLine}}},
      {"Line4096Later", "A\r\n" + std::string(4096, 'a') + "\nB\n", 0, "", 4095,
       {{0, 1, 0}, {3, 4095, kLongLine}, {4100, 1, 0}}},
      {"Line4100EndingInBlanks",
       std::string(4090, 'a') + std::string(10, ' ') + "\r\n",
       0,
       "",
       4090,
       {{0, 4090, 0}}},
      {"CrAloneEndsNoLine", "A\rB\r\nC\n", 0, "", 3, {{0, 3, 0}, {5, 1, 0}}},
      {"TabAtEndStays", "A\t\r\n", 0, "", 2, {{0, 2, 0}}},
      {"CtrlZInTheMiddle",
       "A\r\nBB\r\n\x1a"
       "C\r\nD\r\n",
       0,
       "",
       2,
       {{0, 1, 0}, {3, 2, 0}}},
      {"CrOnlyEnds", "AB\rCD  \r\rE", 0, "", 2, {{0, 2, 0}, {3, 2, 0}, {8, 0, 1}, {9, 1, 0}}},
      {"CrOnlyLine4096Later", "A\rB\r" + std::string(4096, 'a') + "\r", 0, "", 4095,
       {{0, 1, 0}, {2, 1, 0}, {4, 4095, kLongLine}}},
  };
}

class ScanCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanCases, RecordsLinesOrRefusesTheFile) {
  const ScanCase& c = GetParam();
  ScanRun run(c.content);
  EXPECT_EQ(run.scan(), c.status);

  EXPECT_EQ(run.fx.st.files.lineIndex.lineCount, static_cast<int32_t>(c.entries.size()));
  EXPECT_EQ(run.fx.st.files.lineIndex.longestLineLength, c.longest);
  std::vector<Entry> got;
  // Lines are numbered from 1, and the null entry past the last one ends the loop.
  for (int32_t n = 1; LineEntry* e = LineIndexGet(run.fx.st.files.lineIndex, n); ++n)
    got.push_back({e->offset, e->length, e->skip});
  EXPECT_EQ(got, c.entries);

  if (c.status == 0) {
    EXPECT_TRUE(run.fx.con.tones().empty());
  } else {
    EXPECT_EQ(run.fx.con.tones(), (std::vector<Tone>{kErrorTone}));
    EXPECT_EQ(run.probe.statusAtTone, std::vector<std::string>{c.message});
  }
  run.expectScreenRestored();
}

INSTANTIATE_TEST_SUITE_P(Files, ScanCases, ::testing::ValuesIn(scanCases()),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The sampled window starts at row 9, column 15, one row above and two columns left of the box, so
// the dimmed ground shows on every side.
TEST(Scan, DimmedScreenAndProgressBox) {
  ScanRun run("A\r\n");
  ASSERT_EQ(run.scan(), 0);
  const std::vector<std::string> box = {
      "                                                  ",
      "  ┌───────────────────────────────────────────┐   ",
      "  │                                           │   ",
      "  │ Scanning file, counting lines:   1        │   ",
      "  │                                           │   ",
      "  └───────────────────────────────────────────┘   ",
      "                                                  ",
  };
  const std::vector<std::string> attrs = {
      "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
      "DDGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGDDD",
      "DDGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGDDD",
      "DDGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGDDD",
      "DDGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGDDD",
      "DDGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGDDD",
      "DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD",
  };
  EXPECT_EQ(run.probe.firstPollText, box);
  EXPECT_EQ(run.probe.firstPollAttrs, attrs);
}

// The box opens with 1 and changes at each full thousand; the last 500 lines are never shown as a
// count.
TEST(Scan, CountShownEveryThousandLines) {
  ScanRun run(testing::makeLines(2500, [](int32_t n) { return "L" + std::to_string(n); }));
  ASSERT_EQ(run.scan(), 0);
  EXPECT_EQ(run.fx.st.files.lineIndex.lineCount, 2500);
  EXPECT_EQ(run.probe.counts, (std::vector<std::string>{"1", "1000", "2000"}));
  run.expectScreenRestored();
}

TEST(Scan, EscDuringALongScanCancels) {
  ScanRun run(testing::makeLines(5000, [](int32_t n) { return "LINE " + std::to_string(n); }));
  // Poll 1 clears the keys typed before; poll 3 comes after line 1000 and
  // reads x, to be ignored; ESC is read at the next.
  run.probe.escAtPoll = 3;
  // A cancelled scan gives exit code 16 and leaves no lines behind, though 2000 had been counted.
  EXPECT_EQ(run.scan(), 16);
  EXPECT_EQ(run.fx.st.files.lineIndex.lineCount, 0);
  EXPECT_EQ(run.fx.st.files.lineIndex.longestLineLength, 0);
  EXPECT_EQ(run.fx.con.tones(), (std::vector<Tone>{kMenuTone}));
  EXPECT_EQ(run.probe.counts.back(), "2000");  // it got that far, and no further
  EXPECT_EQ(run.fx.con.keysLeft(), 0u);
  run.expectScreenRestored();
}

// The ESC queued here falls to the flush made before the scan step starts, so it cannot cancel the
// scan.
TEST(Scan, KeysTypedBeforeTheScanAreDiscarded) {
  ScanRun run("A\r\nB\r\n");
  run.fx.con.setTypeAhead(true);
  run.fx.con.pushKeys({key::kEsc});
  EXPECT_EQ(run.scan(), 0);
  EXPECT_EQ(run.fx.st.files.lineIndex.lineCount, 2);
}

TEST(Scan, BreakDuringTheScanUnwinds) {
  ScanRun run(testing::makeLines(3000, [](int32_t n) { return std::to_string(n); }));
  run.probe.breakAtPoll = 2;
  // Unlike ESC, a break leaves as an exception and yields no outcome. The pending signal is
  // cleared afterwards so that it does not reach a later test in this process.
  EXPECT_THROW(run.scan(), BreakRequested);
  clearPendingSignal();
}

TEST(Scan, ReadErrorIsReported) {
  ScanRun run("A\r\n");
  FILE* writeOnly = std::fopen((run.fx.dir / "out.dat").c_str(), "wb");
  ASSERT_NE(writeOnly, nullptr);
  FILE* input = run.fx.st.files.lineIndex.input;
  // Reading from a stream opened only for writing fails, which stands for a disk error. The real
  // input is put back right after the scan, before the substitute is closed.
  run.fx.st.files.lineIndex.input = writeOnly;
  EXPECT_EQ(exitCode(ScanInputFile(run.fx.st)), 8);
  run.fx.st.files.lineIndex.input = input;
  std::fclose(writeOnly);
  EXPECT_EQ(run.probe.statusAtTone, std::vector<std::string>{"I/O error reading input file"});
  EXPECT_EQ(run.fx.con.tones(), (std::vector<Tone>{kErrorTone}));
  EXPECT_EQ(run.fx.st.files.lineIndex.lineCount, 0);
  run.expectScreenRestored();
}

// A spill file that cannot grow (a file-size limit) ends the scan with 18,
// silently, the count left as it stood. The spill is written in large
// blocks, so a short file fails only at its end.
TEST(Scan, SpillWriteFailureIs18) {
  ScanRun run(testing::makeLines(1000, [](int32_t n) { return "LINE " + std::to_string(n); }));
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process; once ignored, a write beyond the limit simply fails and
  // the scan can report it.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so the old value can be set again without privileges.
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The status is kept and checked only after the limit and the handler are back, so that the
  // limit does not touch files written by the test framework.
  int status = run.scan();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(status, 18);
  // This outcome returns before the beep, but both saved regions are still restored.
  EXPECT_TRUE(run.fx.con.tones().empty());
  EXPECT_EQ(run.fx.st.files.lineIndex.lineCount, 1000);
  run.expectScreenRestored();
}

}  // namespace
}  // namespace ac
