/*
 * Runs a program on a pseudo-terminal and plays the terminal for it, so that tests can press keys
 * and look at the screen. Output read from the master side passes through `feed` into a libvterm
 * emulator, whose callbacks record cursor, bell and screen modes, and whose answers are sent back
 * to the program. There is no background reader: the screen moves on only while a call here waits,
 * pumps or has to read in order to send. Once `eof_` is set no more output is read, and once
 * `reaped_` is set the process id is not used again.
 */
#include "testing/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "util/cp437.h"

extern char** environ;

namespace ac::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Not below 0, because poll takes a negative timeout as "wait for ever". Fractions of a
// millisecond are cut off, so the last one counts as expired.
int msLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

TermColour toColour(const VTermColor& c, bool foreground) {
  TermColour out;
  // The default flag is tested first, since a default colour in libvterm also carries an indexed
  // or RGB value. It comes back as an untouched TermColour.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return out;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    out.kind = TermColour::Kind::kIndexed;
    out.index = c.indexed.idx;
  } else {
    out.kind = TermColour::Kind::kRgb;
    out.r = c.rgb.red;
    out.g = c.rgb.green;
    out.b = c.rgb.blue;
  }
  return out;
}

VTermKey vtermKey(TermKey k) {
  switch (k) {
    case TermKey::kEnter: return VTERM_KEY_ENTER;
    case TermKey::kTab: return VTERM_KEY_TAB;
    case TermKey::kBackspace: return VTERM_KEY_BACKSPACE;
    case TermKey::kEscape: return VTERM_KEY_ESCAPE;
    case TermKey::kUp: return VTERM_KEY_UP;
    case TermKey::kDown: return VTERM_KEY_DOWN;
    case TermKey::kLeft: return VTERM_KEY_LEFT;
    case TermKey::kRight: return VTERM_KEY_RIGHT;
    case TermKey::kInsert: return VTERM_KEY_INS;
    case TermKey::kDelete: return VTERM_KEY_DEL;
    case TermKey::kHome: return VTERM_KEY_HOME;
    case TermKey::kEnd: return VTERM_KEY_END;
    case TermKey::kPageUp: return VTERM_KEY_PAGEUP;
    case TermKey::kPageDown: return VTERM_KEY_PAGEDOWN;
    // Needs the function keys of TermKey to be consecutive from kF1: the key two after kF1 becomes
    // VTERM_KEY_FUNCTION(3).
    default:
      return static_cast<VTermKey>(
          VTERM_KEY_FUNCTION(static_cast<int>(k) - static_cast<int>(TermKey::kF1) + 1));
  }
}

}  // namespace

std::string describe(const ExitStatus& e) {
  if (e.timedOut) return "still running";
  if (e.exited) return "exited with code " + std::to_string(e.code);
  if (e.signal) return std::string("killed by signal ") + strsignal(e.signal);
  return "not started";
}

::testing::AssertionResult modifiedKeysReset(std::string_view output) {
  // The last request is the one that counts: ask, reset, ask again is a failure, because nothing
  // resets the second request.
  size_t asked = output.rfind(kReportModifiedKeys);
  if (asked == std::string_view::npos)
    return ::testing::AssertionFailure() << "modified keys never asked for";
  if (output.find(kPlainModifiedKeys, asked) == std::string_view::npos)
    return ::testing::AssertionFailure() << "modified keys not reset after the last request";
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------

struct PtySession::Emulator {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  std::string reply;  // what the terminal sends back (keys, answers to queries)

  // The screen callbacks get the PtySession as `user`, while onOutput gets the Emulator; the casts
  // must match what the constructor registers.
  static int onTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* s = static_cast<PtySession*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN: s->altScreen_ = val->boolean; break;
      case VTERM_PROP_CURSORVISIBLE: s->cursorVisible_ = val->boolean; break;
      case VTERM_PROP_CURSORBLINK: s->cursorBlink_ = val->boolean; break;
      default: break;
    }
    return 1;
  }
  static int onMoveCursor(VTermPos pos, VTermPos, int, void* user) {
    auto* s = static_cast<PtySession*>(user);
    s->cursorRow_ = pos.row;
    s->cursorCol_ = pos.col;
    return 1;
  }
  static int onBell(void* user) {
    ++static_cast<PtySession*>(user)->bells_;
    return 1;
  }
  // Only collects the bytes. This runs inside libvterm, and sending from here could read more
  // output and enter the emulator again.
  static void onOutput(const char* s, size_t len, void* user) {
    static_cast<Emulator*>(user)->reply.append(s, len);
  }
};

namespace {
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr,                              // damage
    nullptr,                              // moverect
    &PtySession::Emulator::onMoveCursor,  // movecursor
    &PtySession::Emulator::onTermProp,    // settermprop
    &PtySession::Emulator::onBell,        // bell
    nullptr,                              // resize
    nullptr,                              // sb_pushline
    nullptr,                              // sb_popline
};
}  // namespace

PtySession::PtySession(const std::string& program, const std::vector<std::string>& args)
    : PtySession(program, args, Options{}) {}

PtySession::PtySession(const std::string& program, const std::vector<std::string>& args, Options options)
    : rows_(options.rows), columns_(options.columns), emu_(std::make_unique<Emulator>()) {
  emu_->vt = vterm_new(rows_, columns_);
  vterm_set_utf8(emu_->vt, 1);
  vterm_output_set_callback(emu_->vt, &Emulator::onOutput, emu_.get());
  emu_->screen = vterm_obtain_screen(emu_->vt);
  // libvterm has no alternate screen until it is enabled, and the callbacks would not hear of a
  // switch to it.
  vterm_screen_enable_altscreen(emu_->screen, 1);
  vterm_screen_set_callbacks(emu_->screen, &kScreenCallbacks, this);
  vterm_screen_reset(emu_->screen, 1);
  start(program, args, options);
}

PtySession::~PtySession() {
  // SIGKILL cannot be caught or ignored, so the blocking reap that follows comes to an end.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  if (master_ >= 0) close(master_);
  if (emu_->vt) vterm_free(emu_->vt);
}

void PtySession::start(const std::string& program, const std::vector<std::string>& args, const Options& o) {
  // Everything the child needs is built before the fork: after it only
  // async-signal-safe calls are allowed.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  // Replaces every entry of that name, or just removes them when the value is empty. The "=" in
  // the prefix keeps "TERM" from also removing "TERMINFO=...".
  auto setVar = [&env](const std::string& name, const std::string& value) {
    std::string prefix = name + "=";
    env.erase(std::remove_if(env.begin(), env.end(),
                             [&](const std::string& v) { return v.compare(0, prefix.size(), prefix) == 0; }),
              env.end());
    if (!value.empty()) env.push_back(prefix + value);
  };
  setVar("TERM", "xterm-256color");
  setVar("LANG", "C.UTF-8");
  setVar("LC_ALL", "C.UTF-8");
  // Curses prefers these two variables to the terminal's own size, so they are removed to let the
  // window size below count.
  setVar("COLUMNS", "");
  setVar("LINES", "");
  // Applied last, so a test can override the settings above, or unset one with an empty value.
  for (const auto& [name, value] : o.env) setVar(name, value);
  std::vector<char*> envp;
  // The pointers lead into the strings of `env`, which must not change from here until execve.
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStore;
  argStore.push_back(program);
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  int report[2];
  // Tells a failed start from a good one. A successful execve closes the write end, so the parent
  // reads 0 bytes; a failed one leaves the child to write its errno there.
  if (pipe2(report, O_CLOEXEC) != 0) {
    startError_ = std::string("pipe: ") + std::strerror(errno);
    return;
  }
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(columns_);
  pid_t pid = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid < 0) {
    startError_ = std::string("forkpty: ") + std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return;
  }
  if (pid == 0) {
    close(report[0]);
    // Ignored signals and the signal mask survive execve, so both are reset; otherwise the program
    // would inherit those of the test runner.
    for (int sig = 1; sig < NSIG; ++sig)
      if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!o.workDir.empty() && chdir(o.workDir.c_str()) != 0) {
      int err = errno;
      (void)!write(report[1], &err, sizeof err);
      // _exit leaves out the exit handlers and the stdio buffers copied from the parent, which
      // would otherwise run or be written twice.
      _exit(127);
    }
    execve(argv[0], argv.data(), envp.data());
    int err = errno;
    (void)!write(report[1], &err, sizeof err);
    _exit(127);
  }
  // The parent's own copy of the write end must go first, or the read below would never see the
  // end of the pipe.
  close(report[1]);
  int err = 0;
  ssize_t n;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  pid_ = pid;
  if (n == static_cast<ssize_t>(sizeof err)) {
    startError_ = "cannot run " + program + ": " + std::strerror(err);
    reap(true);
    pid_ = -1;
    return;
  }
  // With a blocking master, `send` could hang in write while the child waits for its output to be
  // read.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

void PtySession::reap(bool wait) {
  if (reaped_ || pid_ <= 0) return;
  int st = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &st, wait ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  // With WNOHANG a running child gives 0, and the state stays as it was for a later try.
  if (r != pid_) return;
  reaped_ = true;
  status_ = {};
  if (WIFEXITED(st)) {
    status_.exited = true;
    status_.code = WEXITSTATUS(st);
  } else if (WIFSIGNALED(st)) {
    status_.signal = WTERMSIG(st);
  }
}

// libvterm acts only on the first mode of "CSI ? a ; b h" (curses sends
// "CSI ? 12 ; 25 h" for a very visible cursor); a real terminal sets them
// all, so such sequences are split into one per mode before libvterm sees them.
std::string PtySession::splitPrivateModes(const char* data, size_t n) {
  std::string in = std::move(heldBack_);
  // A moved-from string has no guaranteed content, so it is emptied explicitly.
  heldBack_.clear();
  in.append(data, n);
  std::string out;
  size_t i = 0;
  while (i < in.size()) {
    size_t esc = in.find('\x1b', i);
    if (esc == std::string::npos) {
      out.append(in, i, std::string::npos);
      break;
    }
    out.append(in, i, esc - i);
    size_t j = esc + 1;
    if (j < in.size() && in[j] != '[') {
      // Only the ESC is copied; the byte after it is looked at again, as it may be another ESC.
      out += in[esc];
      i = j;
      continue;
    }
    if (j + 1 < in.size() && in[j + 1] != '?') {
      out.append(in, esc, 2);
      i = j + 1;
      continue;
    }
    // When the data ends right after ESC or "ESC [", this starts at or past the end, so those
    // cases are held back below just like unfinished parameters.
    size_t k = j + 2;
    while (k < in.size() && (std::isdigit(static_cast<unsigned char>(in[k])) || in[k] == ';')) ++k;
    if (k >= in.size()) {  // the rest comes with the next read
      heldBack_ = in.substr(esc);
      break;
    }
    std::string params = in.substr(j + 2, k - (j + 2));
    // "ESC [ ? 12 ; 25 h" becomes "ESC [ ? 12 h" followed by "ESC [ ? 25 h".
    if ((in[k] == 'h' || in[k] == 'l') && params.find(';') != std::string::npos) {
      size_t start = 0;
      for (;;) {
        size_t semi = params.find(';', start);
        out += "\x1b[?" + params.substr(start, semi == std::string::npos ? std::string::npos : semi - start) +
               in[k];
        if (semi == std::string::npos) break;
        start = semi + 1;
      }
      i = k + 1;
    } else {
      // Stops short of the byte at `k`: the next round copies it as ordinary text, or takes it as
      // the start of a new sequence if it is an ESC.
      out.append(in, esc, k - esc);
      i = k;
    }
  }
  return out;
}

void PtySession::feed(const char* data, size_t n) {
  // The record keeps the bytes as the program wrote them, before any sequence is split.
  output_.append(data, n);
  std::string forTerminal = splitPrivateModes(data, n);
  vterm_input_write(emu_->vt, forTerminal.data(), forTerminal.size());
  if (!emu_->reply.empty()) {
    std::string reply;
    // Taken out before sending, because `send` may read and feed more output, which would
    // otherwise send the same answer again.
    reply.swap(emu_->reply);
    send(reply);
  }
}

// True means bytes arrived and were fed. False covers a timeout, an interruption and the end
// alike, so callers check `eof_` to tell them apart.
bool PtySession::readOnce(int timeoutMs) {
  if (master_ < 0 || eof_) return false;
  pollfd p{master_, POLLIN, 0};
  int r = poll(&p, 1, timeoutMs);
  if (r <= 0) return false;
  char buf[65536];
  ssize_t n = read(master_, buf, sizeof buf);
  if (n > 0) {
    feed(buf, static_cast<size_t>(n));
    return true;
  }
  if (n == 0 || (errno != EAGAIN && errno != EINTR)) eof_ = true;  // EIO: the child side closed
  return false;
}

void PtySession::send(std::string_view bytes) {
  if (master_ < 0) return;
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // The child may be waiting for us to read before it reads on.
      readOnce(10);
    } else {
      return;
    }
  }
}

void PtySession::key(TermKey k, int mods) {
  vterm_keyboard_key(emu_->vt, vtermKey(k), static_cast<VTermModifier>(mods));
  std::string reply;
  reply.swap(emu_->reply);
  send(reply);
}

void PtySession::type(std::string_view utf8) { send(utf8); }

void PtySession::ctrl(char letter) {
  // Keeps the low five bits, so 'c' (0x63) and 'C' (0x43) both give 0x03.
  char c = static_cast<char>(letter & 0x1F);
  send(std::string_view(&c, 1));
}

void PtySession::pump(int ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  // Tries one read even when `ms` is 0, which takes in output that is already waiting.
  do {
    readOnce(msLeft(deadline));
  } while (!eof_ && msLeft(deadline) > 0);
}

void PtySession::settle(int quietMs, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Ends at the first stretch of `quietMs` without output. With quietMs 100 and a program writing
  // every 30 ms, it goes on until `timeoutMs`.
  while (!eof_ && msLeft(deadline) > 0)
    if (!readOnce(std::min(quietMs, msLeft(deadline)))) break;
}

::testing::AssertionResult PtySession::waitUntil(const std::function<bool()>& done, const std::string& what,
                                                 int timeoutMs) {
  if (!started()) return ::testing::AssertionFailure() << "program not started: " << startError_;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Tested before the end and the deadline, so a condition met by the program's last output
    // still succeeds.
    if (done()) return ::testing::AssertionSuccess();
    if (eof_) {
      reap(true);
      return ::testing::AssertionFailure()
             << "the program ended (" << describe(status_) << ") before " << what << "; screen:\n"
             << dump();
    }
    if (msLeft(deadline) == 0)
      return ::testing::AssertionFailure()
             << "timed out after " << timeoutMs << " ms waiting for " << what << "; screen:\n"
             << dump();
    // Short slices have `done` tested again about every 50 ms, even when no output comes.
    readOnce(std::min(50, msLeft(deadline)));
  }
}

::testing::AssertionResult PtySession::waitForText(std::string_view text, int timeoutMs) {
  return waitUntil([&] { return screenContains(text); }, "\"" + std::string(text) + "\"", timeoutMs);
}

::testing::AssertionResult PtySession::waitForTextAt(int row, int col, std::string_view text, int timeoutMs) {
  std::string want(text);
  int width = 0;
  // Counts characters rather than bytes by leaving out UTF-8 continuation bytes, so a two-byte "é"
  // asks for one cell. This takes each character to be one column wide.
  for (unsigned char c : want) width += (c & 0xC0) != 0x80;
  return waitUntil([&] { return this->text(row, col, width) == want; },
                   "\"" + want + "\" at row " + std::to_string(row) + ", column " + std::to_string(col),
                   timeoutMs);
}

::testing::AssertionResult PtySession::waitForTextGone(std::string_view text, int timeoutMs) {
  return waitUntil([&] { return !screenContains(text); }, "\"" + std::string(text) + "\" to go", timeoutMs);
}

TermCell PtySession::cell(int row, int col) const {
  TermCell out;
  VTermScreenCell c{};
  // A position outside the screen reads as a blank in default colours.
  if (!vterm_screen_get_cell(emu_->screen, VTermPos{row, col}, &c)) {
    out.glyph = " ";
    return out;
  }
  if (c.chars[0] == 0 || c.chars[0] == static_cast<uint32_t>(-1)) {
    // libvterm marks the second half of a wide character with -1. It yields no glyph, so the
    // character is not followed by a blank it does not have.
    out.glyph = c.chars[0] == 0 ? " " : "";
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) appendUtf8(out.glyph, c.chars[i]);
  }
  out.fg = toColour(c.fg, true);
  out.bg = toColour(c.bg, false);
  out.bold = c.attrs.bold;
  out.reverse = c.attrs.reverse;
  return out;
}

std::string PtySession::text(int row, int col, int width) const {
  std::string out;
  // Cells past the right edge are left out, so the result can be narrower than `width`.
  for (int c = col; c < col + width && c < columns_; ++c) out += cell(row, c).glyph;
  return out;
}

std::string PtySession::rowText(int row) const {
  std::string s = text(row, 0, columns_);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool PtySession::screenContains(std::string_view needle) const {
  // Rows are searched one at a time, so text that wraps onto the next row is not found.
  for (int r = 0; r < rows_; ++r)
    if (text(r, 0, columns_).find(needle) != std::string::npos) return true;
  return false;
}

std::string PtySession::dump() const {
  std::ostringstream out;
  for (int r = 0; r < rows_; ++r) {
    out << (r < 10 ? " " : "") << r << " |" << text(r, 0, columns_) << "|\n";
  }
  out << "cursor " << cursorRow_ << "," << cursorCol_ << (cursorVisible_ ? " shown" : " hidden")
      << (altScreen_ ? ", alternate screen" : ", normal screen") << "\n";
  return out.str();
}

bool PtySession::lineMode() const {
  termios t{};
  // The master shows the settings the program made on its side of the terminal. Without a terminal
  // the answer is false, the same as for a mode that is off.
  if (master_ < 0 || tcgetattr(master_, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

bool PtySession::flowControl() const {
  termios t{};
  if (master_ < 0 || tcgetattr(master_, &t) != 0) return false;
  return (t.c_iflag & IXON) != 0;
}

void PtySession::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // The emulator takes the new size before the program hears of it, so the redraw that follows
  // meets a screen of the right size.
  vterm_set_size(emu_->vt, rows, columns);
  if (master_ < 0) return;
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &ws);  // the kernel tells the child with SIGWINCH
}

void PtySession::sendSignal(int sig) {
  // After reaping, the system may give the same process id to another process.
  if (pid_ > 0 && !reaped_) kill(pid_, sig);
}

// Keeps reading while it waits, since a program blocked on a full terminal could not exit. What is
// left after the exit is drained for at most two seconds, as another process holding the terminal
// open would keep the end from coming.
ExitStatus PtySession::waitExit(int timeoutMs) {
  if (!started()) return status_;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!reaped_) {
    reap(false);
    if (reaped_) break;
    if (msLeft(deadline) == 0) {
      // Only the returned value says timed out; the program runs on, and a later call can wait for
      // it again.
      ExitStatus e;
      e.timedOut = true;
      return e;
    }
    // After the end of output reads return at once, so this blocks in waitpid instead of spinning
    // through the loop.
    if (!readOnce(std::min(20, msLeft(deadline))) && eof_) reap(true);
  }
  // What it wrote last (the terminal reset) is still to be read.
  auto drainDeadline = Clock::now() + std::chrono::milliseconds(2000);
  while (!eof_ && msLeft(drainDeadline) > 0) readOnce(std::min(50, msLeft(drainDeadline)));
  return status_;
}

}  // namespace ac::testing
