#include "screen/terminal_signals.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "util/crash_files.h"

namespace ac::term {

namespace {

// ---------------------------------------------------------------------------
// Crash reset. A signal handler can reach nothing but process-wide data, so the
// bytes that give the terminal back are prepared while curses starts.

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
    writeAll(g_crash.fd, std::string_view(g_crash.bytes, g_crash.length));
    if (g_crash.haveModes) tcsetattr(g_crash.fd, TCSANOW, &g_crash.modes);
  }
  for (int i = 0; i < kCrashSignalCount; ++i)
    if (kCrashSignals[i] == sig) sigaction(sig, &g_crash.previous[i], nullptr);
  // A fault happens again when the instruction reruns and reaches the previous
  // handler with its own details; a sent signal (kill, raise, abort) has to be
  // sent again.
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

// ---------------------------------------------------------------------------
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
  writeAll(STDOUT_FILENO, kPlainModifiedKeys);
  g_suspend.previous.sa_handler(sig);
  if (g_suspend.armed) writeAll(STDOUT_FILENO, kReportModifiedKeys);
  errno = savedErrno;
}

}  // namespace

bool terminalTakesModifiedKeys() {
  const char* term = std::getenv("TERM");
  return !(term && std::strncmp(term, "linux", 5) == 0);
}

void writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
}

bool saveCrashModes(int fd) {
  g_crash.haveModes = tcgetattr(fd, &g_crash.modes) == 0;
  return g_crash.haveModes;
}

void setCrashResetBytes(std::string_view bytes, int fd) {
  size_t n = std::min(bytes.size(), sizeof(g_crash.bytes));
  std::memcpy(g_crash.bytes, bytes.data(), n);
  g_crash.length = n;
  g_crash.fd = fd;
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

bool crashResetArmed() { return g_crash.armed; }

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

}  // namespace ac::term
