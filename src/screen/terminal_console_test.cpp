// The terminal back end on a real (pseudo-)terminal: screen_demo draws a known
// screen and echoes key codes; libvterm reads the screen back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "testing/pty_session.h"
#include "util/cp437.h"
#include "testing/repeat.h"

namespace ac {
namespace {

using testing::PtySession;
using testing::TermKey;
namespace keys = testing::keys;

const std::string kDemo = ASCIICONV_BINARY_DIR "/screen_demo";

PtySession::Options withEnv(std::vector<std::pair<std::string, std::string>> env) {
  PtySession::Options o;
  o.env = std::move(env);
  return o;
}

// A running demo with its known screen drawn; keys are counted so a sequence
// that reads as two keys (or none) is caught.
struct Demo {
  explicit Demo(PtySession::Options o = {}, std::vector<std::string> args = {})
      : s(kDemo, args, std::move(o)) {}

  ::testing::AssertionResult ready() { return s.waitForText("CURSOR hidden"); }
  ::testing::AssertionResult sawKey(int code) {
    ++count;
    return s.waitForTextAt(24, 2, "KEY " + std::to_string(code) + " #" + std::to_string(count) + " ");
  }

  PtySession s;
  int count = 0;
};

using testing::repeat;

// Expected colours come from the two standards, not from the back end's tables.
struct Rgb {
  int r, g, b;
};

// The PC text colours: bit 0 blue, bit 1 green, bit 2 red at 0xAA, bit 3 adds
// 0x55 to every channel; colour 6 (brown) has its green halved to 0x55.
Rgb pcRgb(int colour) {
  int bright = colour & 8 ? 0x55 : 0;
  Rgb c{(colour & 4 ? 0xAA : 0) + bright, (colour & 2 ? 0xAA : 0) + bright, (colour & 1 ? 0xAA : 0) + bright};
  if (colour == 6) c.g = 0x55;
  return c;
}

// xterm's fixed entries 16-255: a 6 x 6 x 6 colour cube, then a grey ramp.
Rgb xtermRgb(int index) {
  static constexpr int kLevel[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};
  if (index >= 232) {
    int v = 8 + 10 * (index - 232);
    return {v, v, v};
  }
  int i = index - 16;
  return {kLevel[i / 36], kLevel[i / 6 % 6], kLevel[i % 6]};
}

// The fixed xterm entry nearest to a PC colour: the one it is shown with on a
// 256-colour terminal (the first 16 are themed by the user).
int xterm256For(int colour) {
  Rgb want = pcRgb(colour);
  int best = 16;
  long bestDistance = -1;
  for (int i = 16; i < 256; ++i) {
    Rgb c = xtermRgb(i);
    long d =
        (c.r - want.r) * (c.r - want.r) + (c.g - want.g) * (c.g - want.g) + (c.b - want.b) * (c.b - want.b);
    if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

// ANSI numbers red as bit 0 and blue as bit 2, the PC the other way round.
int ansiFor(int colour) { return (colour & 0b1010) | (colour & 1) << 2 | (colour & 4) >> 2; }

enum class Palette { k256, k16, k8 };

// One line per attribute sample whose colours are not the expected ones.
std::vector<std::string> colourMismatches(const PtySession& s, Palette palette) {
  std::vector<std::string> bad;
  for (int attr = 0; attr < 256; ++attr) {
    int fg = attr & 15, bg = attr >> 4;
    testing::TermCell c = s.cell(4 + bg, 2 + fg * 2);
    auto want = [palette](int colour) {
      return palette == Palette::k256 ? xterm256For(colour)
                                      : ansiFor(palette == Palette::k16 ? colour : colour & 7);
    };
    int wantFg = want(fg), wantBg = want(bg);
    bool wantBold = palette == Palette::k8 && fg >= 8;
    bool ok = c.fg.kind == testing::TermColour::Kind::kIndexed && c.fg.index == wantFg &&
              c.bg.kind == testing::TermColour::Kind::kIndexed && c.bg.index == wantBg && c.bold == wantBold;
    if (!ok) {
      char line[120];
      std::snprintf(line, sizeof line, "attr %02X: fg %d bg %d bold %d, want fg %d bg %d bold %d", attr,
                    c.fg.index, c.bg.index, c.bold, wantFg, wantBg, wantBold);
      bad.push_back(line);
    }
  }
  return bad;
}

std::vector<std::string> cp437Rows(const PtySession& s) {
  std::vector<std::string> rows;
  for (int r = 0; r < 8; ++r) rows.push_back(s.text(4 + r, 40, 32));
  return rows;
}

std::vector<std::string> expectedCp437Rows() {
  std::vector<std::string> rows;
  for (int r = 0; r < 8; ++r) {
    std::string row;
    for (int c = 0; c < 32; ++c) row += cp437ToUtf8(static_cast<uint8_t>(r * 32 + c));
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> boxRows() {
  std::vector<std::string> rows = {"┌" + repeat("─", 36) + "┐"};
  for (int i = 0; i < 5; ++i) rows.push_back("│" + repeat(" ", 36) + "│");
  rows.push_back("└" + repeat("─", 36) + "┘");
  rows[2].replace(rows[2].find(' ') + 1, 22, "A box drawn by openBox");
  rows[4].replace(rows[4].find(' ') + 1, 29, "F6 cursor  F7/F8 box  F10 end");
  return rows;
}

std::vector<std::string> textRows(const PtySession& s, int top, int left, int height, int width) {
  std::vector<std::string> rows;
  for (int r = 0; r < height; ++r) rows.push_back(s.text(top + r, left, width));
  return rows;
}

TEST(TerminalConsole, DrawsTheKnownScreenWithExactGlyphsAndColours) {
  Demo d;
  ASSERT_TRUE(d.ready());
  d.s.settle();
  const PtySession& s = d.s;
  EXPECT_TRUE(s.altScreen());
  EXPECT_FALSE(s.cursorVisible());

  EXPECT_EQ(s.text(0, 0, 80), repeat("▀", 80));
  EXPECT_EQ(s.rowText(1), repeat(" ", 24) + "Converting ASCII File For Import");
  EXPECT_EQ(cp437Rows(s), expectedCp437Rows());
  EXPECT_EQ(textRows(s, 13, 40, 7, 38), boxRows());

  EXPECT_EQ(colourMismatches(s, Palette::k256), std::vector<std::string>{});
  testing::TermCell boxCell = s.cell(15, 42);
  EXPECT_EQ(boxCell.fg.index, 231);  // white on green
  EXPECT_EQ(boxCell.bg.index, 34);

  // xterm-256color lets a program set palette entries: each PC colour gets
  // its exact value.
  for (int i = 0; i < 16; ++i) {
    Rgb c = pcRgb(i);
    char osc[40];
    std::snprintf(osc, sizeof osc, "\x1b]4;%d;rgb:%02X/%02X/%02X", xterm256For(i), c.r, c.g, c.b);
    EXPECT_NE(s.output().find(osc), std::string::npos) << "palette entry for PC colour " << i;
  }
}

// A terminal description made for the test, in its own folder.
std::string makeTerminfo(const std::string& name, const std::string& source) {
  std::string dir = ::testing::TempDir() + "terminfo_" + name;
  std::string file = dir + ".src";
  FILE* f = std::fopen(file.c_str(), "w");
  if (!f) return {};
  std::fputs(source.c_str(), f);
  std::fclose(f);
  std::string cmd = "mkdir -p '" + dir + "' && tic -x -o '" + dir + "' '" + file + "' 2>/dev/null";
  return std::system(cmd.c_str()) == 0 ? dir : std::string();
}

// Fewer colours: the standard palette entries; with only eight, a bright
// foreground shows as bold and a bright background loses its brightness.
TEST(TerminalConsole, ColoursOnTerminalsWithFewerColours) {
  // 16 colours but only 256 pairs, so pair 0 must serve one attribute too.
  std::string dir = makeTerminfo("pc16",
                                 "pc16|16 colours and 256 pairs,\n"
                                 "\tcolors#16, pairs#256, ccc@, initc@, use=xterm-256color,\n");
  ASSERT_FALSE(dir.empty()) << "tic could not build the test terminal description";
  struct Case {
    const char* term;
    Palette palette;
  };
  for (const Case& c : {Case{"pc16", Palette::k16}, Case{"rxvt-unicode", Palette::k16},
                        Case{"xterm", Palette::k8}, Case{"linux", Palette::k8}}) {
    SCOPED_TRACE(c.term);
    Demo d(withEnv({{"TERM", c.term}, {"TERMINFO", dir}}));
    ASSERT_TRUE(d.ready());
    d.s.settle();
    EXPECT_EQ(colourMismatches(d.s, c.palette), std::vector<std::string>{});
  }
}

TEST(TerminalConsole, WithoutUtf8LineDrawingUsesTheAlternateCharacterSet) {
  Demo d(withEnv({{"LANG", "C"}, {"LC_ALL", "C"}}));
  ASSERT_TRUE(d.ready());
  d.s.settle();
  // libvterm shows DEC line drawing as the Unicode box characters.
  EXPECT_EQ(textRows(d.s, 13, 40, 7, 38), boxRows());
  EXPECT_NE(d.s.output().find("\x1b(0"), std::string::npos);
  // Everything else is plain ASCII.
  for (unsigned char ch : d.s.output()) ASSERT_LT(ch, 0x80) << "a byte outside ASCII was sent";
  EXPECT_EQ(d.s.text(8, 40, 8), "Cueaaaac");
  // The light and the dark shade stay two glyphs: the column marks of a
  // terminal without colours alternate between them.
  EXPECT_NE(d.s.text(9, 56, 1), d.s.text(9, 58, 1));
}

struct KeyCase {
  const char* name;
  std::string bytes;  // sent as they stand; empty: `key` through the emulator
  TermKey key;
  int mods;
  int code;
};

void runKeyCases(Demo& d, const std::vector<KeyCase>& cases) {
  for (const KeyCase& k : cases) {
    if (k.bytes.empty()) {
      d.s.key(k.key, k.mods);
    } else {
      d.s.send(k.bytes);
    }
    ASSERT_TRUE(d.sawKey(k.code)) << k.name;
  }
}

using testing::kModCtrl;
using testing::kModNone;
using testing::kModShift;

// What xterm sends (the emulator encodes keys in the modes the program set).
TEST(TerminalConsole, XtermKeysArriveAsTheirCodes) {
  Demo d;
  ASSERT_TRUE(d.ready());
  runKeyCases(d, {
                     {"F1", "", TermKey::kF1, kModNone, -59},
                     {"F2", "", TermKey::kF2, kModNone, -60},
                     {"F3", "", TermKey::kF3, kModNone, -61},
                     {"F4", "", TermKey::kF4, kModNone, -62},
                     {"F5", "", TermKey::kF5, kModNone, -63},
                     {"Up", "", TermKey::kUp, kModNone, -72},
                     {"Down", "", TermKey::kDown, kModNone, -80},
                     {"Left", "", TermKey::kLeft, kModNone, -75},
                     {"Right", "", TermKey::kRight, kModNone, -77},
                     {"Home", "", TermKey::kHome, kModNone, -71},
                     {"End", "", TermKey::kEnd, kModNone, -79},
                     {"PgUp", "", TermKey::kPageUp, kModNone, -73},
                     {"PgDn", "", TermKey::kPageDown, kModNone, -81},
                     {"Ins", "", TermKey::kInsert, kModNone, -82},
                     {"Del", "", TermKey::kDelete, kModNone, -83},
                     {"Ctrl+Left", "", TermKey::kLeft, kModCtrl, -115},
                     {"Ctrl+Right", "", TermKey::kRight, kModCtrl, -116},
                     {"Ctrl+Home", "", TermKey::kHome, kModCtrl, -119},
                     {"Ctrl+End", "", TermKey::kEnd, kModCtrl, -117},
                     {"Ctrl+PgUp", "", TermKey::kPageUp, kModCtrl, -132},
                     {"Ctrl+PgDn", "", TermKey::kPageDown, kModCtrl, -118},
                     {"Shift+TAB", "", TermKey::kTab, kModShift, -15},
                     {"TAB", "", TermKey::kTab, kModNone, 9},
                     {"ENTER", "", TermKey::kEnter, kModNone, 13},
                     {"Ctrl+ENTER (CSI 13;5u)", "", TermKey::kEnter, kModCtrl, 10},
                     {"Ctrl+ENTER (CSI 27;5;13~)", std::string(keys::kCtrlEnterOtherKeys), {}, 0, 10},
                     {"Ctrl+J", std::string(keys::kCtrlJ), {}, 0, 10},
                     {"Backspace as DEL", "", TermKey::kBackspace, kModNone, 8},
                     {"Backspace as BS", std::string(keys::kBackspaceBs), {}, 0, 8},
                     {"ESC alone", "", TermKey::kEscape, kModNone, 27},
                     {"ESC then F1", "", TermKey::kF1, kModNone, -59},
                     // The same keys before the terminal is put in application mode.
                     {"Up, normal mode", "\x1b[A", {}, 0, -72},
                     {"Home, normal mode", "\x1b[H", {}, 0, -71},
                     {"End, normal mode", "\x1b[F", {}, 0, -79},
                     {"Ctrl+A", "\x01", {}, 0, 1},
                     {"a", "a", {}, 0, 97},
                     {"e acute", "é", {}, 0, 130},
                     {"block", "█", {}, 0, 219},
                 });
}

// Keys as terminals report them once asked for modified keys (xterm's
// modifyOtherKeys as CSI 27;m;c~, tmux's extended keys as CSI c;m u): the
// program's keys decode as before, a modified key of no meaning is refused and
// never typed.
TEST(TerminalConsole, ModifiedKeysDecodeToThePcKeys) {
  Demo d;
  ASSERT_TRUE(d.ready());
  EXPECT_NE(d.s.output().find(testing::kReportModifiedKeys), std::string::npos);
  runKeyCases(d, {
                     {"Ctrl+ENTER", "\x1b[27;5;13~", {}, 0, 10},
                     {"Ctrl+ENTER, CSI u", "\x1b[13;5u", {}, 0, 10},
                     {"Ctrl+Shift+ENTER", "\x1b[27;6;13~", {}, 0, 10},
                     {"Shift+ENTER", "\x1b[27;2;13~", {}, 0, 13},
                     {"ENTER, CSI u", "\x1b[13u", {}, 0, 13},
                     {"Ctrl+J", "\x1b[27;5;106~", {}, 0, 10},
                     {"Ctrl+J, CSI u", "\x1b[106;5u", {}, 0, 10},
                     {"Ctrl+A", "\x1b[97;5u", {}, 0, 1},
                     {"Shift+TAB", "\x1b[27;2;9~", {}, 0, -15},
                     {"Shift+TAB, CSI u", "\x1b[9;2u", {}, 0, -15},
                     {"Ctrl+TAB", "\x1b[27;5;9~", {}, 0, 9},
                     {"ESC", "\x1b[27;1;27~", {}, 0, 27},
                     {"ESC, CSI u", "\x1b[27u", {}, 0, 27},
                     {"Ctrl+Backspace", "\x1b[27;5;127~", {}, 0, 8},
                     {"Shift+A", "\x1b[27;2;65~", {}, 0, 'A'},
                     {"Shift+a, CSI u", "\x1b[97;2u", {}, 0, 'A'},
                     {"comma", "\x1b[27;1;44~", {}, 0, ','},
                     {"Num Lock does not count", "\x1b[13;133u", {}, 0, 10},
                     {"Ctrl+Left", "\x1b[1;5D", {}, 0, -115},
                     {"Ctrl+PgDn", "\x1b[6;5~", {}, 0, -118},
                     {"Shift+TAB, CSI Z", "\x1b[Z", {}, 0, -15},
                 });
  // Alt and Meta with any key, Ctrl with a digit or a blank: no key.
  int bells = d.s.bells();
  for (const char* seq :
       {"\x1b[27;3;13~", "\x1b[27;3;97~", "\x1b[97;9u", "\x1b[27;5;49~", "\x1b[32;5u", "\x1b[57399u"}) {
    SCOPED_TRACE(seq + 1);
    d.s.send(seq);
    d.s.settle(60);
  }
  d.s.type("z");
  ASSERT_TRUE(d.sawKey('z'));
  EXPECT_EQ(d.s.bells(), bells + 6);
}

void expectTerminalGivenBack(PtySession& s);

// A terminal reporting Ctrl+C, Ctrl+\ as modified keys, where the terminal
// driver would have raised the signal from the plain byte.
TEST(TerminalConsole, ControlKeysReportedAsModifiedKeysBreakTheRun) {
  for (const char* seq : {"\x1b[99;5u", "\x1b[27;5;99~", "\x1b[92;5u"}) {
    SCOPED_TRACE(seq + 1);
    Demo d;
    ASSERT_TRUE(d.ready());
    d.s.send(seq);
    testing::ExitStatus e = d.s.waitExit();
    EXPECT_TRUE(e.exited) << describe(e);
    EXPECT_EQ(e.code, 16);
    expectTerminalGivenBack(d.s);
  }
}

// The Linux console would show the request as text.
TEST(TerminalConsole, TheLinuxConsoleIsNotAskedForModifiedKeys) {
  Demo d(withEnv({{"TERM", "linux"}}));
  ASSERT_TRUE(d.ready());
  EXPECT_EQ(d.s.output().find(testing::kReportModifiedKeys), std::string::npos);
  d.s.key(TermKey::kF10);
  EXPECT_EQ(d.s.waitExit().code, 0);
  EXPECT_EQ(d.s.output().find(testing::kPlainModifiedKeys), std::string::npos);
}

// tmux and screen (their own terminal descriptions), the Linux console, rxvt.
TEST(TerminalConsole, OtherTerminalsKeysArriveAsTheirCodes) {
  struct TermCase {
    const char* term;
    std::vector<KeyCase> keys;
  };
  const std::vector<TermCase> terms = {
      {"tmux-256color",
       {{"F1", "\x1bOP", {}, 0, -59},
        {"F5", "\x1b[15~", {}, 0, -63},
        {"Home", "\x1b[1~", {}, 0, -71},
        {"End", "\x1b[4~", {}, 0, -79},
        {"Up", "\x1bOA", {}, 0, -72},
        {"Ctrl+Left", "\x1b[1;5D", {}, 0, -115},
        {"Ctrl+PgDn", "\x1b[6;5~", {}, 0, -118},
        {"Shift+TAB", "\x1b[Z", {}, 0, -15},
        {"Backspace", "\x7f", {}, 0, 8}}},
      // screen-256color describes no Ctrl+cursor keys.
      {"screen-256color",
       {{"Home", "\x1b[1~", {}, 0, -71},
        {"End", "\x1b[4~", {}, 0, -79},
        {"Ctrl+Left", "\x1b[1;5D", {}, 0, -115},
        {"Ctrl+Right", "\x1b[1;5C", {}, 0, -116},
        {"Ctrl+Home", "\x1b[1;5H", {}, 0, -119},
        {"Ctrl+End", "\x1b[1;5F", {}, 0, -117},
        {"Ctrl+PgUp", "\x1b[5;5~", {}, 0, -132},
        {"Ctrl+PgDn", "\x1b[6;5~", {}, 0, -118},
        {"ESC alone", "\x1b", {}, 0, 27}}},
      {"linux",
       {{"F1", "\x1b[[A", {}, 0, -59},
        {"F2", "\x1b[[B", {}, 0, -60},
        {"F5", "\x1b[[E", {}, 0, -63},
        {"Home", "\x1b[1~", {}, 0, -71},
        {"End", "\x1b[4~", {}, 0, -79},
        {"Up", "\x1b[A", {}, 0, -72},
        {"Ins", "\x1b[2~", {}, 0, -82},
        {"Del", "\x1b[3~", {}, 0, -83},
        {"Shift+TAB", "\x1b[Z", {}, 0, -15},
        {"Backspace", "\x7f", {}, 0, 8},
        {"Ctrl+J", "\n", {}, 0, 10},
        {"ENTER", "\r", {}, 0, 13}}},
      {"rxvt-unicode-256color",
       {{"F1", "\x1b[11~", {}, 0, -59},
        {"Home", "\x1b[7~", {}, 0, -71},
        {"End", "\x1b[8~", {}, 0, -79},
        {"Ctrl+Left", "\x1bOd", {}, 0, -115},
        {"Ctrl+Right", "\x1bOc", {}, 0, -116},
        {"Ctrl+Home", "\x1b[7^", {}, 0, -119},
        {"Ctrl+End", "\x1b[8^", {}, 0, -117},
        {"Ctrl+PgUp", "\x1b[5^", {}, 0, -132}}},
  };
  for (const TermCase& t : terms) {
    SCOPED_TRACE(t.term);
    Demo d(withEnv({{"TERM", t.term}}));
    ASSERT_TRUE(d.ready());
    runKeyCases(d, t.keys);
  }
}

TEST(TerminalConsole, CharactersWithoutACodeAreRefused) {
  Demo d;
  ASSERT_TRUE(d.ready());
  int bells = d.s.bells();
  // α is code 224, the extended-key prefix; the euro sign has no code; Alt+x
  // is no key of the PC set.
  d.s.type("α");
  d.s.type("€");
  d.s.send("\x1bx");
  d.s.type("z");
  ASSERT_TRUE(d.sawKey('z'));
  EXPECT_EQ(d.s.bells(), bells + 3);
}

TEST(TerminalConsole, CursorShapesFollowTheGrid) {
  Demo d;
  ASSERT_TRUE(d.ready());
  EXPECT_FALSE(d.s.cursorVisible());
  d.s.key(TermKey::kF6);
  ASSERT_TRUE(d.s.waitForText("CURSOR normal"));
  d.s.settle();
  EXPECT_TRUE(d.s.cursorVisible());
  EXPECT_FALSE(d.s.cursorBlink());
  EXPECT_EQ(d.s.cursorRow(), 21);
  EXPECT_EQ(d.s.cursorCol(), 20);
  d.s.key(TermKey::kF6);
  ASSERT_TRUE(d.s.waitForText("CURSOR insert"));
  d.s.settle();
  EXPECT_TRUE(d.s.cursorVisible());
  EXPECT_TRUE(d.s.cursorBlink()) << "the insert cursor is the terminal's very visible one";
  d.s.key(TermKey::kF6);
  ASSERT_TRUE(d.s.waitForText("CURSOR hidden"));
  d.s.settle();
  EXPECT_FALSE(d.s.cursorVisible());
}

TEST(TerminalConsole, ABoxClosedLeavesTheScreenAsBefore) {
  Demo d;
  ASSERT_TRUE(d.ready());
  d.s.settle();
  std::vector<std::string> before = textRows(d.s, 0, 0, 24, 80);
  d.s.key(TermKey::kF7);
  ASSERT_TRUE(d.s.waitForTextAt(12, 30, "A second box"));
  d.s.key(TermKey::kF8);
  ASSERT_TRUE(d.s.waitForTextGone("A second box"));
  d.s.settle();
  EXPECT_EQ(textRows(d.s, 0, 0, 24, 80), before);
  EXPECT_EQ(colourMismatches(d.s, Palette::k256), std::vector<std::string>{});
}

// The terminal as the shell had it: normal screen, cursor shown, nothing left
// of the program's screen, line mode with echo.
void expectTerminalGivenBack(PtySession& s) {
  EXPECT_TRUE(s.normalScreen()) << s.dump();
  std::vector<std::string> rows;
  for (int r = 0; r < s.rows(); ++r) rows.push_back(s.rowText(r));
  EXPECT_EQ(rows, std::vector<std::string>(static_cast<size_t>(s.rows()))) << s.dump();
  EXPECT_TRUE(s.lineMode());
  EXPECT_TRUE(testing::modifiedKeysReset(s.output()));
  // The palette entries the program set are given back too.
  size_t lastSet = s.output().rfind("\x1b]4;");
  ASSERT_NE(lastSet, std::string::npos);
  EXPECT_NE(s.output().find("\x1b]104", lastSet), std::string::npos);
}

TEST(TerminalConsole, ResizeShowsANoticeWhenSmallAndRepaintsWhenLargeAgain) {
  Demo d;
  ASSERT_TRUE(d.ready());
  d.s.resize(20, 60);
  ASSERT_TRUE(d.s.waitForText("too small"));
  EXPECT_TRUE(d.s.screenContains("80 columns"));
  int bells = d.s.bells();
  d.s.type("a");  // refused while the screen cannot be seen
  d.s.settle();
  EXPECT_EQ(d.s.bells(), bells + 1);
  d.s.resize(30, 100);
  ASSERT_TRUE(d.s.waitForText("CURSOR hidden"));
  d.s.settle();
  EXPECT_FALSE(d.s.screenContains("too small"));
  EXPECT_EQ(cp437Rows(d.s), expectedCp437Rows());
  EXPECT_EQ(textRows(d.s, 13, 40, 7, 38), boxRows());
  d.s.type("b");
  EXPECT_TRUE(d.sawKey('b'));
  d.s.key(TermKey::kF10);
  EXPECT_EQ(d.s.waitExit().code, 0);
  expectTerminalGivenBack(d.s);
}

TEST(TerminalConsole, EveryWayOutGivesTheTerminalBack) {
  struct Way {
    const char* name;
    std::function<void(PtySession&)> leave;
    int code;
  };
  const std::vector<Way> ways = {
      {"F10", [](PtySession& s) { s.key(TermKey::kF10); }, 0},
      {"Ctrl+C typed", [](PtySession& s) { s.ctrl('c'); }, 16},
      {"SIGINT", [](PtySession& s) { s.sendSignal(SIGINT); }, 16},
      {"SIGTERM", [](PtySession& s) { s.sendSignal(SIGTERM); }, 16},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    Demo d;
    ASSERT_TRUE(d.ready());
    w.leave(d.s);
    testing::ExitStatus e = d.s.waitExit();
    EXPECT_TRUE(e.exited) << describe(e);
    EXPECT_EQ(e.code, w.code);
    expectTerminalGivenBack(d.s);
  }
}

TEST(TerminalConsole, ACrashGivesTheTerminalBack) {
  struct Way {
    const char* name;
    std::vector<std::string> args;
    bool sendSegv;  // else F9 crashes it
    int signal;
  };
  const std::vector<Way> ways = {
      {"SIGSEGV sent", {}, true, SIGSEGV},
      {"a fault", {"--f9", "fault"}, false, SIGSEGV},
      {"abort", {"--f9", "abort"}, false, SIGABRT},
  };
  // Under AddressSanitizer its own handler would report the fault (after ours
  // has reset the terminal) and exit with 1; here the signal itself is wanted.
  const char* asan = std::getenv("ASAN_OPTIONS");
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    Demo d(withEnv({{"ASAN_OPTIONS", std::string(asan ? asan : "") + ":handle_segv=0"}}), w.args);
    ASSERT_TRUE(d.ready());
    if (w.sendSegv) {
      d.s.sendSignal(SIGSEGV);
    } else {
      d.s.key(TermKey::kF9);
    }
    testing::ExitStatus e = d.s.waitExit();
    EXPECT_EQ(e.signal, w.signal) << describe(e);
    expectTerminalGivenBack(d.s);
  }
}

// Ctrl+Z: the shell gets plain keys while the program is stopped, and the
// program asks for modified keys again when it goes on.
TEST(TerminalConsole, SuspendAndResumeResetAndAskForModifiedKeysAgain) {
  Demo d;
  ASSERT_TRUE(d.ready());
  d.s.settle();
  const size_t before = d.s.output().size();
  auto after = [&](std::string_view what, size_t from) { return d.s.output().find(what, from); };
  d.s.sendSignal(SIGTSTP);
  ASSERT_TRUE(d.s.waitUntil([&] { return after(testing::kPlainModifiedKeys, before) != std::string::npos; },
                            "modified keys reset on suspend"));
  // A SIGCONT sent with the stop still pending would cancel it.
  d.s.sendSignal(SIGCONT);
  ASSERT_TRUE(d.s.waitUntil(
      [&] {
        return after(testing::kReportModifiedKeys, after(testing::kPlainModifiedKeys, before)) !=
               std::string::npos;
      },
      "modified keys asked for again on resume"));
  d.s.type("b");
  EXPECT_TRUE(d.sawKey('b'));
  d.s.key(TermKey::kF10);
  EXPECT_EQ(d.s.waitExit().code, 0);
  expectTerminalGivenBack(d.s);
}

// The progress box is drawn far more often than a terminal can show it; the
// frames that are sent must still come while the work runs, not only at its
// end. The pretend scan is long enough to span several send intervals.
TEST(TerminalConsole, ProgressDuringLongWorkReachesTheScreen) {
  // Long enough for several frames at 50 ms even when the machine is busy.
  constexpr long kLines = 40000000;
  Demo d({}, {"--progress", std::to_string(kLines)});
  std::set<long> shown;  // line numbers seen in the box while it was up
  ASSERT_TRUE(d.s.waitUntil(
      [&] {
        std::string box = d.s.text(11, 22, 24);
        if (box.rfind("Reading line ", 0) == 0) shown.insert(std::atol(box.c_str() + 13));
        return d.s.screenContains("PROGRESS " + std::to_string(kLines) + " lines");
      },
      "the end of the pretend scan", 60000));
  ASSERT_GE(shown.size(), 2u) << "progress frames seen before the end: " << shown.size();
  EXPECT_LT(*shown.rbegin(), kLines);
  EXPECT_TRUE(d.s.screenContains("CURSOR hidden"));
  EXPECT_FALSE(d.s.screenContains("Reading line"));
}

TEST(TerminalConsole, WithoutATerminalOpenRefuses) {
  std::string cmd = kDemo + " </dev/null 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int st = pclose(p);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 2);
  EXPECT_EQ(out, "screen_demo: standard input and output must be a terminal\n");
}

}  // namespace
}  // namespace ac
