/*
 * Holds the latest break signal in one flag, which the handler sets and checkBreak turns into an
 * exception; a later signal replaces an earlier one.
 */
#include "util/interrupt.h"

#include <csignal>

namespace ac {

namespace {
volatile std::sig_atomic_t g_pendingSignal = 0;

extern "C" void recordSignal(int sig) { g_pendingSignal = sig; }

const int kBreakSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
}  // namespace

void installBreakHandlers() {
  for (int sig : kBreakSignals) {
    struct sigaction sa {};
    sa.sa_handler = recordSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocking key read wakes up
    sigaction(sig, &sa, nullptr);
  }
}

void ignoreBreakSignals() {
  for (int sig : kBreakSignals) std::signal(sig, SIG_IGN);
}

int pendingSignal() { return g_pendingSignal; }
void clearPendingSignal() { g_pendingSignal = 0; }

void checkBreak() {
  // The flag stays set after the throw, so the next call throws again unless clearPendingSignal
  // has run.
  if (int sig = g_pendingSignal) throw BreakRequested{sig};
}

void raiseBreakForTest(int signal) { g_pendingSignal = signal; }

}  // namespace ac
