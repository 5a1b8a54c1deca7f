// A program run in a pseudo-terminal for end-to-end tests: its output is read
// into a terminal emulator (libvterm), so a test sees the screen as a user
// would (glyphs, colours, cursor, alternate screen) and types keys the way a
// terminal sends them.
//
//   PtySession s(ASCIICONV_BINARY_DIR "/asciiconv", {"PARAMS.TXT"});
//   ASSERT_TRUE(s.waitForText("Function Status:"));
//   s.key(TermKey::kF1);
//   s.type("y");
//   ExitStatus e = s.waitExit();
//   EXPECT_TRUE(s.normalScreen());
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ac::testing {

// Keys the emulated terminal encodes itself, following the modes the program
// set (application cursor keys after keypad(), for one).
enum class TermKey {
  kEnter,
  kTab,
  kBackspace,
  kEscape,
  kUp,
  kDown,
  kLeft,
  kRight,
  kInsert,
  kDelete,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};
inline constexpr int kModNone = 0;
inline constexpr int kModShift = 1;
inline constexpr int kModAlt = 2;
inline constexpr int kModCtrl = 4;

// Byte sequences as terminals send them, for keys sent with send().
namespace keys {
inline constexpr std::string_view kCtrlJ = "\n";
inline constexpr std::string_view kBackspaceDel = "\x7f";
inline constexpr std::string_view kBackspaceBs = "\b";
inline constexpr std::string_view kEscape = "\x1b";
inline constexpr std::string_view kCtrlEnterCsiU = "\x1b[13;5u";
inline constexpr std::string_view kCtrlEnterOtherKeys = "\x1b[27;5;13~";
// xterm in application cursor mode (what a curses program puts it in).
inline constexpr std::string_view kUp = "\x1bOA", kDown = "\x1bOB", kRight = "\x1bOC", kLeft = "\x1bOD";
inline constexpr std::string_view kHome = "\x1bOH", kEnd = "\x1bOF";
inline constexpr std::string_view kPgUp = "\x1b[5~", kPgDn = "\x1b[6~";
inline constexpr std::string_view kIns = "\x1b[2~", kDel = "\x1b[3~";
inline constexpr std::string_view kF1 = "\x1bOP", kF2 = "\x1bOQ", kF3 = "\x1bOR", kF4 = "\x1bOS";
inline constexpr std::string_view kF5 = "\x1b[15~", kF10 = "\x1b[21~";
inline constexpr std::string_view kShiftTab = "\x1b[Z";
inline constexpr std::string_view kCtrlLeft = "\x1b[1;5D", kCtrlRight = "\x1b[1;5C";
inline constexpr std::string_view kCtrlHome = "\x1b[1;5H", kCtrlEnd = "\x1b[1;5F";
inline constexpr std::string_view kCtrlPgUp = "\x1b[5;5~", kCtrlPgDn = "\x1b[6;5~";
}  // namespace keys

struct TermColour {
  enum class Kind { kDefault, kIndexed, kRgb };
  Kind kind = Kind::kDefault;
  int index = -1;               // kIndexed: the palette entry
  uint8_t r = 0, g = 0, b = 0;  // kRgb
  bool operator==(const TermColour&) const = default;
};

struct TermCell {
  std::string glyph;  // UTF-8; a blank for an empty cell
  TermColour fg, bg;
  bool bold = false;
  bool reverse = false;
};

struct ExitStatus {
  bool exited = false;  // ended by itself (code valid)
  int code = -1;
  int signal = 0;         // ended by this signal
  bool timedOut = false;  // still running when the wait ended
};
std::string describe(const ExitStatus& e);

// xterm's modifyOtherKeys: the program's request that the terminal report
// modified keys (Ctrl+ENTER apart from ENTER), and the reset.
inline constexpr std::string_view kReportModifiedKeys = "\x1b[>4;1m";
inline constexpr std::string_view kPlainModifiedKeys = "\x1b[>4;0m";
// Succeeds when `output` asks for modified keys and resets them after the
// last request.
::testing::AssertionResult modifiedKeysReset(std::string_view output);

class PtySession {
 public:
  struct Options {
    int rows = 25;
    int columns = 80;
    // Set in the child after TERM=xterm-256color, LANG=LC_ALL=C.UTF-8 (and so
    // able to replace those); an empty value unsets the variable.
    std::vector<std::pair<std::string, std::string>> env;
    std::string workDir;  // empty: the test's own
  };
  static constexpr int kDefaultTimeoutMs = 10000;

  PtySession(const std::string& program, const std::vector<std::string>& args);
  PtySession(const std::string& program, const std::vector<std::string>& args, Options options);
  ~PtySession();  // a child still running is killed
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // False with the reason in startError() when the program could not be started.
  bool started() const { return pid_ > 0; }
  const std::string& startError() const { return startError_; }
  pid_t pid() const { return pid_; }

  // Input, as the terminal sends it.
  void send(std::string_view bytes);
  void key(TermKey k, int mods = kModNone);
  void type(std::string_view utf8);  // typed characters
  void ctrl(char letter);            // Ctrl+letter as its control byte

  // Reads output into the screen for up to `ms`, returning early when the
  // child has ended and everything it wrote was read.
  void pump(int ms);
  // Waits until the predicate holds, reading output meanwhile; the failure
  // message names `what` and shows the screen.
  ::testing::AssertionResult waitUntil(const std::function<bool()>& done, const std::string& what,
                                       int timeoutMs = kDefaultTimeoutMs);
  ::testing::AssertionResult waitForText(std::string_view text, int timeoutMs = kDefaultTimeoutMs);
  ::testing::AssertionResult waitForTextAt(int row, int col, std::string_view text,
                                           int timeoutMs = kDefaultTimeoutMs);
  ::testing::AssertionResult waitForTextGone(std::string_view text, int timeoutMs = kDefaultTimeoutMs);
  // Until no output has come for `quietMs`.
  void settle(int quietMs = 150, int timeoutMs = kDefaultTimeoutMs);

  // The screen.
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  TermCell cell(int row, int col) const;
  std::string text(int row, int col, int width) const;  // UTF-8, blanks kept
  std::string rowText(int row) const;                   // trailing blanks cut
  bool screenContains(std::string_view text) const;
  std::string dump() const;  // every row, for failure messages
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool cursorBlink() const { return cursorBlink_; }
  bool altScreen() const { return altScreen_; }
  // Back on the normal screen with the cursor shown: the terminal as a shell had it.
  bool normalScreen() const { return !altScreen_ && cursorVisible_; }
  // The terminal's line discipline is in line mode with echo, as a shell leaves it.
  bool lineMode() const;
  // Ctrl+S and Ctrl+Q stop and start output (IXON), as a shell has it.
  bool flowControl() const;
  int bells() const { return bells_; }
  // Every byte the program wrote, to look for sequences.
  const std::string& output() const { return output_; }

  void resize(int rows, int columns);
  void sendSignal(int sig);
  // Waits for the program to end (reading its output to the end).
  ExitStatus waitExit(int timeoutMs = kDefaultTimeoutMs);

  struct Emulator;  // libvterm state

 private:
  void start(const std::string& program, const std::vector<std::string>& args, const Options& o);
  void feed(const char* data, size_t n);
  std::string splitPrivateModes(const char* data, size_t n);
  bool readOnce(int timeoutMs);  // false: nothing came
  void reap(bool wait);

  pid_t pid_ = -1;
  int master_ = -1;
  bool eof_ = false;
  bool reaped_ = false;
  ExitStatus status_;
  std::string startError_;
  int rows_ = 25;
  int columns_ = 80;
  std::string output_;
  std::string heldBack_;  // an unfinished escape sequence from the last read
  std::unique_ptr<Emulator> emu_;
  int cursorRow_ = 0;
  int cursorCol_ = 0;
  bool cursorVisible_ = true;
  bool cursorBlink_ = false;
  bool altScreen_ = false;
  int bells_ = 0;

  friend struct Emulator;
};

}  // namespace ac::testing
