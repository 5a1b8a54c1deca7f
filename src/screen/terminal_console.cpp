#include "screen/terminal_console.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <thread>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/cp437.h"
#include "util/crash_files.h"
#include "util/utf8.h"
#include "util/interrupt.h"

// Last, so that the curses macros cannot rewrite names in the headers above.
#define NCURSES_WIDECHAR 1
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace ac {

namespace {

constexpr int kCells = Console::kColumns * Console::kRows;
constexpr int kEscDelayMs = 50;
constexpr int kWakeMs = 100;           // a blocked key read looks for signals this often
constexpr auto kPresentInterval = std::chrono::milliseconds(50);
constexpr auto kIdlePollInterval = std::chrono::milliseconds(2);

// ---------------------------------------------------------------------------
// Crash reset. A signal handler can reach nothing but process-wide data, so the
// bytes that give the terminal back are prepared here while curses starts.

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr int kCrashSignalCount = sizeof(kCrashSignals) / sizeof(kCrashSignals[0]);

struct CrashReset {
  char bytes[1024];
  size_t length = 0;
  int fd = -1;
  termios modes{};
  bool haveModes = false;
  struct sigaction previous[kCrashSignalCount];
  volatile std::sig_atomic_t armed = 0;
};
CrashReset g_crash;

extern "C" void onCrashSignal(int sig, siginfo_t* info, void*) {
  // The spill file of the line index can be as large as the input file.
  removeCrashFile();
  if (g_crash.armed) {
    g_crash.armed = 0;
    size_t done = 0;
    while (done < g_crash.length) {
      ssize_t n = write(g_crash.fd, g_crash.bytes + done, g_crash.length - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    if (g_crash.haveModes) tcsetattr(g_crash.fd, TCSANOW, &g_crash.modes);
  }
  for (int i = 0; i < kCrashSignalCount; ++i)
    if (kCrashSignals[i] == sig) sigaction(sig, &g_crash.previous[i], nullptr);
  // A fault happens again when the instruction reruns and reaches the previous
  // handler with its own details; a sent signal (kill, raise, abort) has to be
  // sent again.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

void armCrashReset() {
  struct sigaction sa {};
  sa.sa_sigaction = onCrashSignal;
  sa.sa_flags = SA_SIGINFO;
  sigemptyset(&sa.sa_mask);
  for (int i = 0; i < kCrashSignalCount; ++i) sigaction(kCrashSignals[i], &sa, &g_crash.previous[i]);
  g_crash.armed = 1;
}

void disarmCrashReset() {
  if (!g_crash.armed) return;
  g_crash.armed = 0;
  for (int i = 0; i < kCrashSignalCount; ++i) sigaction(kCrashSignals[i], &g_crash.previous[i], nullptr);
}

// ---------------------------------------------------------------------------
// Modified keys. Most terminals send CR for Ctrl+ENTER unless the program asks
// them to report modified keys (xterm's modifyOtherKeys; level 1 leaves every
// key with a meaning of its own as it was). Terminals that do not know the
// request ignore it, but the Linux console would show it as text.

constexpr char kReportModifiedKeys[] = "\x1b[>4;1m";
constexpr char kPlainModifiedKeys[] = "\x1b[>4;0m";

bool terminalTakesModifiedKeys() {
  const char* term = std::getenv("TERM");
  return !(term && std::strncmp(term, "linux", 5) == 0);
}

void writeAll(int fd, const char* bytes, size_t length) {
  size_t done = 0;
  while (done < length) {
    ssize_t n = write(fd, bytes + done, length - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
}

// Suspending (Ctrl+Z) runs curses' own handler, which gives the terminal back
// and draws the screen again on resume; around it the terminal is told to
// stop and to start again reporting modified keys, so that the shell in
// between gets plain keys.
struct SuspendReset {
  struct sigaction previous {};
  volatile std::sig_atomic_t armed = 0;
};
SuspendReset g_suspend;

extern "C" void onSuspendSignal(int sig) {
  int savedErrno = errno;
  writeAll(STDOUT_FILENO, kPlainModifiedKeys, sizeof kPlainModifiedKeys - 1);
  g_suspend.previous.sa_handler(sig);
  if (g_suspend.armed) writeAll(STDOUT_FILENO, kReportModifiedKeys, sizeof kReportModifiedKeys - 1);
  errno = savedErrno;
}

// Only curses' handler is wrapped: an ignored SIGTSTP never suspends.
void armSuspendReset() {
  struct sigaction current {};
  if (sigaction(SIGTSTP, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) || current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)
    return;
  g_suspend.previous = current;
  struct sigaction sa = current;
  sa.sa_handler = onSuspendSignal;
  g_suspend.armed = 1;
  sigaction(SIGTSTP, &sa, nullptr);
}

void disarmSuspendReset() {
  if (!g_suspend.armed) return;
  g_suspend.armed = 0;
  sigaction(SIGTSTP, &g_suspend.previous, nullptr);
}

// The signal the terminal driver would raise for a control key that a
// terminal reported as a modified key instead of its byte.
int controlKeySignal(int key) {
  switch (key) {
    case 3: return SIGINT;
    case 28: return SIGQUIT;
    case 26: return SIGTSTP;
    default: return 0;
  }
}

// A terminfo string without its padding ("$<5>"), which only timing needs.
std::string capability(const char* name) {
  const char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Colours.

struct Rgb {
  int r, g, b;
};
// The PC's 16 text colours.
constexpr Rgb kPcRgb[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
// The nearest entries of the xterm 256-colour palette (colour cube and grey
// ramp); these entries are fixed, unlike the user-themed first 16, and where
// the terminal lets us they are set to the PC's values exactly.
constexpr short kXterm256[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                                 240, 63, 83, 87, 203, 207, 227, 231};
// The PC orders blue, green, cyan, red ...; ANSI orders red, green, yellow, blue ...
constexpr short kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

struct Style {
  short pair = 0;
  attr_t attrs = A_NORMAL;
};

struct Glyph {
  wchar_t ch = L' ';
  attr_t attrs = A_NORMAL;  // A_ALTCHARSET for line drawing outside UTF-8
};

// ---------------------------------------------------------------------------
// Glyphs outside a UTF-8 locale: line and block graphics through the
// terminal's alternate character set, everything else as plain ASCII.

char acsLetter(int code) {
  switch (code) {
    case 179: case 186: return 'x';
    case 180: case 181: case 182: case 185: return 'u';
    case 183: case 184: case 187: case 191: return 'k';
    case 188: case 189: case 190: case 217: return 'j';
    case 192: case 200: case 211: case 212: return 'm';
    case 193: case 202: case 207: case 208: return 'v';
    case 194: case 203: case 209: case 210: return 'w';
    case 195: case 198: case 199: case 204: return 't';
    case 196: case 205: return 'q';
    case 197: case 206: case 215: case 216: return 'n';
    case 201: case 213: case 214: case 218: return 'l';
    case 176: case 177: case 178: return 'a';
    case 219: case 221: case 222: case 254: return '0';
    case 220: return 's';
    case 223: return 'o';
    case 4: return '`';
    case 7: case 249: case 250: return '~';
    case 16: case 26: return '+';
    case 17: case 27: return ',';
    case 24: case 30: return '-';
    case 25: case 31: return '.';
    case 156: return '}';
    case 227: return '{';
    case 241: return 'g';
    case 242: return 'z';
    case 243: return 'y';
    case 248: return 'f';
    default: return 0;
  }
}

char asciiStandIn(int code) {
  static const char kLow[] = " oovd**.#o#mfdd*><|!PS-|^v><L-^v";
  static const char kHigh[] =
      "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>"  // 128..175
      "###|++++++|+++++++++-+++++++==+=+++++++++++####"   // 176..222
      "#"                                                 // 223
      "aBGpSsutFTOd8pen=+><()/~o..vn2# ";                 // 224..255
  if (code < 32) return kLow[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '^';
  return kHigh[code - 128];
}

// ---------------------------------------------------------------------------
// Keys. A key is kept as a PC key value: 1..255 a character, negative the
// scan code of an extended key.

namespace scan {
constexpr int kShiftTab = 15, kF1 = 59, kF11 = 133, kShiftF1 = 84, kCtrlF1 = 94, kAltF1 = 104;
constexpr int kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
              kPgDn = 81, kIns = 82, kDel = 83;
constexpr int kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118, kCtrlHome = 119,
              kCtrlPgUp = 132, kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147;
}  // namespace scan

constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4;

// F1..F12 with modifiers, as the PC numbers them.
int functionKey(int n, int mods) {
  if (n >= 11) {
    int base = scan::kF11 + (n - 11);
    if (mods & kModAlt) return -(base + 6);
    if (mods & kModCtrl) return -(base + 4);
    if (mods & kModShift) return -(base + 2);
    return -base;
  }
  int base = mods & kModAlt     ? scan::kAltF1
             : mods & kModCtrl  ? scan::kCtrlF1
             : mods & kModShift ? scan::kShiftF1
                                : scan::kF1;
  return -(base + n - 1);
}

// Cursor-pad keys; the Ctrl forms where the PC has them.
int cursorKey(int plain, int mods) {
  if (!(mods & kModCtrl)) return -plain;
  switch (plain) {
    case scan::kLeft: return -scan::kCtrlLeft;
    case scan::kRight: return -scan::kCtrlRight;
    case scan::kHome: return -scan::kCtrlHome;
    case scan::kEnd: return -scan::kCtrlEnd;
    case scan::kPgUp: return -scan::kCtrlPgUp;
    case scan::kPgDn: return -scan::kCtrlPgDn;
    case scan::kUp: return -scan::kCtrlUp;
    case scan::kDown: return -scan::kCtrlDown;
    case scan::kIns: return -scan::kCtrlIns;
    case scan::kDel: return -scan::kCtrlDel;
    default: return -plain;
  }
}

// VT220-style "CSI n ~" numbers.
int tildeKey(int n, int mods) {
  switch (n) {
    case 1: case 7: return cursorKey(scan::kHome, mods);
    case 2: return cursorKey(scan::kIns, mods);
    case 3: return cursorKey(scan::kDel, mods);
    case 4: case 8: return cursorKey(scan::kEnd, mods);
    case 5: return cursorKey(scan::kPgUp, mods);
    case 6: return cursorKey(scan::kPgDn, mods);
    case 11: case 12: case 13: case 14: case 15: return functionKey(n - 10, mods);
    case 17: case 18: case 19: case 20: case 21: return functionKey(n - 11, mods);
    case 23: case 24: return functionKey(n - 12, mods);
    default: return 0;
  }
}

int letterKey(int final, int mods) {
  switch (final) {
    case 'A': return cursorKey(scan::kUp, mods);
    case 'B': return cursorKey(scan::kDown, mods);
    case 'C': return cursorKey(scan::kRight, mods);
    case 'D': return cursorKey(scan::kLeft, mods);
    case 'H': return cursorKey(scan::kHome, mods);
    case 'F': return cursorKey(scan::kEnd, mods);
    case 'P': case 'Q': case 'R': case 'S': return functionKey(final - 'P' + 1, mods);
    default: return 0;
  }
}

// The numeric keypad in application mode: SS3 p..y are the digits.
int keypadChar(int c) {
  if (c >= 'p' && c <= 'y') return '0' + (c - 'p');
  switch (c) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return 0;
  }
}

// Key codes of curses that stand for a key of the PC keyboard.
const std::unordered_map<int, int>& standardKeys() {
  static const std::unordered_map<int, int> keys = {
      {KEY_UP, -scan::kUp},       {KEY_DOWN, -scan::kDown},    {KEY_LEFT, -scan::kLeft},
      {KEY_RIGHT, -scan::kRight}, {KEY_HOME, -scan::kHome},    {KEY_END, -scan::kEnd},
      {KEY_PPAGE, -scan::kPgUp},  {KEY_NPAGE, -scan::kPgDn},   {KEY_IC, -scan::kIns},
      {KEY_DC, -scan::kDel},      {KEY_FIND, -scan::kHome},    {KEY_SELECT, -scan::kEnd},
      {KEY_A1, -scan::kHome},     {KEY_A3, -scan::kPgUp},      {KEY_C1, -scan::kEnd},
      {KEY_C3, -scan::kPgDn},     {KEY_SLEFT, -scan::kLeft},   {KEY_SRIGHT, -scan::kRight},
      {KEY_SR, -scan::kUp},       {KEY_SF, -scan::kDown},      {KEY_SHOME, -scan::kHome},
      {KEY_SEND, -scan::kEnd},    {KEY_SPREVIOUS, -scan::kPgUp}, {KEY_SNEXT, -scan::kPgDn},
      {KEY_SIC, -scan::kIns},     {KEY_SDC, -scan::kDel},      {KEY_BTAB, -scan::kShiftTab},
      {KEY_BACKSPACE, 8},         {KEY_ENTER, 13},
      {KEY_F(1), -59}, {KEY_F(2), -60}, {KEY_F(3), -61}, {KEY_F(4), -62}, {KEY_F(5), -63},
      {KEY_F(6), -64}, {KEY_F(7), -65}, {KEY_F(8), -66}, {KEY_F(9), -67}, {KEY_F(10), -68},
      {KEY_F(11), -133}, {KEY_F(12), -134},
  };
  return keys;
}

// Extended terminfo keys: their curses codes are given out when the terminal
// description loads, so they are found by capability name.
struct NamedKey {
  const char* cap;
  int key;
};
constexpr NamedKey kNamedKeys[] = {
    {"kLFT5", -scan::kCtrlLeft}, {"kRIT5", -scan::kCtrlRight}, {"kHOM5", -scan::kCtrlHome},
    {"kEND5", -scan::kCtrlEnd},  {"kPRV5", -scan::kCtrlPgUp},  {"kNXT5", -scan::kCtrlPgDn},
    {"kUP5", -scan::kCtrlUp},    {"kDN5", -scan::kCtrlDown},   {"kIC5", -scan::kCtrlIns},
    {"kDC5", -scan::kCtrlDel},
};

// The PC key of a typed character; 0 when it has none.
int charKey(int ch) {
  if (ch == 127 || ch == 8) return 8;  // Backspace, whether the terminal sends DEL or BS
  if (ch <= 0) return 0;               // NUL would read as an extended-key prefix
  if (ch < 128) return ch;
  int code = unicodeToCp437(static_cast<char32_t>(ch));
  return code <= 0 || code == 224 ? 0 : code;  // 224 is the extended-key prefix
}

// A character reported with modifiers (CSI c;m u, CSI 27;m;c ~). Alt, Meta,
// Super and Hyper make no key of the PC set; Caps and Num Lock do not count.
int modifiedCharKey(int ch, int mods) {
  constexpr int kModOther = kModAlt | 8 | 16 | 32;
  if (mods & kModOther) return 0;
  if (ch == 13) return mods & kModCtrl ? 10 : 13;
  if (ch == 9) return mods & kModShift ? -scan::kShiftTab : 9;
  if (ch == 27 || ch == 127 || ch == 8) return charKey(ch);
  if (mods & kModCtrl) return (ch >= 'a' && ch <= 'z') || (ch >= '@' && ch <= '_') ? ch & 0x1F : 0;
  // Some terminals report the unshifted letter.
  if ((mods & kModShift) && ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
  return charKey(ch);
}

// Reports that are no key (mouse, focus, answers to queries) are dropped quietly.
constexpr int kIgnoredKey = 1 << 20;

int csiKey(std::string_view body, char final) {
  if (!body.empty() && std::strchr("<=>?", body[0])) return kIgnoredKey;
  std::vector<int> p;
  size_t start = 0;
  for (;;) {
    size_t semi = body.find(';', start);
    std::string part(body.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
    p.push_back(part.empty() ? -1 : std::atoi(part.c_str()));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  auto arg = [&](size_t i, int def) { return i < p.size() && p[i] >= 0 ? p[i] : def; };
  int mods = std::max(arg(1, 1) - 1, 0);
  switch (final) {
    case '~':
      if (arg(0, 0) == 27) return modifiedCharKey(arg(2, 0), mods);  // xterm modifyOtherKeys
      return tildeKey(arg(0, 0), mods);
    case '^': return tildeKey(arg(0, 0), mods | kModCtrl);   // rxvt Ctrl
    case '$': return tildeKey(arg(0, 0), mods | kModShift);  // rxvt Shift
    case '@': return tildeKey(arg(0, 0), mods | kModCtrl | kModShift);
    case 'u': return modifiedCharKey(arg(0, 0), mods);
    case 'Z': return -scan::kShiftTab;
    default: return letterKey(final, mods);
  }
}

int ss3Key(std::string_view rest) {
  int mods = 0;
  if (rest.size() == 2 && rest[0] >= '2' && rest[0] <= '9') {  // old xterm: SS3 m final
    mods = rest[0] - '1';
    rest.remove_prefix(1);
  }
  if (rest.size() != 1) return 0;
  char c = rest[0];
  if (int key = letterKey(c, mods)) return key;
  switch (c) {
    case 'M': return 13;  // keypad Enter
    case 'a': return -scan::kCtrlUp;  // rxvt Ctrl+arrows
    case 'b': return -scan::kCtrlDown;
    case 'c': return -scan::kCtrlRight;
    case 'd': return -scan::kCtrlLeft;
    default: return keypadChar(c);
  }
}

// The key of an escape sequence as xterm, rxvt, tmux/screen or the Linux
// console sends it (ESC first); 0 when it is none of the PC's keys.
int sequenceKey(std::string_view seq) {
  if (seq.size() < 3 || seq[0] != '\x1b') return 0;
  if (seq[1] == 'O') return ss3Key(seq.substr(2));
  if (seq[1] != '[') return 0;
  if (seq[2] == '[')  // Linux console F1..F5
    return seq.size() == 4 && seq[3] >= 'A' && seq[3] <= 'E' ? functionKey(seq[3] - 'A' + 1, 0) : 0;
  return csiKey(seq.substr(2, seq.size() - 3), seq.back());
}

// Extended keys that the PC reads with a 0 prefix; the cursor pad's get 224.
bool zeroPrefix(int scanCode) {
  return scanCode == scan::kShiftTab || (scanCode >= 59 && scanCode <= 68) ||
         (scanCode >= 84 && scanCode <= 113) || (scanCode >= 133 && scanCode <= 140);
}

}  // namespace

// ---------------------------------------------------------------------------

struct TerminalConsole::Impl {
  explicit Impl(TerminalConsole& console) : con(console) {}

  TerminalConsole& con;
  SCREEN* screen = nullptr;
  WINDOW* input = nullptr;  // a pad: reading keys from it never refreshes stdscr
  bool active = false;
  bool utf8 = false;
  bool paletteChanged = false;
  bool modifiedKeys = false;  // the terminal was asked to report modified keys

  std::array<Style, 256> styles{};
  std::array<Glyph, 256> glyphs{};
  std::unordered_map<int, int> keyCodes;  // curses key code -> PC key value
  Style noticeStyle{};

  std::array<Cell, kCells> sent{};
  bool sentValid = false;
  int sentVisibility = -2;
  CursorShape startShape{};
  bool tooSmall = false;
  bool noticeShown = false;
  std::chrono::steady_clock::time_point lastSend{};
  std::chrono::steady_clock::time_point lastIdlePoll{};

  std::deque<int> bytes;  // PC keyboard bytes not yet read

  // A character of file text that code page 437 lacks: itself where the
  // terminal draws it in one cell, else a stand-in, so columns stay in place.
  Glyph unicodeGlyph(char32_t uc) const {
    if (utf8) {
      const auto wc = static_cast<wchar_t>(uc);
      return {wcwidth(wc) == 1 ? wc : static_cast<wchar_t>(kReplacementChar), A_NORMAL};
    }
    return {L'?', A_NORMAL};
  }

  // ---- setup
  void setupColours();
  void setupGlyphs();
  void setupKeys();
  void prepareCrashReset();
  void startModifiedKeys();
  void stopModifiedKeys();

  // ---- output
  void send();
  void showNotice();
  void checkSize();
  void setVisibility(int v);

  // ---- input
  bool fetch(int timeoutMs);
  int nextRaw(int timeoutMs, bool& isKeyCode);
  void pushKey(int value);
  void pushChar(wint_t ch);
  void takeKeyCode(int code);
  void takeEscape();
  std::string readSequence(char introducer);
  void refuse() { ::beep(); }
};

void TerminalConsole::Impl::setupColours() {
  for (int a = 0; a < 256; ++a) {
    int fg = a & 15, bg = a >> 4;
    Style& s = styles[a];
    s.attrs = (fg >= 8 ? A_BOLD : A_NORMAL) | (bg == 7 || bg >= 8 ? A_REVERSE : A_NORMAL);
  }
  noticeStyle = {};
  if (!has_colors() || start_color() != OK) return;

  const int colours = COLORS;
  const int pairs = COLOR_PAIRS;
  const short* index = kAnsi;
  if (colours >= 256) {
    index = kXterm256;
    if (can_change_color()) {
      auto scale = [](int c) { return static_cast<short>((c * 1000 + 254) / 255); };
      for (int i = 0; i < 16; ++i)
        if (init_color(kXterm256[i], scale(kPcRgb[i].r), scale(kPcRgb[i].g), scale(kPcRgb[i].b)) == OK)
          paletteChanged = true;
    }
  }

  if (colours >= 16 && pairs >= 256) {
    // One pair per PC attribute. Pair 0 keeps the terminal's own colours for
    // what lies outside the grid and for the size notice, unless there is no
    // room past 255; then it becomes black on black.
    const int offset = pairs > 256 ? 1 : 0;
    if (offset == 0) {
      assume_default_colors(index[0], index[0]);
      noticeStyle = {0x07, A_NORMAL};
    } else {
      use_default_colors();
    }
    for (int a = 0; a < 256; ++a) {
      short pair = static_cast<short>(a + offset);
      if (pair > 0) init_pair(pair, index[a & 15], index[a >> 4]);
      styles[a] = {pair, A_NORMAL};
    }
  } else if (colours >= 8 && pairs >= 64) {
    // Eight colours: a bright foreground shows as bold, backgrounds lose the bright bit.
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    for (int a = 0; a < 256; ++a) {
      int fg = a & 15, bg = (a >> 4) & 7;
      short pair = static_cast<short>(bg * 8 + (fg & 7));
      if (pair > 0) init_pair(pair, kAnsi[fg & 7], kAnsi[bg]);
      styles[a] = {pair, fg >= 8 ? A_BOLD : A_NORMAL};
    }
    noticeStyle = styles[0x07];
  }
}

void TerminalConsole::Impl::setupGlyphs() {
  for (int code = 0; code < 256; ++code) {
    Glyph& g = glyphs[code];
    if (utf8) {
      wchar_t wc = static_cast<wchar_t>(cp437ToUnicode(static_cast<uint8_t>(code)));
      if (wcwidth(wc) == 1) {
        g = {wc, A_NORMAL};
        continue;
      }
    }
    if (char letter = acsLetter(code)) {
      wchar_t wch[CCHARW_MAX + 1] = {};
      attr_t attrs = A_NORMAL;
      short pair = 0;
      if (getcchar(NCURSES_WACS(letter), wch, &attrs, &pair, nullptr) == OK && wch[0] != 0) {
        g = {wch[0], attrs & A_ALTCHARSET};
        continue;
      }
    }
    g = {static_cast<wchar_t>(static_cast<unsigned char>(asciiStandIn(code))), A_NORMAL};
  }
}

void TerminalConsole::Impl::setupKeys() {
  keyCodes = standardKeys();
  for (const NamedKey& k : kNamedKeys) {
    std::string seq = capability(k.cap);
    if (seq.empty()) continue;
    int code = key_defined(seq.c_str());
    if (code > 0) keyCodes[code] = k.key;
  }
}

// Written straight to the terminal: curses' putp would hold it in the C
// stream until the process ends. Curses has nothing pending between updates.
void TerminalConsole::Impl::startModifiedKeys() {
  if (!terminalTakesModifiedKeys()) return;
  writeAll(STDOUT_FILENO, kReportModifiedKeys, sizeof kReportModifiedKeys - 1);
  modifiedKeys = true;
  armSuspendReset();
}

void TerminalConsole::Impl::stopModifiedKeys() {
  if (!modifiedKeys) return;
  disarmSuspendReset();
  writeAll(STDOUT_FILENO, kPlainModifiedKeys, sizeof kPlainModifiedKeys - 1);
  modifiedKeys = false;
}

void TerminalConsole::Impl::prepareCrashReset() {
  std::string reset = capability("sgr0") + capability("op");
  if (paletteChanged) reset += capability("oc");
  reset += capability("cnorm") + capability("rmkx") + capability("rmcup");
  if (modifiedKeys) reset += kPlainModifiedKeys;
  if (reset.size() > sizeof(g_crash.bytes)) reset.resize(sizeof(g_crash.bytes));
  std::memcpy(g_crash.bytes, reset.data(), reset.size());
  g_crash.length = reset.size();
  g_crash.fd = STDOUT_FILENO;
}

// ---- output

void TerminalConsole::Impl::checkSize() {
  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  tooSmall = rows < Console::kRows || cols < Console::kColumns;
  // The terminal may have reflowed or cleared what it showed: draw it all again.
  werase(stdscr);
  clearok(curscr, TRUE);
  sentValid = false;
  noticeShown = false;
  sentVisibility = -2;
}

void TerminalConsole::Impl::setVisibility(int v) {
  if (v == sentVisibility) return;
  if (curs_set(v) == ERR && v == 2) curs_set(1);
  sentVisibility = v;
}

void TerminalConsole::Impl::showNotice() {
  if (noticeShown) return;
  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  std::string text = "This window is too small. Please make it at least " +
                     std::to_string(Console::kColumns) + " columns wide and " +
                     std::to_string(Console::kRows) + " rows high (it is now " +
                     std::to_string(cols) + " x " + std::to_string(rows) + ").";
  werase(stdscr);
  wattr_set(stdscr, noticeStyle.attrs, noticeStyle.pair, nullptr);
  // Word-wrapped, so the notice reads well even in a very narrow window.
  int row = 0;
  size_t pos = 0;
  while (pos < text.size() && row < rows && cols > 0) {
    size_t len = std::min(text.size() - pos, static_cast<size_t>(cols));
    if (pos + len < text.size()) {
      size_t space = text.rfind(' ', pos + len);
      if (space != std::string::npos && space > pos) len = space - pos;
    }
    mvwaddnstr(stdscr, row++, 0, text.c_str() + pos, static_cast<int>(len));
    pos += len;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  wmove(stdscr, 0, 0);
  wnoutrefresh(stdscr);
  doupdate();
  setVisibility(0);
  noticeShown = true;
}

void TerminalConsole::Impl::send() {
  if (tooSmall) {
    showNotice();
    return;
  }
  std::array<cchar_t, Console::kColumns> run;
  bool changed = false;
  for (int r = 0; r < Console::kRows; ++r) {
    const Cell* now = &con.cells_[r * Console::kColumns];
    Cell* was = &sent[r * Console::kColumns];
    int first = 0, last = Console::kColumns - 1;
    if (sentValid) {
      while (first < Console::kColumns && now[first] == was[first]) ++first;
      if (first == Console::kColumns) continue;
      while (now[last] == was[last]) --last;
    }
    // The cursor stays out of sight while it runs over the changed cells.
    if (!changed) setVisibility(0);
    changed = true;
    for (int c = first; c <= last; ++c) {
      const Glyph& g = now[c].uc ? unicodeGlyph(now[c].uc) : glyphs[now[c].ch];
      const Style& s = styles[now[c].attr];
      wchar_t wch[2] = {g.ch, 0};
      setcchar(&run[c - first], wch, g.attrs | s.attrs, s.pair, nullptr);
      was[c] = now[c];
    }
    mvwadd_wchnstr(stdscr, r, first, run.data(), last - first + 1);
  }
  sentValid = true;

  int row = std::clamp(con.curRow_, 0, Console::kRows - 1);
  int col = std::clamp(con.curCol_, 0, Console::kColumns - 1);
  wmove(stdscr, row, col);
  wnoutrefresh(stdscr);
  doupdate();

  const CursorShape& shape = con.shape_;
  setVisibility(shape.attr == -1 ? 0 : shape.start < startShape.start ? 2 : 1);
}

// ---- input

// One read from curses; -1 on timeout or interruption.
int TerminalConsole::Impl::nextRaw(int timeoutMs, bool& isKeyCode) {
  wtimeout(input, timeoutMs);
  wint_t wc = 0;
  int r = wget_wch(input, &wc);
  isKeyCode = r == KEY_CODE_YES;
  if (r == ERR) return -1;
  return static_cast<int>(wc);
}

void TerminalConsole::Impl::pushKey(int value) {
  if (value > 0) {
    bytes.push_back(value);
  } else if (value < 0) {
    bytes.push_back(zeroPrefix(-value) ? 0 : 224);
    bytes.push_back(-value);
  }
}

void TerminalConsole::Impl::pushChar(wint_t ch) {
  int key = charKey(static_cast<int>(ch));
  if (key == 0) {
    refuse();
  } else {
    pushKey(key);
  }
}

void TerminalConsole::Impl::takeKeyCode(int code) {
  if (code == KEY_RESIZE) {
    checkSize();
    send();
    return;
  }
  auto it = keyCodes.find(code);
  if (it == keyCodes.end()) {
    // A key the terminal description has under another name (kcbt2 of the
    // Linux console, say): decode the sequence it stands for.
    int key = 0;
    if (char* seq = keybound(code, 0)) {
      key = sequenceKey(seq);
      std::free(seq);
    }
    it = keyCodes.emplace(code, key).first;
  }
  if (it->second == kIgnoredKey) return;
  if (it->second == 0) {
    refuse();
  } else {
    pushKey(it->second);
  }
}

// The rest of a sequence after ESC [ or ESC O, read as it arrives.
std::string TerminalConsole::Impl::readSequence(char introducer) {
  std::string seq = {'\x1b', introducer};
  bool isKeyCode = false;
  for (int i = 0; i < 32; ++i) {
    int c = nextRaw(kEscDelayMs, isKeyCode);
    if (c < 0 || isKeyCode || c > 0x7E) {
      if (isKeyCode) takeKeyCode(c);
      return {};
    }
    seq += static_cast<char>(c);
    if (introducer == 'O') {
      if (c < '0' || c > '9') break;  // SS3, with old xterm's modifier digit
    } else if (seq.size() == 3 && c == '[') {
      continue;  // the Linux console's CSI [ A .. E
    } else if ((c >= 0x40 && c <= 0x7E) || c == '$') {
      break;
    }
  }
  return seq;
}

// ESC: alone (no byte follows within the escape delay), the start of a
// sequence that terminfo did not know, or Alt with another key.
void TerminalConsole::Impl::takeEscape() {
  for (;;) {
    bool isKeyCode = false;
    int c = nextRaw(0, isKeyCode);
    if (c < 0) {
      pushKey(27);
      return;
    }
    if (isKeyCode) {  // Alt with a function key
      refuse();
      if (c == KEY_RESIZE) takeKeyCode(c);
      return;
    }
    if (c == 27) {  // ESC twice in quick succession
      pushKey(27);
      continue;
    }
    if (c != '[' && c != 'O') {
      refuse();  // Alt with a character
      return;
    }
    int key = sequenceKey(readSequence(static_cast<char>(c)));
    if (key == kIgnoredKey) return;
    if (int sig = controlKeySignal(key)) {
      raise(sig);
      return;
    }
    if (key == 0) {
      refuse();
    } else {
      pushKey(key);
    }
    return;
  }
}

constexpr int kCtrlQ = 0x11, kCtrlS = 0x13;

bool TerminalConsole::Impl::fetch(int timeoutMs) {
  bool isKeyCode = false;
  int c = nextRaw(timeoutMs, isKeyCode);
  if (c < 0) return false;
  size_t before = bytes.size();
  if (isKeyCode) {
    takeKeyCode(c);
  } else if (c == 27) {
    takeEscape();
  } else if (c == kCtrlQ || c == kCtrlS) {
    refuse();  // XON and XOFF: with flow control off they mean nothing here
  } else {
    pushChar(static_cast<wint_t>(c));
  }
  // Keys typed at a window too small to show the screen would act unseen.
  if (tooSmall && bytes.size() > before) {
    bytes.resize(before);
    refuse();
  }
  return bytes.size() > before;
}

// ---------------------------------------------------------------------------

TerminalConsole::TerminalConsole() : impl_(std::make_unique<Impl>(*this)) {}

TerminalConsole::~TerminalConsole() {
  restore();
  if (impl_->input) delwin(impl_->input);
  if (impl_->screen) delscreen(impl_->screen);
}

std::unique_ptr<TerminalConsole> TerminalConsole::open(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal";
    return nullptr;
  }
  if (g_crash.armed) {
    error = "the terminal is already in use";
    return nullptr;
  }
  // The user's locale tells curses whether the terminal speaks UTF-8; numbers
  // written to files stay in the C form whatever it says.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  const char* codeset = nl_langinfo(CODESET);

  std::unique_ptr<TerminalConsole> con(new TerminalConsole());
  Impl& im = *con->impl_;
  im.utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;
  im.startShape = con->shape_;
  g_crash.haveModes = tcgetattr(STDOUT_FILENO, &g_crash.modes) == 0;

  const char* term = std::getenv("TERM");
  im.screen = newterm(nullptr, stdout, stdin);
  if (!im.screen) {
    error = std::string("cannot start the terminal (TERM=") + (term ? term : "") + ")";
    return nullptr;
  }
  set_term(im.screen);
  im.active = true;
  if (capability("cup").empty()) {
    con->restore();
    error = std::string("the terminal cannot place the cursor (TERM=") + (term ? term : "") + ")";
    return nullptr;
  }

  cbreak();  // Ctrl+C stays a signal
  noecho();
  nonl();    // ENTER reads as CR, Ctrl+J as LF
  // Ctrl+S would freeze all output (and a SIGTERM with it) until Ctrl+Q; both
  // reach the program as keys instead. endwin() and the crash reset put back
  // the user's modes; def_prog_mode keeps this after a suspend.
  termios modes{};
  if (tcgetattr(STDOUT_FILENO, &modes) == 0 && (modes.c_iflag & IXON)) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  intrflush(stdscr, FALSE);
  typeahead(-1);  // keys typed ahead must not hold back the screen
  set_escdelay(kEscDelayMs);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  im.input = newpad(1, 1);
  keypad(im.input, TRUE);

  im.setupColours();
  im.setupGlyphs();
  im.setupKeys();
  im.startModifiedKeys();
  im.prepareCrashReset();
  armCrashReset();

  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  im.tooSmall = rows < kRows || cols < kColumns;
  return con;
}

void TerminalConsole::restore() {
  Impl& im = *impl_;
  if (!im.active) return;
  im.active = false;
  im.stopModifiedKeys();
  endwin();
  disarmCrashReset();
}

int TerminalConsole::readKeyByte() {
  Impl& im = *impl_;
  for (;;) {
    if (!im.bytes.empty()) {
      int b = im.bytes.front();
      im.bytes.pop_front();
      return b;
    }
    if (pendingSignal()) return -1;
    // A closed console has no keyboard; ESC lets any loop still reading end.
    if (!im.active) return 27;
    im.fetch(kWakeMs);
  }
}

bool TerminalConsole::keyWaiting() {
  Impl& im = *impl_;
  if (!im.bytes.empty()) return true;
  if (!im.active) return false;
  // Scans ask between lines; a look at the terminal costs a system call, so
  // after finding nothing it is not looked at again for a moment.
  auto t = std::chrono::steady_clock::now();
  if (t - im.lastIdlePoll < kIdlePollInterval) return false;
  if (!im.fetch(0)) im.lastIdlePoll = t;
  return !im.bytes.empty();
}

void TerminalConsole::tone(int frequency, int milliseconds) {
  (void)frequency;
  if (!impl_->active) return;
  // A PC tone held the program for its length, and an error message is shown
  // only while its tone sounds (a failed scan's message goes with the screen
  // right after). The bell is instant, so an error tone holds the screen,
  // shown, for as long; the short tones of refused keys do not wait.
  constexpr int kErrorToneMs = 500;
  present(true);
  ::beep();
  if (milliseconds >= kErrorToneMs) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void TerminalConsole::present(bool now) {
  Impl& im = *impl_;
  if (!im.active) return;
  auto t = std::chrono::steady_clock::now();
  if (!now && t - im.lastSend < kPresentInterval) return;
  im.lastSend = t;
  im.send();
}

}  // namespace ac
