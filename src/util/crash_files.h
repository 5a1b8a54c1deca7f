// The run's temporary file, removed even when the program crashes: a signal
// handler can reach only process-wide data, so its path is copied here when
// the file is made.
#pragma once

namespace ac {

// Remembers `path` (a path too long for the buffer is not remembered).
void rememberCrashFile(const char* path);
void forgetCrashFile();
// Async-signal-safe: unlinks the remembered file, if any, and forgets it.
void removeCrashFile();

}  // namespace ac
