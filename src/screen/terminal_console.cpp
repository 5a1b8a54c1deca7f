#include "screen/terminal_console.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "screen/key_decoder.h"
#include "screen/terminal_signals.h"
#include "util/interrupt.h"

// Last, so that the curses macros cannot rewrite names in the headers above.
#include "screen/terminal_glyphs.h"
#include "screen/terminal_palette.h"

namespace ac {

using term::Glyph;
using term::KeyEvent;
using term::RawInput;
using term::Style;
namespace scan = term::scan;

namespace {

constexpr int kCells = Console::kColumns * Console::kRows;
constexpr int kEscDelayMs = 50;
constexpr int kWakeMs = 100;  // a blocked key read looks for signals this often
constexpr auto kPresentInterval = std::chrono::milliseconds(50);
constexpr auto kIdlePollInterval = std::chrono::milliseconds(2);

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

// Key codes of curses that stand for a key of the PC keyboard.
const std::unordered_map<int, int>& standardKeys() {
  static const std::unordered_map<int, int> keys = {
      {KEY_UP, -scan::kUp},
      {KEY_DOWN, -scan::kDown},
      {KEY_LEFT, -scan::kLeft},
      {KEY_RIGHT, -scan::kRight},
      {KEY_HOME, -scan::kHome},
      {KEY_END, -scan::kEnd},
      {KEY_PPAGE, -scan::kPgUp},
      {KEY_NPAGE, -scan::kPgDn},
      {KEY_IC, -scan::kIns},
      {KEY_DC, -scan::kDel},
      {KEY_FIND, -scan::kHome},
      {KEY_SELECT, -scan::kEnd},
      {KEY_A1, -scan::kHome},
      {KEY_A3, -scan::kPgUp},
      {KEY_C1, -scan::kEnd},
      {KEY_C3, -scan::kPgDn},
      {KEY_SLEFT, -scan::kLeft},
      {KEY_SRIGHT, -scan::kRight},
      {KEY_SR, -scan::kUp},
      {KEY_SF, -scan::kDown},
      {KEY_SHOME, -scan::kHome},
      {KEY_SEND, -scan::kEnd},
      {KEY_SPREVIOUS, -scan::kPgUp},
      {KEY_SNEXT, -scan::kPgDn},
      {KEY_SIC, -scan::kIns},
      {KEY_SDC, -scan::kDel},
      {KEY_BTAB, -scan::kShiftTab},
      {KEY_BACKSPACE, 8},
      {KEY_ENTER, 13},
      {KEY_F(1), -59},
      {KEY_F(2), -60},
      {KEY_F(3), -61},
      {KEY_F(4), -62},
      {KEY_F(5), -63},
      {KEY_F(6), -64},
      {KEY_F(7), -65},
      {KEY_F(8), -66},
      {KEY_F(9), -67},
      {KEY_F(10), -68},
      {KEY_F(11), -133},
      {KEY_F(12), -134},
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
}  // namespace

struct TerminalConsole::Impl {
  explicit Impl(TerminalConsole& console) : con(console) {}

  TerminalConsole& con;
  SCREEN* screen = nullptr;
  WINDOW* input = nullptr;  // a pad: reading keys from it never refreshes stdscr
  bool active = false;
  bool utf8 = false;
  bool modifiedKeys = false;  // the terminal was asked to report modified keys

  term::Palette palette;
  std::array<Glyph, 256> glyphs{};
  std::unordered_map<int, int> keyCodes;  // curses key code -> PC key value

  std::array<Cell, kCells> sent{};
  bool sentValid = false;
  int sentVisibility = -2;
  CursorShape startShape{};
  bool tooSmall = false;
  bool noticeShown = false;
  std::chrono::steady_clock::time_point lastSend{};
  std::chrono::steady_clock::time_point lastIdlePoll{};

  std::deque<int> bytes;  // PC keyboard bytes not yet read

  // ---- setup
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
  RawInput nextRaw(int timeoutMs);
  void takeKeyCode(int code);
  void resized();
  void refuse() { ::beep(); }
};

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
  if (!term::terminalTakesModifiedKeys()) return;
  term::writeAll(STDOUT_FILENO, term::kReportModifiedKeys);
  modifiedKeys = true;
  term::armSuspendReset();
}

void TerminalConsole::Impl::stopModifiedKeys() {
  if (!modifiedKeys) return;
  term::disarmSuspendReset();
  term::writeAll(STDOUT_FILENO, term::kPlainModifiedKeys);
  modifiedKeys = false;
}

void TerminalConsole::Impl::prepareCrashReset() {
  std::string reset = capability("sgr0") + capability("op");
  if (palette.changed) reset += capability("oc");
  reset += capability("cnorm") + capability("rmkx") + capability("rmcup");
  if (modifiedKeys) reset += term::kPlainModifiedKeys;
  term::setCrashResetBytes(reset, STDOUT_FILENO);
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
                     std::to_string(Console::kRows) + " rows high (it is now " + std::to_string(cols) +
                     " x " + std::to_string(rows) + ").";
  werase(stdscr);
  wattr_set(stdscr, palette.notice.attrs, palette.notice.pair, nullptr);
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
      const Glyph& g = now[c].uc ? term::unicodeGlyph(now[c].uc, utf8) : glyphs[now[c].ch];
      const Style& s = palette.styles[now[c].attr];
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

// One read from curses; nothing on timeout or interruption.
RawInput TerminalConsole::Impl::nextRaw(int timeoutMs) {
  wtimeout(input, timeoutMs);
  wint_t wc = 0;
  int r = wget_wch(input, &wc);
  if (r == ERR) return {};
  if (r != KEY_CODE_YES) return {RawInput::Kind::kChar, static_cast<int>(wc)};
  if (wc == KEY_RESIZE) return {RawInput::Kind::kResize, static_cast<int>(wc)};
  return {RawInput::Kind::kKeyCode, static_cast<int>(wc)};
}

void TerminalConsole::Impl::resized() {
  checkSize();
  send();
}

void TerminalConsole::Impl::takeKeyCode(int code) {
  auto it = keyCodes.find(code);
  if (it == keyCodes.end()) {
    // A key the terminal description has under another name (kcbt2 of the
    // Linux console, say): decode the sequence it stands for.
    int key = 0;
    if (char* seq = keybound(code, 0)) {
      key = term::sequenceKey(seq);
      std::free(seq);
    }
    it = keyCodes.emplace(code, key).first;
  }
  if (it->second == term::kIgnoredKey) return;
  if (it->second == 0) {
    refuse();
  } else {
    term::appendKeyBytes(it->second, bytes);
  }
}

bool TerminalConsole::Impl::fetch(int timeoutMs) {
  std::vector<KeyEvent> events =
      term::decodeKey([this](int ms) { return nextRaw(ms); }, timeoutMs, kEscDelayMs);
  if (events.empty()) return false;
  size_t before = bytes.size();
  for (const KeyEvent& e : events) {
    switch (e.kind) {
      case KeyEvent::Kind::kKey: term::appendKeyBytes(e.value, bytes); break;
      case KeyEvent::Kind::kRefused: refuse(); break;
      case KeyEvent::Kind::kKeyCode: takeKeyCode(e.value); break;
      case KeyEvent::Kind::kResize: resized(); break;
      case KeyEvent::Kind::kSignal: raise(e.value); break;
    }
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
  if (term::crashResetArmed()) {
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
  term::saveCrashModes(STDOUT_FILENO);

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
  nonl();  // ENTER reads as CR, Ctrl+J as LF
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

  im.palette = term::setupPalette();
  im.glyphs = term::setupGlyphs(im.utf8);
  im.setupKeys();
  im.startModifiedKeys();
  im.prepareCrashReset();
  term::armCrashReset();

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
  term::disarmCrashReset();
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

bool TerminalConsole::hasColours() const { return impl_->palette.colours; }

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