// Ctrl+C, the break key and termination signals. The handler only records the
// signal; the program notices it at its next key read or progress step and
// unwinds to the shutdown sequence by throwing BreakRequested.
#pragma once

namespace ac {

struct BreakRequested {
  int signal;
};

void installBreakHandlers();
// Ignores further break signals, so a second press cannot cut the shutdown short.
void ignoreBreakSignals();
int pendingSignal();
void clearPendingSignal();
// Throws BreakRequested when a signal is pending.
void checkBreak();
// For tests: behave as if the signal had arrived.
void raiseBreakForTest(int signal);

}  // namespace ac
